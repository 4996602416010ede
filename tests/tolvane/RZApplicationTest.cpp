#include "RZApplication.h"
#include "RZApplicationDelegate.h"
#include "RZDocumentController.h"
#include "RZDomain.h"
#include "RZDomainModel.h"

#include "KRAppDocument.h"
#include "KRAppDocumentWindow.h"
#include "KRUBinder.h"

#include "Document.h"
#include "DocumentController.h"
#include "NotificationCenter.h"
#include "RunLoop.h"
#include "Window.h"
#include "WindowController.h"

#include "UserDefaults.h"

#include "ScopedEnvironmentVariable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// The process's shared application, document controller, data folder and class bindings, put
/// back when the test ends, however it ends, so that no later test meets the launched program.
class LaunchedProgramScope {
public:
    LaunchedProgramScope()
        : m_application(Ref<Application>::retain(Application::existing()))
        , m_controller(Ref<DocumentController>::retain(&DocumentController::shared()))
    {
    }
    ~LaunchedProgramScope()
    {
        Application::setShared(m_application);
        DocumentController::setShared(m_controller);
    }
    LaunchedProgramScope(const LaunchedProgramScope&) = delete;
    LaunchedProgramScope& operator=(const LaunchedProgramScope&) = delete;

private:
    Ref<Application> m_application;
    Ref<DocumentController> m_controller;
    testsupport::ScopedEnvironmentVariable m_dataHome { "XDG_DATA_HOME" };
    // The delegate binds the media class to the picture and movie types of the shared binder.
    KRUBinder::ScopedRestoreForTesting m_bindings;
};

} // namespace

TEST(RZApplicationTest, LaunchOpensANewSiteDocumentNamedAfterItsFileInItsWindowAndTerminateClosesIt)
{
    // The program's data folder is the test's own, and no document path is stored.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const LaunchedProgramScope restoreProgram;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    UserDefaults::standard().removeObjectForKey(TolvaneDefaultsDocumentPath);

    Ref<RZApplication> application = RZApplication::create();
    Application::setShared(application);
    Ref<RZDocumentController> controller = RZDocumentController::create();
    DocumentController::setShared(controller);
    Ref<RZApplicationDelegate> delegate = RZApplicationDelegate::create();
    // Deferred launch work (the what's-new panel, retries) is not this test's concern.
    delegate->setScheduler([](double, std::function<void()>) {});
    application->setDelegate(delegate.get());
    int terminations = 0;
    application->setTerminationHandler([&terminations] { ++terminations; });

    EXPECT_EQ(application->applicationKind(), KRAppKindQVRN);
    application->finishLaunching();

    ASSERT_EQ(controller->documents().size(), 1u);
    auto* document = dynamic_cast<RZDomain*>(controller->documents().front().get());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->fileType(), RZSiteDocumentType);
    EXPECT_EQ(document->fileName(), home.filePath(QStringLiteral("Tolvane/Domain.sites2")));
    ASSERT_NE(document->pDomainModel(), nullptr);
    EXPECT_EQ(document->pDomainModel()->domain(), document);
    ASSERT_EQ(document->windowControllers().size(), 1u);
    // Held here: closing the document lets go of its window, which must be hidden by then.
    const Ref<Window> window = Ref<Window>::retain(document->windowControllers().front()->window());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isKindOfClass(KRAppDocumentWindow::staticClass()));
    EXPECT_TRUE(window->isVisible());

    int willTerminate = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRAppWillCallTerminateNotification, application.get(), [&willTerminate](Notification&) { ++willTerminate; });
    application->terminate(nullptr);
    EXPECT_EQ(willTerminate, 1);
    EXPECT_EQ(terminations, 1);
    EXPECT_TRUE(controller->documents().empty());
    EXPECT_FALSE(window->isVisible());

    application->setDelegate(nullptr);
    RunLoop::current().runUntilDate(QDeadlineTimer(0));
}

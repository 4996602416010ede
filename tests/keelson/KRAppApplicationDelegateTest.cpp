#include "KRAppApplicationDelegate.h"

#include "KRAppApplication.h"
#include "KRAppDocumentController.h"
#include "KRAppNetworkReachability.h"
#include "KeelsonTestSupport.h"

#include "KRURulerUnits.h"
#include "KRACommon.h"

#include "Alert.h"
#include "Array.h"
#include "Dictionary.h"
#include "Document.h"
#include "Error.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "Number.h"
#include "Presenter.h"
#include "Responder.h"
#include "String.h"
#include "UserDefaults.h"
#include "Window.h"
#include "UserInterfaceValidation.h"

#include "TestSupport.h"

#include <QFileInfo>

#include "WeakRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The what's-new panel as the frame reaches it: by class name, made by its factory.
class WhatsNewController : public Object {
    TV_OBJECT(WhatsNewController)
public:
    WhatsNewController() : panel(Window::create(Rect::makeXYWH(0, 0, 300, 200), WindowStyle::Titled)) {}
    Ref<Window> panel;
    QString url;
    int shown = 0;

protected:
    ~WhatsNewController() override = default;
};
TV_DEFINE_CLASS(WhatsNewController, Object)

namespace {

using namespace keelsontest;

[[maybe_unused]] const bool delegateTestWhatsNewRegistered = [] {
    const Class& cls = WhatsNewController::staticClass();
    cls.setFactory([] { return Ref<Object>(makeRef<WhatsNewController>()); });
    cls.addMethod(Selector("initWithPreferredURL:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<WhatsNewController&>(self).url = objectCast<String>(arguments.front())->string();
        return nullptr;
    });
    cls.addMethod(Selector("window"), [](Object& self, const Arguments&) -> Ref<Object> {
        return static_cast<WhatsNewController&>(self).panel;
    });
    cls.addMethod(Selector("showWindow:"), [](Object& self, const Arguments&) -> Ref<Object> {
        ++static_cast<WhatsNewController&>(self).shown;
        return nullptr;
    });
    return true;
}();

// The frame's delegate as a program sets it up: its own version, a what's-new page, and every
// deferred call kept for the test to run.
class DelegateTestDelegate : public KRAppApplicationDelegate {
    TV_OBJECT(DelegateTestDelegate)
public:
    DelegateTestDelegate()
    {
        setScheduler([this](double seconds, std::function<void()> work) { scheduled.push_back({seconds, std::move(work)}); });
    }
    QString mainBundleVersion() const override { return version; }
    QString welcomePanelPreferredURL() override { return QStringLiteral("http://whatsnew.invalid/"); }
    void initArchivingClassToElementNameMappings() override {}
    void restoreInspectorVisibility() override {}
    void saveInspectorVisibility() override {}
    void applicationDidFinishFirstLaunching(Notification& notification) override
    {
        ++firstLaunches;
        KRAppApplicationDelegate::applicationDidFinishFirstLaunching(notification);
    }
    void completeApplicationDidFinishLaunching(Notification& notification) override
    {
        ++completions;
        KRAppApplicationDelegate::completeApplicationDidFinishLaunching(notification);
    }
    /// Runs the deferred calls queued so far (not those they queue); answers how many ran.
    std::size_t runScheduled()
    {
        auto due = std::exchange(scheduled, {});
        for (auto& [seconds, work] : due)
            work();
        return due.size();
    }

    struct Deferred {
        double seconds;
        std::function<void()> work;
    };
    std::vector<Deferred> scheduled;
    QString version = QStringLiteral("10");
    int firstLaunches = 0;
    int completions = 0;

protected:
    ~DelegateTestDelegate() override = default;
};
TV_DEFINE_CLASS(DelegateTestDelegate, KRAppApplicationDelegate)

// A document controller that can refuse opening, as while a modal panel runs.
class DelegateTestController : public KRAppDocumentController {
    TV_OBJECT(DelegateTestController)
public:
    bool openEnabled = true;
    bool validateUserInterfaceItem(Object* item) override
    {
        auto* validated = dynamic_cast<ValidatedUserInterfaceItem*>(item);
        if (validated && validated->action() == Selector("openDocument:"))
            return openEnabled;
        return KRAppDocumentController::validateUserInterfaceItem(item);
    }

protected:
    ~DelegateTestController() override = default;
};
TV_DEFINE_CLASS(DelegateTestController, KRAppDocumentController)

class DelegateTestResponder : public Responder {
    TV_OBJECT(DelegateTestResponder)
public:
    DelegateTestResponder() = default;

protected:
    ~DelegateTestResponder() override = default;
};
TV_DEFINE_CLASS(DelegateTestResponder, Responder)

class KRAppApplicationDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousController = Ref<DocumentController>::retain(&DocumentController::shared());
        controller = makeRef<DelegateTestController>();
        controller->setDocumentTypes(testDocumentTypes());
        DocumentController::setShared(controller);
        delegate = makeRef<DelegateTestDelegate>();
        application->setDelegate(delegate.get());
        previousReader = KRAppNetworkReachability::setFlagReader([](const QString&) { return std::nullopt; });
        TestDocument::reader() = [this](TestDocument&, const QString& path, Ref<Error>*) {
            reads.push_back(path);
            return true;
        };
        folder = temporaryFolder();
    }
    void TearDown() override
    {
        TestDocument::reader() = nullptr;
        KRAppNetworkReachability::setFlagReader(previousReader);
        DocumentController::setShared(previousController);
    }

    QString documentPath(const char* name) const { return folder + QLatin1Char('/') + QString::fromLatin1(name); }

    void launch()
    {
        const Ref<Notification> notification = Notification::make(QStringLiteral("NSApplicationDidFinishLaunchingNotification"));
        delegate->applicationDidFinishLaunching(*notification);
    }

    ScopedDefaults defaults {{KRMainBundleVersionFlag, KRAppFirstRunFlag, KRDefaultsDontShowWhatsNewDefault,
        QStringLiteral("NSRecentDocuments"), KRAppShowStartingPointsForNewDocumentDefault}};
    ScopedTestApplication application;
    Ref<DocumentController> previousController;
    Ref<DelegateTestController> controller;
    Ref<DelegateTestDelegate> delegate;
    KRAppNetworkReachability::FlagReader previousReader;
    std::vector<QString> reads;
    QString folder;
};

TEST_F(KRAppApplicationDelegateTest, AFileOpenedTwiceBeforeLaunchFinishedOpensOnceAfter)
{
    UserDefaults::standard().setString(QStringLiteral("10"), KRMainBundleVersionFlag);
    const QString path = documentPath("a.sites2");
    delegate->applicationOpenFiles(application.operator->(), {path, path});
    delegate->applicationOpenFiles(application.operator->(), {path});
    EXPECT_TRUE(delegate->applicationOpenFile(application.operator->(), path));
    EXPECT_EQ(delegate->lastOpenOrPrintReply(), 0);
    EXPECT_EQ(delegate->delayedFilesToOpen(), QStringList {path});
    EXPECT_TRUE(controller->documents().empty());
    EXPECT_TRUE(delegate->applicationWasStartedByFileOpen());

    launch();
    EXPECT_EQ(reads, std::vector<QString> {path});
    ASSERT_EQ(controller->documents().size(), 1u);
    EXPECT_TRUE(delegate->delayedFilesToOpen().isEmpty());
    // Nothing waits any more, so no retry was queued.
    EXPECT_TRUE(delegate->scheduled.empty());
}

TEST_F(KRAppApplicationDelegateTest, HeldBackRequestsAreRetriedEveryHalfSecondUntilOpeningIsAllowed)
{
    UserDefaults::standard().setString(QStringLiteral("10"), KRMainBundleVersionFlag);
    launch();
    controller->openEnabled = false;
    const QString path = documentPath("b.sites2");
    EXPECT_TRUE(delegate->applicationOpenFile(application.operator->(), path));
    delegate->applicationPrintFile(application.operator->(), documentPath("c.sites2"));
    ASSERT_FALSE(delegate->scheduled.empty());
    for (const auto& deferred : delegate->scheduled)
        EXPECT_EQ(deferred.seconds, 0.5);

    // Every call checks again and queues one more while opening is refused.
    const std::size_t ran = delegate->runScheduled();
    EXPECT_GE(ran, 1u);
    EXPECT_EQ(delegate->scheduled.size(), ran);
    EXPECT_TRUE(reads.empty());

    controller->openEnabled = true;
    int printed = 0;
    const auto previousPrint = Document::setPrintHandler([&printed](Document&, const Dictionary*, bool) { return ++printed > 0; });
    delegate->runScheduled();
    Document::setPrintHandler(previousPrint);
    EXPECT_EQ(reads, (std::vector<QString> {path, documentPath("c.sites2")}));
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(delegate->delayedFilesToPrint().isEmpty());
    EXPECT_TRUE(delegate->scheduled.empty());
}

TEST_F(KRAppApplicationDelegateTest, AnUntitledRequestBeforeLaunchIsServedOnceAfterUnlessCancelled)
{
    UserDefaults::standard().setString(QStringLiteral("10"), KRMainBundleVersionFlag);
    UserDefaults::standard().setBool(false, KRAppShowStartingPointsForNewDocumentDefault);
    EXPECT_FALSE(delegate->applicationShouldOpenUntitledFile(application.operator->()));
    EXPECT_TRUE(delegate->delayedOpenUntitledFile());
    delegate->cancelDelayedOpenUntitledFile();
    EXPECT_FALSE(delegate->delayedOpenUntitledFile());
    EXPECT_FALSE(delegate->applicationShouldOpenUntitledFile(application.operator->()));

    launch();
    EXPECT_FALSE(delegate->delayedOpenUntitledFile());
    EXPECT_TRUE(delegate->applicationShouldOpenUntitledFile(application.operator->()));
}

TEST_F(KRAppApplicationDelegateTest, ANewerBundleVersionIsAFirstLaunchComparedNumerically)
{
    struct Case {
        const char* stored; // null: none stored
        const char* current;
        bool firstLaunch;
    } const cases[] = {
        {nullptr, "10", true},
        {"9", "10", true},
        {"10", "10", false},
        {"10", "9", false},
        {"1.2.9", "1.2.10", true},
        {"1.2", "1.2.1", true},
        {"1.2.0", "1.2", false},
        {"2.0b1", "2.0B2", true},
        {"2.0b2", "2.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(QString::fromLatin1(c.stored ? c.stored : "none"), QString::fromLatin1(c.current)).toStdString());
        UserDefaults& defaults = UserDefaults::standard();
        defaults.removeObjectForKey(KRMainBundleVersionFlag);
        if (c.stored)
            defaults.setString(QString::fromLatin1(c.stored), KRMainBundleVersionFlag);
        defaults.setBool(true, KRAppFirstRunFlag);
        const Ref<DelegateTestDelegate> fresh = makeRef<DelegateTestDelegate>();
        fresh->version = QString::fromLatin1(c.current);
        const Ref<Notification> notification = Notification::make(QStringLiteral("NSApplicationDidFinishLaunchingNotification"));
        fresh->applicationDidFinishLaunching(*notification);
        EXPECT_EQ(fresh->firstLaunches, c.firstLaunch ? 1 : 0);
        EXPECT_EQ(fresh->completions, 1);
        EXPECT_EQ(defaults.objectForKey(KRAppFirstRunFlag) == nullptr, c.firstLaunch);
        EXPECT_EQ(defaults.stringForKey(KRMainBundleVersionFlag),
            c.firstLaunch || !c.stored ? QString::fromLatin1(c.current) : QString::fromLatin1(c.stored));
        EXPECT_TRUE(fresh->launchFinished());
    }
}

TEST_F(KRAppApplicationDelegateTest, QuittingWhileUploadingAsksAndTheEndOfTheUploadAnswersQuit)
{
    const Ref<TestDocument> first = makeRef<TestDocument>();
    first->setFileName(documentPath("Holiday.sites2"));
    controller->addDocument(first.get());
    EXPECT_TRUE(delegate->applicationShouldTerminate());

    first->uploading = true;
    {
        ScriptedPresenter presenter;
        presenter.answerNext(AlertReturn::Alternate);
        EXPECT_FALSE(delegate->applicationShouldTerminate());
        presenter.answerNext(AlertReturn::Default);
        EXPECT_TRUE(delegate->applicationShouldTerminate());
        ASSERT_EQ(presenter.shownAlerts().size(), 2u);
        EXPECT_EQ(presenter.shownAlerts()[0].messageText,
            QStringLiteral("You are currently uploading a copy of “Holiday.” Do you want to continue uploading or quit?"));
        EXPECT_EQ(presenter.shownAlerts()[0].informativeText,
            QStringLiteral("If you quit, the document won’t be available for viewing on the web."));
        EXPECT_EQ(presenter.shownAlerts()[0].buttons, (QStringList {QStringLiteral("Quit"), QStringLiteral("Continue Uploading")}));
        // An aborted modal run counts as "Quit".
        presenter.answerNext(ModalResponse::Aborted);
        EXPECT_TRUE(delegate->applicationShouldTerminate());
        EXPECT_FALSE(delegate->waitingForTerminateUploadResponse());

        const Ref<TestDocument> second = makeRef<TestDocument>();
        second->uploading = true;
        controller->addDocument(second.get());
        presenter.answerNext(AlertReturn::Alternate);
        EXPECT_FALSE(delegate->applicationShouldTerminate());
        EXPECT_EQ(presenter.shownAlerts().back().messageText,
            QStringLiteral("You are currently uploading copies of multiple documents. Do you want to continue uploading or quit?"));
        EXPECT_EQ(presenter.shownAlerts().back().informativeText,
            QStringLiteral("If you quit, the documents won’t be available for viewing on the web."));
    }
}

// Shows the quit alert as a modal run during which the uploads end.
class UploadsEndingPresenter : public Presenter {
public:
    UploadsEndingPresenter(KRAppApplicationDelegate& delegate, std::vector<TestDocument*> finishing)
        : m_delegate(delegate), m_finishing(std::move(finishing)), m_previous(Presenter::setCurrent(this)) {}
    ~UploadsEndingPresenter() override { Presenter::setCurrent(m_previous); }
    int runAlert(Alert&) override
    {
        Application* application = Application::shared();
        const Ref<Window> panel = Window::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
        const Ref<ModalSession> session = application->beginModalSessionForWindow(panel.get());
        waiting = m_delegate.waitingForTerminateUploadResponse();
        for (TestDocument* document : m_finishing) {
            document->uploading = false;
            m_delegate.finishedUploadingDocument();
        }
        const int answer = session->isStopped() ? session->response() : AlertReturn::Alternate;
        application->endModalSession(session.get());
        return answer;
    }
    void presentAlertSheet(Alert&, Window&, std::function<void(int)> answer) override { answer(AlertReturn::Alternate); }
    bool waiting = false;

private:
    KRAppApplicationDelegate& m_delegate;
    std::vector<TestDocument*> m_finishing;
    Presenter* m_previous;
};

TEST_F(KRAppApplicationDelegateTest, TheEndOfTheLastUploadAnswersTheQuitAlertAsQuit)
{
    const Ref<TestDocument> first = makeRef<TestDocument>();
    const Ref<TestDocument> second = makeRef<TestDocument>();
    first->uploading = second->uploading = true;
    controller->addDocument(first.get());
    controller->addDocument(second.get());
    {
        // One upload ends, the other goes on: the alert waits for the user.
        UploadsEndingPresenter presenter(*delegate, {first.get()});
        EXPECT_FALSE(delegate->applicationShouldTerminate());
        EXPECT_TRUE(presenter.waiting);
    }
    first->uploading = true;
    {
        UploadsEndingPresenter presenter(*delegate, {first.get(), second.get()});
        EXPECT_TRUE(delegate->applicationShouldTerminate());
    }
    EXPECT_FALSE(delegate->waitingForTerminateUploadResponse());
}

TEST_F(KRAppApplicationDelegateTest, PrintingADocumentThatIsNotOpenOpensAndClosesIt)
{
    UserDefaults::standard().setString(QStringLiteral("10"), KRMainBundleVersionFlag);
    launch();
    std::vector<std::pair<QString, bool>> printed;
    const auto previousPrint = Document::setPrintHandler([&printed](Document& document, const Dictionary*, bool showPanel) {
        printed.push_back({QFileInfo(document.fileName()).fileName(), showPanel});
        return true;
    });
    const Ref<TestDocument> open = makeRef<TestDocument>();
    open->setFileName(documentPath("open.sites2"));
    controller->addDocument(open.get());

    Document::setSystemHasDefaultPrinter(false);
    EXPECT_TRUE(delegate->applicationPrintFile(application.operator->(), documentPath("closed.sites2")));
    Document::setSystemHasDefaultPrinter(true);
    EXPECT_TRUE(delegate->applicationPrintFile(application.operator->(), documentPath("open.sites2")));
    Document::setPrintHandler(previousPrint);
    Document::setSystemHasDefaultPrinter(false);

    EXPECT_EQ(printed, (std::vector<std::pair<QString, bool>> {{QStringLiteral("closed.sites2"), true}, {QStringLiteral("open.sites2"), false}}));
    ASSERT_EQ(controller->documents().size(), 1u);
    EXPECT_EQ(controller->documents().front().get(), open.get());
}

TEST_F(KRAppApplicationDelegateTest, TheRegisteredDefaultsFollowTheUnitsAndLanguage)
{
    ScopedDefaults units {{QStringLiteral("VantorMeasurementUnits"), QStringLiteral("VantorLanguages")}};
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(QStringLiteral("Inches"), QStringLiteral("VantorMeasurementUnits"));
    defaults.setObject(Array::fromStrings({QStringLiteral("ja"), QStringLiteral("en")}), QStringLiteral("VantorLanguages"));
    Ref<MutableDictionary> values = delegate->defaultsNotInPlist();
    EXPECT_EQ(delegate->currentLanguage(), QStringLiteral("ja"));
    EXPECT_EQ(values->objectForKeyAs<Number>(KRUDefaultsRulerUnits)->longLongValue(), 0);
    EXPECT_TRUE(values->objectForKeyAs<Number>(QStringLiteral("kKRWPShowJapaneseOptions"))->boolValue());
    EXPECT_TRUE(values->objectForKeyAs<Number>(QStringLiteral("IAmADesigner"))->boolValue());
    EXPECT_FALSE(values->objectForKeyAs<Number>(QStringLiteral("DesignerHighlightMailMerge"))->boolValue());
    EXPECT_TRUE(values->objectForKey(KRDefaultsAlignmentGuideColor));

    defaults.setString(QStringLiteral("Centimeters"), QStringLiteral("VantorMeasurementUnits"));
    defaults.setObject(Array::fromStrings({QStringLiteral("de")}), QStringLiteral("VantorLanguages"));
    values = delegate->defaultsNotInPlist();
    EXPECT_EQ(values->objectForKeyAs<Number>(KRUDefaultsRulerUnits)->longLongValue(), 1);
    EXPECT_EQ(values->objectForKey(QStringLiteral("kKRWPShowJapaneseOptions")), nullptr);
}

class DelegateTestDebugDelegate : public DelegateTestDelegate {
    TV_OBJECT(DelegateTestDebugDelegate)
public:
    Ref<Responder> debug = makeRef<DelegateTestResponder>();
    Responder* debugController() override { return debug.get(); }

protected:
    ~DelegateTestDebugDelegate() override = default;
};
TV_DEFINE_CLASS(DelegateTestDebugDelegate, DelegateTestDelegate)

TEST_F(KRAppApplicationDelegateTest, TheLaunchRegistersItsDefaultsAndInstallsTheDebugControllerWhenAsked)
{
    ScopedDefaults debugMenu {{KRDebugMenuEnabled, QStringLiteral("DebugMenuEnabled")}};
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(QStringLiteral("10"), KRMainBundleVersionFlag);
    const Ref<DelegateTestDebugDelegate> debugging = makeRef<DelegateTestDebugDelegate>();
    const Ref<Notification> notification = Notification::make(QStringLiteral("NSApplicationWillFinishLaunchingNotification"));
    debugging->applicationWillFinishLaunching(*notification);
    EXPECT_TRUE(KRAHasBeenInitialized());
    const Ref<Dictionary> registered = defaults.domain(UserDefaults::RegistrationDomain);
    ASSERT_TRUE(registered);
    EXPECT_TRUE(registered->objectForKey(QStringLiteral("IAmADesigner")));
    EXPECT_TRUE(registered->objectForKey(KRUDefaultsRulerUnits));

    defaults.setBool(true, QStringLiteral("DebugMenuEnabled"));
    debugging->applicationDidFinishLaunching(*notification);
    Responder* last = application.operator->();
    while (last->nextResponder())
        last = last->nextResponder();
    EXPECT_EQ(last, debugging->debug.get());
}

TEST_F(KRAppApplicationDelegateTest, AResponderGoesToTheEndOfTheApplicationsChainOnce)
{
    const Ref<Responder> first = makeRef<DelegateTestResponder>();
    const Ref<Responder> second = makeRef<DelegateTestResponder>();
    delegate->addResponderToEndOfAppResponderChain(first.get());
    delegate->addResponderToEndOfAppResponderChain(second.get());
    delegate->addResponderToEndOfAppResponderChain(second.get());
    EXPECT_EQ(application->nextResponder(), first.get());
    EXPECT_EQ(first->nextResponder(), second.get());
    EXPECT_EQ(second->nextResponder(), nullptr);
}

TEST_F(KRAppApplicationDelegateTest, ACancelledPasswordEntryIsSilentAndOtherFailuresAreShown)
{
    UserDefaults::standard().setString(QStringLiteral("10"), KRMainBundleVersionFlag);
    launch();
    ScriptedPresenter presenter;
    TestDocument::reader() = [](TestDocument&, const QString& path, Ref<Error>* error) {
        if (path.endsWith(QStringLiteral("locked.sites2")) && error)
            *error = Error::create(KRAppDocumentControllerErrorDomain, KRAppUserCancelledDocumentPasswordEntryError);
        return false;
    };
    // The cancelled entry counts as handled and shows nothing (the script holds no answer).
    delegate->applicationOpenFiles(application.operator->(), {documentPath("locked.sites2")});
    EXPECT_EQ(delegate->lastOpenOrPrintReply(), 0);
    EXPECT_TRUE(presenter.shownAlerts().empty());

    // Every file of the request is tried; one failure makes the reply a failure.
    presenter.answerNext(AlertReturn::FirstButton);
    presenter.answerNext(AlertReturn::FirstButton);
    delegate->applicationOpenFiles(application.operator->(), {documentPath("broken.sites2"), documentPath("b.sites2")});
    EXPECT_EQ(delegate->lastOpenOrPrintReply(), 2);
    ASSERT_EQ(presenter.shownAlerts().size(), 2u);
    EXPECT_EQ(presenter.shownAlerts()[0].messageText, QStringLiteral("The document “broken.sites2” could not be opened."));
    EXPECT_EQ(presenter.shownAlerts()[1].messageText, QStringLiteral("The document “b.sites2” could not be opened."));
}

TEST_F(KRAppApplicationDelegateTest, FilesOpenedAtStartKeepTheWhatsNewPanelAway)
{
    KRAppNetworkReachability::setFlagReader([](const QString&) { return std::optional<std::uint32_t>(2); });
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(QStringLiteral("10"), KRMainBundleVersionFlag);
    const QString path = documentPath("waiting.sites2");
    delegate->applicationOpenFiles(application.operator->(), {path});
    delegate->showWelcomePanelIfNecessary(true);
    EXPECT_TRUE(delegate->scheduled.empty());
    EXPECT_EQ(defaults.objectForKey(KRDefaultsDontShowWhatsNewDefault), nullptr);
}

TEST_F(KRAppApplicationDelegateTest, TheWhatsNewPanelDelaysHeldBackRequestsUntilItCloses)
{
    KRAppNetworkReachability::setFlagReader([](const QString&) { return std::optional<std::uint32_t>(2); });
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(QStringLiteral("10"), KRMainBundleVersionFlag);
    launch();
    EXPECT_TRUE(defaults.boolForKey(KRDefaultsDontShowWhatsNewDefault));
    auto* panel = dynamic_cast<WhatsNewController*>(delegate->welcomePanelController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->url, QStringLiteral("http://whatsnew.invalid/"));
    delegate->runScheduled();
    EXPECT_EQ(panel->shown, 1);

    const QString path = documentPath("later.sites2");
    controller->openEnabled = false;
    delegate->applicationOpenFile(application.operator->(), path);
    controller->openEnabled = true;
    delegate->runScheduled();
    EXPECT_TRUE(reads.empty());
    // Watched weakly: a controller made later may take the closed one's memory, and so its address.
    const WeakRef<WhatsNewController> closedPanel(panel);
    panel->panel->close();
    EXPECT_EQ(reads, std::vector<QString> {path});
    EXPECT_TRUE(closedPanel.expired()) << "the delegate lets the closed panel go";
    panel = nullptr;

    // Shown by itself once: the next normal launch shows nothing, a forced one does.
    const Ref<DelegateTestDelegate> next = makeRef<DelegateTestDelegate>();
    next->showWelcomePanelIfNecessary(false);
    EXPECT_TRUE(next->scheduled.empty());
    next->showWelcomePanelIfNecessary(true);
    EXPECT_EQ(next->scheduled.size(), 1u);
}

} // namespace

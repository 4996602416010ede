#include "KRAppDocumentController.h"

#include "KRAppNonCancelableProgressPanelController.h"
#include "KeelsonTestSupport.h"

#include "KRAError.h"
#include "KRUProgressContext.h"

#include "Alert.h"
#include "Array.h"
#include "Dictionary.h"
#include "Document.h"
#include "Error.h"
#include "MutableArray.h"
#include "NotificationCenter.h"
#include "OpenPanel.h"
#include "Presenter.h"
#include "String.h"
#include "UserDefaults.h"
#include "Number.h"
#include "Window.h"
#include "UserInterfaceValidation.h"

#include "KRUMockValidatedUserInterfaceItem.h"

#include "ChildProcess.h"
#include "TestSupport.h"

#include "KRAppApplicationDelegate.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// The starting-points chooser as the frame reaches it: by class name, made by its factory.
class KRAppStartingPointsWindowController : public Object {
    TV_OBJECT(KRAppStartingPointsWindowController)
public:
    KRAppStartingPointsWindowController() : chooserWindow(Window::create(Rect::makeXYWH(0, 0, 400, 300), WindowStyle::Titled)) {}
    Ref<Window> chooserWindow;
    Object* delegate = nullptr;
    int shown = 0;
    int closedAnimated = 0;
    int openedExisting = 0;

protected:
    ~KRAppStartingPointsWindowController() override = default;
};
TV_DEFINE_CLASS(KRAppStartingPointsWindowController, Object)

namespace {

using namespace keelsontest;

[[maybe_unused]] const bool documentTestChooserRegistered = [] {
    using Chooser = KRAppStartingPointsWindowController;
    const Class& cls = Chooser::staticClass();
    cls.setFactory([] { return Ref<Object>(makeRef<Chooser>()); });
    const auto add = [&cls](const char* name, std::function<Ref<Object>(Chooser&, const Arguments&)> body) {
        cls.addMethod(Selector(name), [body](Object& self, const Arguments& arguments) { return body(static_cast<Chooser&>(self), arguments); });
    };
    add("setDelegate:", [](Chooser& c, const Arguments& a) -> Ref<Object> { c.delegate = a.front().get(); return nullptr; });
    add("window", [](Chooser& c, const Arguments&) -> Ref<Object> { return c.chooserWindow; });
    add("showWindow:", [](Chooser& c, const Arguments&) -> Ref<Object> {
        ++c.shown;
        c.chooserWindow->makeKeyAndOrderFront();
        return nullptr;
    });
    add("hasVisibleWindow", [](Chooser& c, const Arguments&) -> Ref<Object> { return Number::fromBool(c.chooserWindow->isVisible()); });
    add("animateClose", [](Chooser& c, const Arguments&) -> Ref<Object> { ++c.closedAnimated; return nullptr; });
    add("openExisting:", [](Chooser& c, const Arguments&) -> Ref<Object> { ++c.openedExisting; return nullptr; });
    return true;
}();

class DocumentTestController : public KRAppDocumentController {
    TV_OBJECT(DocumentTestController)
public:
    QString startingPoints;
    QString applicationStartingPointsDirectoryPath() override { return startingPoints; }
    QString pathForStartingPointInfo(Object* info, Object*) override
    {
        const Ref<String> name = objectCast<String>(Ref<Object>::retain(info));
        return name ? QDir(startingPoints).filePath(name->string()) : QString();
    }

protected:
    ~DocumentTestController() override = default;
};
TV_DEFINE_CLASS(DocumentTestController, KRAppDocumentController)

void postOpenErrors(std::initializer_list<Ref<Object>> errors)
{
    NotificationCenter::defaultCenter().postNotificationName(KRDocumentOpenErrorsNotification, Array::make(errors).get());
}

class KRAppDocumentControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousController = Ref<DocumentController>::retain(&DocumentController::shared());
        controller = makeRef<DocumentTestController>();
        controller->setDocumentTypes(testDocumentTypes());
        DocumentController::setShared(controller);
        folder = temporaryFolder();
        KRAppProgressPanelController& panel = KRAppNonCancelableProgressPanelController::instance();
        panel.setClock([this] { return clock; });
        panel.setFrontmostQuery([] { return true; });
    }
    void TearDown() override
    {
        TestDocument::reader() = nullptr;
        KRAppProgressPanelController& panel = KRAppNonCancelableProgressPanelController::instance();
        panel.setClock(nullptr);
        panel.setFrontmostQuery(nullptr);
        DocumentController::setShared(previousController);
    }
    QString path(const char* name) const { return folder + QLatin1Char('/') + QString::fromLatin1(name); }

    ScopedDefaults defaults {{KRAppNewDocumentStartingPointDefault, KRAppShowStartingPointsForNewDocumentDefault,
        KRDocumentDefaultOpenDirectory, QStringLiteral("NSRecentDocuments")}};
    ScopedTestApplication application;
    Ref<DocumentController> previousController;
    Ref<DocumentTestController> controller;
    QString folder;
    double clock = 1'000'000;
};

TEST_F(KRAppDocumentControllerTest, AFailedReadWithoutErrorsGivesTheGenericError)
{
    TestDocument::reader() = [](TestDocument&, const QString&, Ref<Error>*) { return false; };
    testsupport::CapturedLog log;
    Ref<Error> error;
    EXPECT_FALSE(controller->openDocumentWithContentsOfURL(path("x.sites2"), true, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QStringLiteral("com.vantor.Lorvik"));
    EXPECT_EQ(error->code(), 0);
    EXPECT_EQ(error->localizedDescription(), QStringLiteral("The document “x.sites2” could not be opened."));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Failed to open document, but no unrecoverable error")));
    EXPECT_TRUE(controller->documents().empty());
    EXPECT_FALSE(controller->errors());

    // A better error from the reading code is kept.
    TestDocument::reader() = [](TestDocument&, const QString&, Ref<Error>* slot) {
        *slot = Error::create(ErrorDomain::POSIX, 13);
        return false;
    };
    error = nullptr;
    EXPECT_FALSE(controller->openDocumentWithContentsOfURL(path("y.sites2"), true, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), ErrorDomain::POSIX);
}

TEST_F(KRAppDocumentControllerTest, ArchiveErrorsBecomeTheErrorOrTheDocumentsWarnings)
{
    const Ref<KRAError> fatal = KRAError::errorWithName(QStringLiteral("Broken"), QStringLiteral("The archive is damaged."), 100);
    const Ref<KRAError> warning = KRAError::errorWithName(QStringLiteral("Font"), QStringLiteral("A font is missing."), 1);
    Ref<TestDocument> read;
    bool succeed = true;
    std::vector<Ref<Object>> posted;
    TestDocument::reader() = [&](TestDocument& document, const QString&, Ref<Error>*) {
        read = Ref<TestDocument>::retain(&document);
        NotificationCenter::defaultCenter().postNotificationName(KRDocumentOpenErrorsNotification, Array::make(posted).get());
        return succeed;
    };

    // The unrecoverable one becomes the error, whether or not a document was made.
    posted = {warning, fatal};
    succeed = false;
    Ref<Error> error;
    EXPECT_FALSE(controller->openDocumentWithContentsOfURL(path("fatal.sites2"), false, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QStringLiteral("com.vantor.Lorvik"));
    EXPECT_EQ(error->localizedDescription(), QStringLiteral("Broken"));
    EXPECT_EQ(error->localizedRecoverySuggestion(), QStringLiteral("The archive is damaged."));
    EXPECT_EQ(error->userInfo()->objectForKey(KRAFatalErrorForNSErrorKey).get(), fatal.get());

    // Warnings open the document and go to its review.
    posted = {warning};
    succeed = true;
    error = nullptr;
    const Ref<Document> opened = controller->openDocumentWithContentsOfURL(path("warned.sites2"), false, &error);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(error);
    ASSERT_EQ(opened.get(), read.get());
    const Ref<MutableArray> warnings = objectCast<MutableArray>(read->warnings);
    ASSERT_EQ(warnings->count(), 1u);
    EXPECT_EQ(warnings->objectAtIndex(0).get(), warning.get());
    EXPECT_EQ(read->reviewed.size(), 1u);

    // A document that reviews no warnings is left alone.
    TestDocument::reader() = [&](TestDocument& document, const QString&, Ref<Error>*) {
        document.shouldReviewWarnings = false;
        read = Ref<TestDocument>::retain(&document);
        postOpenErrors({warning});
        return true;
    };
    ASSERT_TRUE(controller->openDocumentWithContentsOfURL(path("quiet.sites2"), false, nullptr));
    EXPECT_EQ(objectCast<MutableArray>(read->warnings)->count(), 0u);
    EXPECT_TRUE(read->reviewed.empty());
    EXPECT_FALSE(controller->errors());
}

TEST_F(KRAppDocumentControllerTest, ACancelledPasswordEntryBecomesTheToolkitsCancelAndShowsNothing)
{
    const Ref<Error> cancelled = Error::create(KRAppDocumentControllerErrorDomain, KRAppUserCancelledDocumentPasswordEntryError);
    const Ref<Error> shown = controller->willPresentError(cancelled.get());
    EXPECT_EQ(shown->domain(), ErrorDomain::Toolkit);
    EXPECT_EQ(shown->code(), 3072);
    EXPECT_FALSE(shown->userInfo() && shown->userInfo()->count() > 0);
    const Ref<Error> other = Error::create(ErrorDomain::POSIX, 2);
    EXPECT_EQ(controller->willPresentError(other.get()).get(), other.get());

    ScriptedPresenter presenter; // no answers: any alert would raise
    EXPECT_FALSE(controller->presentError(controller->willPresentError(cancelled.get()).get()));

    // A read cancelled at the password answers no document and no generic error.
    TestDocument::reader() = [](TestDocument&, const QString&, Ref<Error>* slot) {
        *slot = Error::create(KRAppDocumentControllerErrorDomain, KRAppUserCancelledDocumentPasswordEntryError);
        return false;
    };
    Ref<Error> error;
    EXPECT_FALSE(controller->openDocumentWithContentsOfURL(path("locked.sites2"), true, &error));
    EXPECT_EQ(error->code(), KRAppUserCancelledDocumentPasswordEntryError);
    EXPECT_TRUE(presenter.shownAlerts().empty());
}

TEST_F(KRAppDocumentControllerTest, AFatalArchiveErrorIsShownAsACriticalAlert)
{
    ScriptedPresenter presenter;
    presenter.answerNext(AlertReturn::FirstButton);
    const Ref<KRAError> fatal = KRAError::errorWithName(QStringLiteral("Broken"), QStringLiteral("The archive is damaged."), 100);
    const Ref<Error> error = Error::create(QStringLiteral("com.vantor.Lorvik"), 1, Dictionary::make({{KRAFatalErrorForNSErrorKey, fatal}}));
    EXPECT_FALSE(controller->presentError(error.get()));
    ASSERT_EQ(presenter.shownAlerts().size(), 1u);
    EXPECT_EQ(presenter.shownAlerts().front().messageText, QStringLiteral("Broken"));
    EXPECT_EQ(presenter.shownAlerts().front().informativeText, QStringLiteral("The archive is damaged."));
}

TEST_F(KRAppDocumentControllerTest, AStartingPointChosenInTheChooserBecomesTheNewDocument)
{
    controller->startingPoints = temporaryFolder();
    controller->newDocumentFromStartingPoints(nullptr);
    auto* chooser = dynamic_cast<KRAppStartingPointsWindowController*>(controller->startingPointsController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->delegate, controller.get());
    EXPECT_EQ(chooser->shown, 1);
    EXPECT_TRUE(controller->isShowingStartingPoints());
    controller->openDocument(nullptr);
    EXPECT_EQ(chooser->openedExisting, 1);

    // While the chooser is the main window it is no place for another new document.
    chooser->chooserWindow->makeMainWindow();
    const Ref<KRUMockValidatedUserInterfaceItem> fromStartingPoints
        = KRUMockValidatedUserInterfaceItem::create(Selector("newDocumentFromStartingPoints:"));
    EXPECT_FALSE(controller->validateUserInterfaceItem(fromStartingPoints.get()));

    QString readFrom;
    TestDocument::reader() = [&readFrom](TestDocument&, const QString& file, Ref<Error>*) {
        readFrom = file;
        return true;
    };
    const Ref<KRAppStartingPointsWindowController> keep = Ref<KRAppStartingPointsWindowController>::retain(chooser);
    controller->newDocumentControllerFinished(chooser, false, nullptr);
    EXPECT_TRUE(controller->documents().empty());
    controller->newDocumentControllerFinished(chooser, true, String::make(QStringLiteral("Blank.sites2")).get());
    EXPECT_EQ(readFrom, QDir(controller->startingPoints).filePath(QStringLiteral("Blank.sites2")));
    EXPECT_EQ(controller->documents().size(), 1u);
    EXPECT_EQ(keep->closedAnimated, 1);
    EXPECT_EQ(controller->startingPointsController(), nullptr);
    EXPECT_TRUE(controller->validateUserInterfaceItem(fromStartingPoints.get()));
}

TEST_F(KRAppDocumentControllerTest, ADocumentWhoseWindowsCannotBeMadeIsNotLeftOpen)
{
    TestDocument::reader() = [](TestDocument& document, const QString&, Ref<Error>*) {
        document.raiseOnWindowControllers = true;
        return true;
    };
    Ref<Error> error;
    EXPECT_FALSE(controller->openDocumentWithContentsOfURL(path("windowless.sites2"), true, &error));
    EXPECT_TRUE(controller->documents().empty());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), QStringLiteral("The document “windowless.sites2” could not be opened."));
    EXPECT_FALSE(controller->appropriateProgressPanelInstance().isShowing());
    EXPECT_FALSE(KRUProgressContext::contextExistsForCurrentThread());
}

TEST_F(KRAppDocumentControllerTest, OpeningAnOpenDocumentShowsItAndAddsNothing)
{
    int reads = 0;
    TestDocument::reader() = [&reads](TestDocument&, const QString&, Ref<Error>*) { return ++reads > 0; };
    const Ref<Document> first = controller->openDocumentWithContentsOfURL(path("a.sites2"), true, nullptr);
    const Ref<Document> second = controller->openDocumentWithContentsOfURL(folder + QStringLiteral("/./a.sites2"), true, nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(controller->documents().size(), 1u);
    EXPECT_EQ(controller->recentDocumentURLs().value(0), QDir::cleanPath(path("a.sites2")));
}

TEST_F(KRAppDocumentControllerTest, TheOpeningPanelShowsOnlyForAReadLongerThanItsDelay)
{
    KRAppProgressPanelController& panel = controller->appropriateProgressPanelInstance();
    bool showingDuringRead = true;
    TestDocument::reader() = [&](TestDocument&, const QString&, Ref<Error>*) {
        KRUProgressContext::setProgress(50);
        showingDuringRead = panel.isShowing();
        return true;
    };
    ASSERT_TRUE(controller->openDocumentWithContentsOfURL(path("fast.sites2"), false, nullptr));
    EXPECT_FALSE(showingDuringRead);

    QString message;
    TestDocument::reader() = [&](TestDocument&, const QString&, Ref<Error>*) {
        clock += 150'000; // 0.15 s
        KRUProgressContext::setProgress(50);
        showingDuringRead = panel.isShowing();
        message = panel.message();
        return true;
    };
    ASSERT_TRUE(controller->openDocumentWithContentsOfURL(path("slow.sites2"), false, nullptr));
    EXPECT_TRUE(showingDuringRead);
    EXPECT_EQ(message, QStringLiteral("Opening…"));
    EXPECT_FALSE(panel.isShowing());
    EXPECT_FALSE(KRUProgressContext::contextExistsForCurrentThread());
}

TEST_F(KRAppDocumentControllerTest, AMissingDefaultStartingPointIsForgottenAndTheChooserComesNext)
{
    const QString points = temporaryFolder();
    controller->startingPoints = points;
    QFile(points + QStringLiteral("/Blank.sites2")).open(QIODevice::WriteOnly);
    UserDefaults& defaults = UserDefaults::standard();

    defaults.setString(QStringLiteral("Blank.sites2"), KRAppNewDocumentStartingPointDefault);
    defaults.setBool(false, KRAppShowStartingPointsForNewDocumentDefault);
    EXPECT_EQ(controller->untitledDocumentStartingPointPath(), QDir(points).filePath(QStringLiteral("Blank.sites2")));
    EXPECT_FALSE(controller->shouldShowStartingPointsOnNew());

    defaults.setString(points + QStringLiteral("/Deleted.sites2"), KRAppNewDocumentStartingPointDefault);
    EXPECT_TRUE(controller->untitledDocumentStartingPointPath().isNull());
    EXPECT_EQ(defaults.objectForKey(KRAppNewDocumentStartingPointDefault), nullptr);
    EXPECT_TRUE(controller->shouldShowStartingPointsOnNew());
}

TEST_F(KRAppDocumentControllerTest, AnUntitledDocumentIsMadeFromTheDefaultStartingPoint)
{
    const QString points = temporaryFolder();
    controller->startingPoints = points;
    QFile(points + QStringLiteral("/Blank.sites2")).open(QIODevice::WriteOnly);
    UserDefaults::standard().setString(QStringLiteral("Blank.sites2"), KRAppNewDocumentStartingPointDefault);
    QString readFrom;
    TestDocument::reader() = [&readFrom](TestDocument&, const QString& file, Ref<Error>*) {
        readFrom = file;
        return true;
    };
    const Ref<Document> made = controller->makeUntitledDocumentOfType(QStringLiteral("Sites"), nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(readFrom, QDir(points).filePath(QStringLiteral("Blank.sites2")));
}

TEST_F(KRAppDocumentControllerTest, TheOpenPanelStartsInTheFolderOfTheLastChosenFile)
{
    ScriptedPresenter presenter;
    const QString chosenFolder = temporaryFolder();
    presenter.chooseFilesNext({chosenFolder + QStringLiteral("/a.sites2")});
    presenter.chooseFilesNext({});
    TestDocument::reader() = [](TestDocument&, const QString&, Ref<Error>*) { return true; };
    EXPECT_TRUE(controller->openDocumentsWithOpenPanel());
    EXPECT_FALSE(controller->openDocumentsWithOpenPanel());
    ASSERT_EQ(presenter.openPanelDirectories().size(), 2);
    EXPECT_TRUE(presenter.openPanelDirectories()[0].isNull());
    EXPECT_EQ(presenter.openPanelDirectories()[1], chosenFolder);
}

TEST_F(KRAppDocumentControllerTest, OpenableTypesAreDeclaredIdentifiersOrExtensions)
{
    controller->setDocumentTypes(Array::make({
        Dictionary::make({{"CFBundleTypeName", String::make(QStringLiteral("Sites"))},
            {"CFBundleTypeExtensions", Array::fromStrings({QStringLiteral("sites2"), QStringLiteral("sites")})},
            {"NSDocumentClass", String::make(QStringLiteral("TestDocument"))}}),
        Dictionary::make({{"CFBundleTypeName", String::make(QStringLiteral("com.vantor.tolvane.theme"))},
            {"CFBundleTypeExtensions", Array::fromStrings({QStringLiteral("theme")})},
            {"NSDocumentClass", String::make(QStringLiteral("TestDocument"))}}),
        Dictionary::make({{"CFBundleTypeName", String::make(QStringLiteral("Nameless"))},
            {"NSDocumentClass", String::make(QStringLiteral("TestDocument"))}}),
    }));
    QStringList types = controller->openableTypes();
    types.sort();
    EXPECT_EQ(types, (QStringList {QStringLiteral("com.vantor.tolvane.theme"), QStringLiteral("sites"), QStringLiteral("sites2")}));
    EXPECT_EQ(controller->defaultFileExtensionFromType(QStringLiteral("Sites")), QStringLiteral("sites2"));
    EXPECT_EQ(controller->typeForContentsOfURL(path("b.SITES"), nullptr), QStringLiteral("Sites"));
}

// The first new-document request of a process is special, so this runs in a process of its own
// (the test below starts it).
TEST_F(KRAppDocumentControllerTest, DISABLED_TheFirstNewDocumentRequestReopensTheMostRecentDocument)
{
    ScopedDefaults autoOpen {{QStringLiteral("AutoOpenMostRecent")}};
    UserDefaults::standard().setBool(true, QStringLiteral("AutoOpenMostRecent"));
    UserDefaults::standard().setBool(true, KRAppShowStartingPointsForNewDocumentDefault);
    controller->noteNewRecentDocumentURL(path("recent.sites2"));
    const Ref<KRAppApplicationDelegate> delegate = KRAppApplicationDelegate::create();
    application->setDelegate(delegate.get());
    EXPECT_FALSE(delegate->applicationShouldOpenUntitledFile(application.operator->()));
    std::vector<QString> reads;
    TestDocument::reader() = [&reads](TestDocument&, const QString& file, Ref<Error>*) {
        reads.push_back(file);
        return true;
    };
    controller->newDocument(nullptr);
    EXPECT_EQ(reads, std::vector<QString> {QDir::cleanPath(path("recent.sites2"))});
    EXPECT_FALSE(delegate->delayedOpenUntitledFile());
    // The second request goes to the chooser (none is registered here), opening nothing.
    controller->newDocument(nullptr);
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_EQ(controller->documents().size(), 1u);
}

TEST(KRAppDocumentControllerProcessTest, TheFirstNewDocumentRequestReopensTheMostRecentDocument)
{
    QByteArray output;
    const int code = testsupport::runChildProcess(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=KRAppDocumentControllerTest.DISABLED_TheFirstNewDocumentRequestReopensTheMostRecentDocument"),
            QStringLiteral("--gtest_also_run_disabled_tests")},
        &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace

#include "KRAppDocument.h"

#include "KRAppDocumentController.h"
#include "KeelsonTestSupport.h"

#include "KRAArchivingConfiguration.h"
#include "KRADocumentPassphraseController.h"
#include "KRACommon.h"
#include "KRAError.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"
#include "KRUSearchPosition.h"
#include "KRUSearchServices.h"
#include "KRUTextServices.h"

#include "Alert.h"
#include "Array.h"
#include "CredentialStore.h"
#include "Dictionary.h"
#include "DocumentController.h"
#include "Error.h"
#include "Exception.h"
#include "InMemoryCredentialStore.h"
#include "MenuItem.h"
#include "MutableArray.h"
#include "Number.h"
#include "Presenter.h"
#include "String.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <vector>

namespace {

QByteArray appDocumentTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool appDocumentTestWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// A document whose write and finishing hooks record what they were called with and what stood
/// at the destination when the finishing hook ran. A single-file package is a file holding the
/// contents; a folder package a folder with "index.xml".
class SaveRecordingDocument : public KRAppDocument {
    TV_OBJECT(SaveRecordingDocument)
public:
    struct Call {
        QString hook;
        QString path;
        QString finalPath;
        bool result = false;
        Object* context = nullptr;
        QByteArray atDestination;
    };

    bool willWriteSingleFilePackageToURL(const QString&, const QString&, SaveOperation) override { return singleFile; }

    bool writeToURL(const QString& path, const QString&, SaveOperation, Ref<Object>* context, Ref<Error>*) override
    {
        calls.push_back({QStringLiteral("write"), path, finalPathURL()});
        *context = writtenContext;
        if (raise)
            raiseException(QStringLiteral("KRAXMLArchiverException"), QStringLiteral("The disk went away"));
        const QString file = singleFile ? path : QDir(path).filePath(QStringLiteral("index.xml"));
        return appDocumentTestWrite(file, contents) && writeResult;
    }

    bool finishArchiveToURL(const QString& path, const QString&, SaveOperation, bool ok, Object* context,
        Ref<Error>*) override
    {
        const QString file = singleFile ? path : QDir(path).filePath(QStringLiteral("index.xml"));
        calls.push_back({QStringLiteral("finish"), path, finalPathURL(), ok, context, appDocumentTestRead(file)});
        return true;
    }

    bool singleFile = false;
    bool writeResult = true;
    bool raise = false;
    QByteArray contents = "new";
    Ref<Object> writtenContext = String::make(QStringLiteral("context"));
    std::vector<Call> calls;

protected:
    ~SaveRecordingDocument() override = default;
};

TV_DEFINE_CLASS(SaveRecordingDocument, KRAppDocument)

/// A document whose read answers what the test set, for reverting.
class RevertingDocument : public KRAppDocument {
    TV_OBJECT(RevertingDocument)
public:
    bool readFromFile(const QString&, const QString&, Ref<Error>* error) override
    {
        ++reads;
        if (!readError)
            return true;
        if (error)
            *error = readError;
        return false;
    }
    Ref<Error> readError;
    int reads = 0;

protected:
    ~RevertingDocument() override = default;
};

TV_DEFINE_CLASS(RevertingDocument, KRAppDocument)

/// The password dialog of these tests: the user cancels, or gives the passphrase set.
class AppDocumentTestPassphraseController : public KRADocumentPassphraseController {
    TV_OBJECT(AppDocumentTestPassphraseController)
public:
    static QString& answer()
    {
        static QString given;
        return given;
    }

protected:
    ~AppDocumentTestPassphraseController() override = default;
    QString modalGetPasswordDialog(KRAProtectedDocumentInfo&, bool* save) override
    {
        if (save)
            *save = false;
        return answer();
    }
};

TV_DEFINE_CLASS(AppDocumentTestPassphraseController, KRADocumentPassphraseController)

[[maybe_unused]] const bool appDocumentTestPassphraseControllerRegistered = [] {
    AppDocumentTestPassphraseController::staticClass().setFactory(
        [] { return Ref<Object>(Ref<AppDocumentTestPassphraseController>::adopt(new AppDocumentTestPassphraseController)); });
    return true;
}();

/// What the sharing client's publish controller was asked, across the tests' controllers.
std::vector<QString>& pellorTestCalls()
{
    static std::vector<QString> calls;
    return calls;
}

/// Stands for the sharing client's publish controller, which the document makes by its class
/// name: each test that needs it names a class record of its own for the time it runs.
class PellorTestPublishController : public Object {
    TV_OBJECT(PellorTestPublishController)
public:
    bool uploading = false;

protected:
    ~PellorTestPublishController() override = default;
};

TV_DEFINE_CLASS(PellorTestPublishController, Object)

[[maybe_unused]] const bool pellorTestControllerRegistered = [] {
    const Class& cls = PellorTestPublishController::staticClass();
    for (const char* selector : {"initWithDocument:", "publish", "publishPasswordProtected", "abort"}) {
        cls.addMethod(Selector(selector), [selector](Object& self, const Arguments&) -> Ref<Object> {
            pellorTestCalls().push_back(QString::fromUtf8(selector));
            if (QByteArray(selector).startsWith("publish"))
                static_cast<PellorTestPublishController&>(self).uploading = true;
            return nullptr;
        });
    }
    cls.addMethod(Selector("isUploading"), [](Object& self, const Arguments&) -> Ref<Object> {
        return Number::fromBool(static_cast<PellorTestPublishController&>(self).uploading);
    });
    return true;
}();

/// Stands for the warnings review and the warnings window: what they were asked, and what the
/// review answers about warnings to report.
struct WarningsTestRecord {
    std::vector<QString> calls;
    bool toReport = false;
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
};

WarningsTestRecord& warningsTestRecord()
{
    static WarningsTestRecord record;
    return record;
}

class WarningsTestReview : public Object {
    TV_OBJECT(WarningsTestReview)
protected:
    ~WarningsTestReview() override = default;
};

TV_DEFINE_CLASS(WarningsTestReview, Object)

class WarningsTestWindowController : public Object {
    TV_OBJECT(WarningsTestWindowController)
protected:
    ~WarningsTestWindowController() override = default;
};

TV_DEFINE_CLASS(WarningsTestWindowController, Object)

[[maybe_unused]] const bool warningsTestClassesRegistered = [] {
    for (const char* selector : {"initWithDocument:", "close"}) {
        WarningsTestReview::staticClass().addMethod(Selector(selector), [selector](Object&, const Arguments&) -> Ref<Object> {
            warningsTestRecord().calls.push_back(QStringLiteral("review ") + QString::fromUtf8(selector));
            return nullptr;
        });
    }
    for (const char* selector : {"updateDocument", "reportWarnings"}) {
        WarningsTestWindowController::staticClass().addMethod(Selector(selector), [selector](Object&, const Arguments&) -> Ref<Object> {
            warningsTestRecord().calls.push_back(QStringLiteral("window ") + QString::fromUtf8(selector));
            return nullptr;
        });
    }
    WarningsTestWindowController::staticClass().addMethod(Selector("window"), [](Object&, const Arguments&) -> Ref<Object> {
        return warningsTestRecord().window;
    });
    return true;
}();

/// The application's delegate, counting the uploads it is told have finished.
class PellorTestDelegate : public Object {
    TV_OBJECT(PellorTestDelegate)
public:
    int finished = 0;

protected:
    ~PellorTestDelegate() override = default;
};

TV_DEFINE_CLASS(PellorTestDelegate, Object)

[[maybe_unused]] const bool pellorTestDelegateRegistered = [] {
    PellorTestDelegate::staticClass().addMethod(Selector("finishedUploadingDocument"), [](Object& self, const Arguments&) -> Ref<Object> {
        ++static_cast<PellorTestDelegate&>(self).finished;
        return nullptr;
    });
    return true;
}();

/// A text or table controller of a document, answering neither redrawing nor layout.
class TextTestController : public Object, public KRUSearchServices {
    TV_OBJECT(TextTestController)
public:
    std::vector<QString> calls;

    std::uint32_t textKind() const override { return 0; }
    std::uint32_t length() const override { return 4; }
    QString string() const override { return QStringLiteral("text"); }
    std::uint32_t stringLengthForSearchPosition(const KRUSearchPosition&) const override { return 4; }
    QString stringForSearchPosition(const KRUSearchPosition&) const override { return string(); }
    KRUTextServices* textServices() const override { return services; }
    KRUSearchAttachment* parentAttachment() const override { return nullptr; }
    const KRUSearchServices* parentAttachmentSearchServices() const override { return this; }
    bool canHaveSiblings() const override { return false; }
    bool incrementSearchPosition(KRUSearchPosition& position, std::int32_t criterion, std::int32_t) override
    {
        if (criterion == KRUSearchCriterionFirst || criterion == KRUSearchCriterionLast) {
            position.setRange({criterion == KRUSearchCriterionFirst ? 0u : 4u, 0});
            return true;
        }
        return false;
    }
    bool beginSearching(KRUSearchPosition&, bool) override { return true; }
    void endSearching(KRUSearchPosition&, bool) override {}
    void activateSearchPosition(KRUSearchPosition&) override {}
    Ref<KRUSearchPosition> activeSearchPosition() const override { return nullptr; }
    Range currentTextRange() const override { return {0, 0}; }
    int statisticsTrackingDepth() const override { return 0; }
    void setStatisticsTrackingDepth(int) override {}
    KRUSearchStatistics getStatisticsForSearchPosition(const KRUSearchPosition&, Object*, std::uint32_t, int) override
    {
        return {};
    }
    void setBackgroundSearchString(const QString&, bool, bool, bool) override {}
    Ref<Object> wpTextCellFromSearchPosition(const KRUSearchPosition&) const override { return nullptr; }
    Ref<Object> editingStorageFromSearchPosition(const KRUSearchPosition&) const override { return nullptr; }
    bool isFormulaForSearchPosition(const KRUSearchPosition&) const override { return false; }

    KRUTextServices* services = nullptr;

protected:
    ~TextTestController() override = default;
};

TV_DEFINE_CLASS(TextTestController, Object)

/// A controller that answers both requests.
class AnsweringTextTestController : public TextTestController {
    TV_OBJECT(AnsweringTextTestController)
protected:
    ~AnsweringTextTestController() override = default;
};

TV_DEFINE_CLASS(AnsweringTextTestController, TextTestController)

[[maybe_unused]] const bool textTestControllerRegistered = [] {
    const Class& cls = AnsweringTextTestController::staticClass();
    cls.addMethod(Selector("setNeedsDisplay"), [](Object& self, const Arguments&) -> Ref<Object> {
        static_cast<TextTestController&>(self).calls.push_back(QStringLiteral("setNeedsDisplay"));
        return nullptr;
    });
    cls.addMethod(Selector("layoutAll:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        const auto* flags = arguments.empty() ? nullptr : objectCast<Number>(arguments.front().get());
        static_cast<TextTestController&>(self).calls.push_back(
            QStringLiteral("layoutAll: 0x%1").arg(flags ? flags->intValue() : -1, 0, 16));
        return nullptr;
    });
    return true;
}();

/// A document whose texts are the controllers given, each walked as one top-level text.
class TextTestDocument : public KRAppDocument, public KRUTextServices {
    TV_OBJECT(TextTestDocument)
public:
    KRUTextServices* textServices() const override { return const_cast<TextTestDocument*>(this); }
    std::vector<Ref<KRUSearchPosition>> allSearchPositionsForFlags(std::int32_t flags) override
    {
        askedFlags.push_back(flags);
        std::vector<Ref<KRUSearchPosition>> positions;
        for (const Ref<TextTestController>& controller : controllers)
            positions.push_back(KRUSearchPosition::searchPositionWithSearchServices(controller.get(), {0, 0}));
        return positions;
    }
    std::vector<Ref<TextTestController>> controllers;
    std::vector<std::int32_t> askedFlags;

protected:
    ~TextTestDocument() override = default;
};

TV_DEFINE_CLASS(TextTestDocument, KRAppDocument)

} // namespace

TEST(KRAppDocumentTest, AllTextIsRedrawnAndLaidOutThroughTheDocumentsTextServices)
{
    Ref<TextTestDocument> document = makeRef<TextTestDocument>();
    const Ref<TextTestController> first = makeRef<AnsweringTextTestController>();
    const Ref<TextTestController> mute = makeRef<TextTestController>();
    const Ref<TextTestController> second = makeRef<AnsweringTextTestController>();
    document->controllers = {first, mute, second};
    for (const auto& controller : document->controllers)
        controller->services = document.get();

    document->invalidateAllText();
    for (const auto& controller : {first, second})
        EXPECT_EQ(controller->calls, std::vector<QString>{QStringLiteral("setNeedsDisplay")});
    EXPECT_TRUE(mute->calls.empty());

    struct Case {
        bool background;
        const char* secondPass;
    };
    for (const Case c : {Case{true, "layoutAll: 0xf"}, Case{false, "layoutAll: 0x400f"}}) {
        SCOPED_TRACE(c.background ? "in the background" : "in the foreground");
        first->calls.clear();
        second->calls.clear();
        document->layoutAllTextWithBackgroundLayout(c.background);
        for (const auto& controller : {first, second})
            EXPECT_EQ(controller->calls, (std::vector<QString>{QStringLiteral("layoutAll: 0x5"), QString::fromUtf8(c.secondPass)}));
    }
    EXPECT_TRUE(mute->calls.empty());

    // A document without text services has nothing to walk.
    Ref<KRAppDocument> plain = KRAppDocument::create();
    plain->invalidateAllText();
    plain->layoutAllText();
}

TEST(KRAppDocumentTest, OneUploadRunsAtATimeAndPublishingIsDisabledMeanwhile)
{
    keelsontest::ScopedTestApplication application;
    const Class record("KRAppPellorPublishController", &Object::staticClass());
    record.setFactory([] { return Ref<Object>(makeRef<PellorTestPublishController>()); });
    Ref<PellorTestDelegate> delegate = makeRef<PellorTestDelegate>();
    application->setDelegate(delegate.get());
    Ref<MenuItem> publish = MenuItem::create(QStringLiteral("Share"), Selector("publishPellor:"));
    Ref<MenuItem> other = MenuItem::create(QStringLiteral("Print"), Selector("print:"));

    for (const bool isProtected : {false, true}) {
        SCOPED_TRACE(isProtected ? "protected" : "unprotected");
        pellorTestCalls().clear();
        Ref<KRAppDocument> document = KRAppDocument::create();
        if (isProtected)
            document->setPassphrase(QStringLiteral("pw"), QString());
        EXPECT_TRUE(document->validateUserInterfaceItem(publish.get()));
        EXPECT_FALSE(document->isUploadingDocument());

        document->publishPellor(nullptr);
        Object* running = document->publishController();
        ASSERT_TRUE(running);
        EXPECT_TRUE(document->isUploadingDocument());
        EXPECT_FALSE(document->validateUserInterfaceItem(publish.get()));
        EXPECT_TRUE(document->validateUserInterfaceItem(other.get()));
        document->publishPellor(nullptr);
        EXPECT_EQ(document->publishController(), running);
        document->abortUpload();
        EXPECT_EQ(pellorTestCalls(), (std::vector<QString>{QStringLiteral("initWithDocument:"),
            isProtected ? QStringLiteral("publishPasswordProtected") : QStringLiteral("publish"), QStringLiteral("abort")}));

        const int finishedBefore = delegate->finished;
        document->pellorPublishDidComplete();
        EXPECT_EQ(document->publishController(), nullptr);
        EXPECT_EQ(delegate->finished, finishedBefore + 1);
        EXPECT_TRUE(document->validateUserInterfaceItem(publish.get()));
    }
    application->setDelegate(nullptr);
}

TEST(KRAppDocumentTest, WarningsAreReviewedOnlyWhenThereAreSomeOrTheUserAlwaysWantsTo)
{
    keelsontest::ScopedTestApplication application;
    keelsontest::ScopedDefaults defaults({KRAppWarningSheetAlwaysReviewDefault});
    const Class review("KRAppWarningsReviewController", &Object::staticClass());
    review.setFactory([] { return Ref<Object>(makeRef<WarningsTestReview>()); });
    const auto answer = [](Object&, const Arguments&) -> Ref<Object> { return Number::fromBool(warningsTestRecord().toReport); };
    review.addMethod(Selector("+warningsToReportInErrors:"), answer);
    review.addMethod(Selector("+documentHasWarningsToReport:"), answer);
    const Class window("KRAppWarningsController", &Object::staticClass());
    const Ref<Object> windowController = makeRef<WarningsTestWindowController>();
    window.addMethod(Selector("+warningsController"), [windowController](Object&, const Arguments&) { return windowController; });

    struct Case {
        const char* name;
        bool toReport;
        bool alwaysReview;
        bool windowVisible;
        std::vector<QString> calls;
    };
    const Case cases[] = {
        {"nothing to report", false, false, false, {}},
        {"nothing, but always reviewed", false, true, false, {QStringLiteral("window reportWarnings")}},
        {"nothing, the window showing", false, false, true, {QStringLiteral("window reportWarnings")}},
        {"warnings to report", true, false, false,
            {QStringLiteral("window updateDocument"), QStringLiteral("review initWithDocument:")}},
    };
    const Ref<Array> errors = Array::make({KRAError::errorWithName(QStringLiteral("Font"), QStringLiteral("Missing"), 1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarningsTestRecord& record = warningsTestRecord();
        record.calls.clear();
        record.toReport = c.toReport;
        UserDefaults::standard().setBool(c.alwaysReview, KRAppWarningSheetAlwaysReviewDefault);
        if (c.windowVisible)
            record.window->orderFront(nullptr);
        else
            record.window->orderOut(nullptr);
        Ref<KRAppDocument> document = KRAppDocument::create();
        document->reviewWarningsWithNewErrors(errors.get());
        EXPECT_EQ(record.calls, c.calls);
        EXPECT_EQ(bool(document->warningsReviewController()), c.toReport);

        // A second review replaces the first; closing the document closes the review.
        record.calls.clear();
        document->reviewWarnings();
        if (c.toReport) {
            EXPECT_EQ(record.calls, (std::vector<QString>{QStringLiteral("window updateDocument"),
                QStringLiteral("review close"), QStringLiteral("review initWithDocument:")}));
            record.calls.clear();
            document->close();
            EXPECT_EQ(record.calls, std::vector<QString>{QStringLiteral("review close")});
            EXPECT_FALSE(document->warningsReviewController());
        }
    }
    warningsTestRecord().window->orderOut(nullptr);
}

TEST(KRAppDocumentTest, TheCurrentDocumentIsTheControllersOrTheFrontmostFrameDocument)
{
    keelsontest::ScopedTestApplication application;
    DocumentController& controller = DocumentController::shared();
    Ref<keelsontest::TestDocument> foreign = makeRef<keelsontest::TestDocument>();
    Ref<KRAppDocument> document = KRAppDocument::create();
    document->makeWindowControllers();
    controller.addDocument(foreign.get());
    controller.addDocument(document.get());

    controller.setCurrentDocument(document.get());
    EXPECT_EQ(KRAppDocument::currentDocument(), document.get());

    controller.setCurrentDocument(foreign.get());
    EXPECT_EQ(KRAppDocument::currentDocument(), nullptr);
    document->showWindows();
    EXPECT_EQ(KRAppDocument::currentDocument(), document.get());
    EXPECT_EQ(document->mainWindowController(), document->windowControllers().front().get());

    document->close();
    controller.removeDocument(foreign.get());
}

TEST(KRAppDocumentTest, SavesCallTheWriteAndFinishingHooksOnceWithTheWriteResult)
{
    struct Case {
        const char* name;
        bool singleFile;
        bool writeResult;
    };
    const Case cases[] = {
        {"folder package, written", false, true},
        {"folder package, write failed", false, false},
        {"single file, written", true, true},
        {"single file, write failed", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString destination = folder.filePath(QStringLiteral("Site.sites2"));
        const QString written = c.singleFile ? destination : QDir(destination).filePath(QStringLiteral("index.xml"));
        ASSERT_TRUE(appDocumentTestWrite(written, "old"));

        Ref<SaveRecordingDocument> document = makeRef<SaveRecordingDocument>();
        document->singleFile = c.singleFile;
        document->writeResult = c.writeResult;
        Ref<Error> error;
        EXPECT_EQ(document->writeSafelyToURL(destination, QStringLiteral("Sites"), SaveOperation::Save, &error),
            c.writeResult);

        ASSERT_EQ(document->calls.size(), 2u);
        const auto& write = document->calls[0];
        const auto& finish = document->calls[1];
        EXPECT_EQ(write.hook, QStringLiteral("write"));
        EXPECT_EQ(finish.hook, QStringLiteral("finish"));
        EXPECT_EQ(finish.result, c.writeResult);
        EXPECT_EQ(finish.context, document->writtenContext.get());
        EXPECT_EQ(finish.path, destination);
        EXPECT_TRUE(finish.finalPath.isEmpty());
        if (c.singleFile) {
            // Written into a private folder while the destination is named, then put in place
            // before the finishing hook runs.
            EXPECT_NE(write.path, destination);
            EXPECT_EQ(write.finalPath, destination);
            EXPECT_EQ(finish.atDestination, c.writeResult ? QByteArray("new") : QByteArray("old"));
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{QStringLiteral("Site.sites2")});
        } else {
            EXPECT_EQ(write.path, destination);
            EXPECT_TRUE(write.finalPath.isEmpty());
        }
        EXPECT_TRUE(document->finalPathURL().isEmpty());
        EXPECT_EQ(document->savePerformanceLog(), nullptr);
    }
}

TEST(KRAppDocumentTest, AWriteHookThatRaisesFailsTheSaveWithItsReason)
{
    for (const bool singleFile : {false, true}) {
        SCOPED_TRACE(singleFile ? "single file" : "folder package");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString destination = folder.filePath(QStringLiteral("Site.sites2"));
        const QString written = singleFile ? destination : QDir(destination).filePath(QStringLiteral("index.xml"));
        ASSERT_TRUE(appDocumentTestWrite(written, "old"));

        Ref<SaveRecordingDocument> document = makeRef<SaveRecordingDocument>();
        document->singleFile = singleFile;
        document->raise = true;
        Ref<Error> error;
        bool saved = true;
        EXPECT_NO_THROW(saved = document->writeSafelyToURL(destination, QStringLiteral("Sites"), SaveOperation::Save, &error));
        EXPECT_FALSE(saved);
        ASSERT_EQ(document->calls.size(), 2u);
        EXPECT_EQ(document->calls[1].hook, QStringLiteral("finish"));
        EXPECT_FALSE(document->calls[1].result);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), ErrorDomain::Toolkit);
        EXPECT_EQ(error->code(), ErrorCode::FileWriteUnknown);
        EXPECT_EQ(error->localizedFailureReason(), QStringLiteral("The disk went away"));
        EXPECT_EQ(appDocumentTestRead(written), QByteArray("old"));

        // The next save starts afresh: no context of the failed one is handed on.
        document->raise = false;
        document->calls.clear();
        document->writtenContext = nullptr;
        EXPECT_TRUE(document->writeSafelyToURL(destination, QStringLiteral("Sites"), SaveOperation::Save, nullptr));
        ASSERT_EQ(document->calls.size(), 2u);
        EXPECT_EQ(document->calls[1].context, nullptr);
    }
}

TEST(KRAppDocumentTest, AFolderThatCannotBeRenamedOverIsExchanged)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString destination = folder.filePath(QStringLiteral("Site.sites2"));
    const QString temporary = folder.filePath(QStringLiteral(".save/Site.sites2"));
    ASSERT_TRUE(appDocumentTestWrite(QDir(destination).filePath(QStringLiteral("old.xml")), "old"));
    ASSERT_TRUE(appDocumentTestWrite(QDir(temporary).filePath(QStringLiteral("index.xml")), "new"));

    // The rename alone refuses a folder that is not empty.
    Ref<Document> plain = Document::create();
    Ref<Error> plainError;
    EXPECT_FALSE(plain->finishWritingFileAtPath(destination, temporary, nullptr, QString(), false, &plainError));
    EXPECT_TRUE(plainError);

    Ref<KRAppDocument> document = KRAppDocument::create();
    const Ref<Dictionary> attributes = Dictionary::make({{FileAttributeKey::ExtensionHidden, Number::fromBool(true)}});
    Ref<Error> error;
    ASSERT_TRUE(document->finishWritingFileAtPath(destination, temporary, attributes.get(), QString(), false, &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(appDocumentTestRead(QDir(destination).filePath(QStringLiteral("index.xml"))), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(QDir(destination).filePath(QStringLiteral("old.xml"))));
    EXPECT_FALSE(QFileInfo::exists(temporary));
    document->setFileName(destination);
    EXPECT_TRUE(document->fileExtensionHidden());
}

TEST(KRAppDocumentTest, SavingAProtectedPackageWithAPreviewWarnsOncePerSave)
{
    for (const bool isProtected : {true, false}) {
        SCOPED_TRACE(isProtected ? "protected" : "unprotected");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString destination = folder.filePath(QStringLiteral("Site.sites2"));
        ASSERT_TRUE(appDocumentTestWrite(QDir(destination).filePath(QStringLiteral("Peekly/Preview.pdf")), "%PDF"));

        Ref<SaveRecordingDocument> document = makeRef<SaveRecordingDocument>();
        document->setFileName(destination);
        if (isProtected)
            document->setPassphrase(QStringLiteral("secret"), QString());
        EXPECT_TRUE(document->hasPeeklyPreview());
        for (int save = 1; save <= 2; ++save)
            ASSERT_TRUE(document->writeSafelyToURL(destination, QStringLiteral("Sites"), SaveOperation::Save, nullptr));

        const MutableArray& warnings = document->mutableWarningsArray();
        ASSERT_EQ(warnings.count(), isProtected ? 2u : 0u);
        for (const Ref<Object>& item : warnings) {
            auto* warning = objectCast<KRAError>(item.get());
            ASSERT_TRUE(warning);
            EXPECT_EQ(warning->name(), QStringLiteral("Document preview couldn’t be saved."));
            EXPECT_EQ(warning->description(), QStringLiteral("Previews aren’t included in password-protected documents."));
            EXPECT_EQ(warning->severity(), 1);
        }
    }
}

TEST(KRAppDocumentTest, PassphrasesProtectAndAreChecked)
{
    Ref<KRAppDocument> document = KRAppDocument::create();
    for (const char* candidate : {"", "secret", "anything"})
        EXPECT_FALSE(document->checkPassphrase(QString::fromUtf8(candidate))) << candidate;
    EXPECT_FALSE(document->isPassphraseProtected());
    EXPECT_FALSE(document->isDocumentEdited());

    document->setPassphrase(QStringLiteral("sécret"), QString(""));
    EXPECT_TRUE(document->isPassphraseProtected());
    EXPECT_TRUE(document->passphraseHint().isNull());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->checkPassphrase(QStringLiteral("sécret")));
    for (const char* wrong : {"", "secret", "Sécret", "sécret "})
        EXPECT_FALSE(document->checkPassphrase(QString::fromUtf8(wrong))) << wrong;

    document->setPassphrase(QStringLiteral("other"), QStringLiteral("h"));
    EXPECT_EQ(document->passphraseHint(), QStringLiteral("h"));
    EXPECT_FALSE(document->checkPassphrase(QStringLiteral("sécret")));
    EXPECT_TRUE(document->checkPassphrase(QStringLiteral("other")));

    // No passphrase removes the protection, as clearing it does.
    document->setPassphrase(QString(), QStringLiteral("h"));
    EXPECT_FALSE(document->isPassphraseProtected());
    EXPECT_FALSE(document->checkPassphrase(QStringLiteral("other")));

    document->setPassphrase(QStringLiteral("again"), QStringLiteral("h"));
    document->updateChangeCount(ChangeType::Cleared);
    document->clearPassphrase();
    EXPECT_FALSE(document->isPassphraseProtected());
    EXPECT_TRUE(document->passphraseHint().isNull());
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST(KRAppDocumentTest, AReadWhosePassphraseEntryWasCancelledFailsAsACancel)
{
    if (!KRAHasBeenInitialized())
        KRAInit();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Site.sites2"));
    {
        Ref<KRAppDocument> writer = KRAppDocument::create();
        writer->setPassphrase(QStringLiteral("right"), QStringLiteral("the usual"));
        Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(path, KRACurrentArchivedVersions,
            Ref<KREDataManager>::retain(writer->dataManager()), KRASaveAsType, KRADirectoryPackageType);
        Ref<String> root = String::make(QStringLiteral("root"));
        archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
        archiver->writeWithIndexFileName(QStringLiteral("index.xml"), false);
        archiver->finishArchivingWithFinalPath(path);
    }
    // The passphrase controller looks in the credential store first: never the user's.
    const Ref<CredentialStore> previousStore = CredentialStore::setDefaultStore(InMemoryCredentialStore::create());
    KRAArchivingConfiguration& configuration = KRAArchivingConfiguration::sharedConfiguration();
    const Class* previousController = configuration.passphraseControllerClass();
    configuration.setPassphraseControllerClass(&AppDocumentTestPassphraseController::staticClass());

    AppDocumentTestPassphraseController::answer() = QString();
    Ref<KRAppDocument> cancelled = KRAppDocument::create();
    Ref<Error> error;
    EXPECT_FALSE(cancelled->unarchiverForReadingPackage(path, QStringLiteral("index.xml"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), KRAppDocumentControllerErrorDomain);
    EXPECT_EQ(error->code(), KRAppUserCancelledDocumentPasswordEntryError);
    EXPECT_FALSE(cancelled->isPassphraseProtected());

    AppDocumentTestPassphraseController::answer() = QStringLiteral("right");
    Ref<KRAppDocument> opened = KRAppDocument::create();
    Ref<Error> none;
    Ref<KRAXMLUnarchiver> unarchiver = opened->unarchiverForReadingPackage(path, QStringLiteral("index.xml"), &none);
    ASSERT_TRUE(unarchiver);
    EXPECT_FALSE(none);
    EXPECT_TRUE(opened->isPassphraseProtected());
    EXPECT_EQ(opened->passphraseHint(), QStringLiteral("the usual"));
    EXPECT_TRUE(opened->checkPassphrase(QStringLiteral("right")));
    EXPECT_FALSE(opened->checkPassphrase(QStringLiteral("wrong")));
    xmlDocPtr index = unarchiver->indexXml();
    unarchiver = nullptr;
    xmlFreeDoc(index);

    // A package that is not there is an ordinary read error, not a cancel.
    Ref<Error> missing;
    EXPECT_FALSE(opened->unarchiverForReadingPackage(folder.filePath(QStringLiteral("None.sites2")),
        QStringLiteral("index.xml"), &missing));
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->domain(), KRAppDocumentControllerErrorDomain);

    AppDocumentTestPassphraseController::answer() = QString();
    configuration.setPassphraseControllerClass(previousController);
    CredentialStore::setDefaultStore(previousStore);
}

TEST(KRAppDocumentTest, RevertAsksAndTellsOfFailuresButACancelledPassphrase)
{
    keelsontest::ScopedTestApplication application;
    ScriptedPresenter presenter;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Ref<RevertingDocument> document = makeRef<RevertingDocument>();

    // Nothing to revert: no file, or no edits.
    document->ospreyRevertDocumentToSaved();
    document->setFileName(folder.filePath(QStringLiteral("Site.sites2")));
    document->setFileType(QStringLiteral("Sites"));
    document->ospreyRevertDocumentToSaved();
    EXPECT_TRUE(presenter.shownAlerts().empty());

    document->updateChangeCount(ChangeType::Done);
    presenter.answerNext(AlertReturn::Alternate);
    document->ospreyRevertDocumentToSaved();
    ASSERT_EQ(presenter.shownAlerts().size(), 1u);
    EXPECT_EQ(presenter.shownAlerts()[0].messageText,
        QStringLiteral("Do you want to revert to the most recently saved revision of the document “Site.sites2”?"));
    EXPECT_EQ(presenter.shownAlerts()[0].informativeText, QStringLiteral("Your current changes will be lost."));
    EXPECT_EQ(presenter.shownAlerts()[0].buttons, (QStringList{QStringLiteral("Revert"), QStringLiteral("Cancel")}));
    EXPECT_EQ(document->reads, 0);
    EXPECT_TRUE(document->isDocumentEdited());

    document->readError = Error::create(KRAppDocumentControllerErrorDomain, KRAppUserCancelledDocumentPasswordEntryError);
    presenter.answerNext(AlertReturn::Default);
    document->ospreyRevertDocumentToSaved();
    EXPECT_EQ(document->reads, 1);
    EXPECT_EQ(presenter.shownAlerts().size(), 2u);

    document->readError = Error::create(ErrorDomain::POSIX, 2,
        Dictionary::make({{ErrorKey::LocalizedFailureReason, String::make(QStringLiteral("The file is gone."))}}));
    presenter.answerNext(AlertReturn::Default);
    presenter.answerNext(AlertReturn::FirstButton);
    document->ospreyRevertDocumentToSaved();
    ASSERT_EQ(presenter.shownAlerts().size(), 4u);
    EXPECT_EQ(presenter.shownAlerts()[3].messageText,
        QStringLiteral("The document “Site.sites2” could not be reverted. The file is gone."));

    document->readError = nullptr;
    presenter.answerNext(AlertReturn::Default);
    document->ospreyRevertDocumentToSaved();
    EXPECT_EQ(document->reads, 3);
    EXPECT_FALSE(document->isDocumentEdited());

    // The error shown keeps the one given beneath it, or is the toolkit's read error.
    const Ref<Error> given = Error::create(ErrorDomain::POSIX, 13);
    const Ref<Error> wrapped = document->ospreyWillPresentRevertingError(given.get());
    EXPECT_EQ(wrapped->domain(), ErrorDomain::POSIX);
    EXPECT_EQ(wrapped->code(), 13);
    EXPECT_EQ(wrapped->userInfo()->objectForKey(ErrorKey::Underlying).get(), given.get());
    const Ref<Error> general = document->ospreyWillPresentRevertingError(nullptr);
    EXPECT_EQ(general->domain(), ErrorDomain::Toolkit);
    EXPECT_EQ(general->code(), ErrorCode::FileReadUnknown);
    EXPECT_EQ(general->localizedDescription(), QStringLiteral("The document “Site.sites2” could not be reverted. "));
}

TEST(KRAppDocumentTest, ImportedFileNamesTakeTheDocumentTypesExtensionOnlyWhenExtensionsShow)
{
    keelsontest::ScopedTestApplication application;
    const Ref<Array> previousTypes = DocumentController::shared().documentTypes();
    DocumentController::shared().setDocumentTypes(keelsontest::testDocumentTypes());
    const QString key = QStringLiteral("NSNavLastUserSetHideExtensionButtonState");
    keelsontest::ScopedDefaults defaults({key});
    struct Case {
        const char* name;
        int hideExtension; // -1: the default is absent
        const char* expected;
    };
    const Case cases[] = {
        {"default absent", -1, "Holiday Photos"},
        {"extensions hidden", 1, "Holiday Photos"},
        {"extensions shown", 0, "Holiday Photos.sites2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hideExtension < 0)
            UserDefaults::standard().removeObjectForKey(key);
        else
            UserDefaults::standard().setBool(c.hideExtension == 1, key);
        Ref<KRAppDocument> document = KRAppDocument::create();
        document->setFileType(QStringLiteral("Sites"));
        EXPECT_FALSE(document->displayNameSet());
        document->setDisplayNameForImportedFileName(QStringLiteral("/Users/ann/Holiday Photos.iweb"));
        EXPECT_TRUE(document->displayNameSet());
        EXPECT_EQ(document->displayName(), QString::fromUtf8(c.expected));
    }
    DocumentController::shared().setDocumentTypes(previousTypes);
}

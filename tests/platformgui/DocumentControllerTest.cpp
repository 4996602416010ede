#include "DocumentController.h"

#include "Document.h"
#include "OpenPanel.h"
#include "Presenter.h"

#include "Array.h"
#include "Dictionary.h"
#include "Error.h"
#include "Exception.h"
#include "String.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DocumentControllerTestDocument : public Document {
    TV_OBJECT(DocumentControllerTestDocument)
public:
    DocumentControllerTestDocument() = default;
    bool readFromFile(const QString& path, const QString&, Ref<Error>*) override { return !path.contains(QStringLiteral("bad")); }

protected:
    ~DocumentControllerTestDocument() override = default;
};
TV_DEFINE_CLASS(DocumentControllerTestDocument, Document)

[[maybe_unused]] const bool documentControllerTestFactory = [] {
    DocumentControllerTestDocument::staticClass().setFactory([] { return Ref<Object>(makeRef<DocumentControllerTestDocument>()); });
    return true;
}();

class DocumentControllerTestController : public DocumentController {
    TV_OBJECT(DocumentControllerTestController)
public:
    DocumentControllerTestController() = default;

protected:
    ~DocumentControllerTestController() override = default;
};
TV_DEFINE_CLASS(DocumentControllerTestController, DocumentController)

Ref<Dictionary> documentControllerTestType(const char* name, const char* role, QStringList extensions)
{
    return Dictionary::make({{"CFBundleTypeName", String::make(QString::fromLatin1(name))},
        {"CFBundleTypeRole", String::make(QString::fromLatin1(role))}, {"CFBundleTypeExtensions", Array::fromStrings(extensions)},
        {"NSDocumentClass", String::make(QStringLiteral("DocumentControllerTestDocument"))}});
}

class DocumentControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::standard().removeObjectForKey(QStringLiteral("NSRecentDocuments"));
        controller->setDocumentTypes(Array::make({documentControllerTestType("Viewer", "Viewer", {QStringLiteral("old")}),
            documentControllerTestType("Sites", "Editor", {QStringLiteral("sites2")}),
            documentControllerTestType("Hidden", "None", {QStringLiteral("hid")})}));
    }
    void TearDown() override { UserDefaults::standard().removeObjectForKey(QStringLiteral("NSRecentDocuments")); }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    Ref<DocumentControllerTestController> controller = makeRef<DocumentControllerTestController>();
};

TEST_F(DocumentControllerTest, TypesComeFromTheDocumentTypesByExtension)
{
    EXPECT_EQ(controller->readableTypes(), (QStringList {QStringLiteral("Viewer"), QStringLiteral("Sites")}));
    EXPECT_EQ(controller->defaultType(), QStringLiteral("Sites"));
    EXPECT_EQ(controller->documentClassNames(), QStringList {QStringLiteral("DocumentControllerTestDocument")});
    EXPECT_EQ(controller->typeForContentsOfURL(path(QStringLiteral("a.SITES2")), nullptr), QStringLiteral("Sites"));
    Ref<Error> error;
    EXPECT_TRUE(controller->typeForContentsOfURL(path(QStringLiteral("a.hid")), &error).isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), ErrorDomain::Toolkit);
}

TEST_F(DocumentControllerTest, OpeningAddsOnceNotesRecentFilesAndLeavesFailuresOut)
{
    const Ref<Document> first = controller->openDocumentWithContentsOfURL(path(QStringLiteral("a.sites2")), false, nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fileType(), QStringLiteral("Sites"));
    EXPECT_EQ(controller->openDocumentWithContentsOfURL(path(QStringLiteral("a.sites2")), false, nullptr).get(), first.get());
    EXPECT_EQ(controller->documents().size(), 1u);
    EXPECT_FALSE(controller->openDocumentWithContentsOfURL(path(QStringLiteral("bad.sites2")), false, nullptr));
    EXPECT_EQ(controller->documents().size(), 1u);

    for (int i = 0; i < 12; ++i)
        controller->noteNewRecentDocumentURL(path(QStringLiteral("r%1.sites2").arg(i)));
    controller->noteNewRecentDocumentURL(path(QStringLiteral("r5.sites2")));
    const QStringList recent = controller->recentDocumentURLs();
    ASSERT_EQ(recent.size(), DocumentController::MaximumRecentDocumentCount);
    EXPECT_EQ(recent.front(), path(QStringLiteral("r5.sites2")));
    EXPECT_EQ(recent.count(path(QStringLiteral("r5.sites2"))), 1);
    EXPECT_EQ(recent.at(1), path(QStringLiteral("r11.sites2")));
}

TEST_F(DocumentControllerTest, TheUserCancelledErrorIsNeverShownAndOthersAre)
{
    ScriptedPresenter presenter;
    EXPECT_FALSE(controller->presentError(Error::create(ErrorDomain::Toolkit, ErrorCode::UserCancelled).get()));
    EXPECT_TRUE(presenter.shownAlerts().empty());
    presenter.answerNext(1000);
    controller->presentError(Error::create(ErrorDomain::POSIX, 2,
        Dictionary::make({{ErrorKey::LocalizedDescription, String::make(QStringLiteral("No such file."))}})).get());
    ASSERT_EQ(presenter.shownAlerts().size(), 1u);
    EXPECT_EQ(presenter.shownAlerts().front().messageText, QStringLiteral("No such file."));
}

TEST_F(DocumentControllerTest, TheOpenPanelAnswersWhatTheUserChose)
{
    ScriptedPresenter presenter;
    presenter.chooseFilesNext({path(QStringLiteral("a.sites2")), path(QStringLiteral("b.sites2"))});
    presenter.chooseFilesNext({});
    EXPECT_EQ(controller->URLsFromRunningOpenPanel().size(), 2);
    EXPECT_TRUE(controller->URLsFromRunningOpenPanel().isEmpty());
    EXPECT_THROW(controller->URLsFromRunningOpenPanel(), Exception);
}

} // namespace

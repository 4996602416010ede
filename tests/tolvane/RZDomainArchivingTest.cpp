#include "RZDomain.h"

#include "RZAssetManager.h"
#include "RZDocumentArchiverDOM.h"
#include "RZDocumentController.h"
#include "RZDomainModel.h"
#include "RZDomainUnarchiverDOM.h"
#include "RZPageArchivingTestSetup.h"
#include "RZPageModel.h"
#include "RZSiteModel.h"

#include "KRAppDocumentController.h"


#include "KRAError.h"

#include "Alert.h"
#include "Array.h"
#include "BitmapImageRep.h"
#include "MutableArray.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Presenter.h"
#include "UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// The errors posted while opening.
class DomainOpenErrors {

public:
    DomainOpenErrors()
        : m_token(NotificationCenter::defaultCenter().addObserver(
              KRDocumentOpenErrorsNotification, nullptr, [this](Notification& note) {
                  if (const Ref<Array> errors = objectCast<Array>(Ref<Object>::retain(note.sender())))
                      for (std::size_t i = 0; i < errors->count(); ++i)
                          m_errors.push_back(objectCast<KRAError>(errors->objectAtIndex(i)));
              }))
    {
    }
    const std::vector<Ref<KRAError>>& errors() const { return m_errors; }

private:
    std::vector<Ref<KRAError>> m_errors;
    NotificationToken m_token;
};

/// Alerts answered at once, their messages recorded.
class DomainAlertPresenter : public Presenter {
public:
    int runAlert(Alert& alert) override
    {
        messages.append(alert.messageText());
        return alert.returnCodeForButtonIndex(0);
    }
    void presentAlertSheet(Alert& alert, Window&, std::function<void(int)> answer) override
    {
        answer(runAlert(alert));
    }
    QStringList messages;
};

class RZDomainArchivingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        archivetest::ensurePageArchiving();
        UserDefaults::standard().setString(QStringLiteral("0"), QStringLiteral("SaveCompressionLevel"));
        m_previousPresenter = Presenter::setCurrent(&presenter);
        document = RZDomain::create();
        document->createUntitledDocumentDefaults();
        site = RZSiteModel::createWithName(QStringLiteral("Site"));
        document->pDomainModel()->insertSite(site.get(), 0);
        site->insertNode(RZPageModel::createWithName(QStringLiteral("Home")).get(), 0);
        site->insertNode(RZPageModel::createWithName(QStringLiteral("About")).get(), 1);
    }
    void TearDown() override
    {
        for (const Ref<RZDomain>& open : { document, reopened })
            if (open)
                open->close();
        Presenter::setCurrent(m_previousPresenter);
        UserDefaults::standard().removeObjectForKey(QStringLiteral("SaveCompressionLevel"));
        UserDefaults::standard().removeObjectForKey(QStringLiteral("disableBackupOnUpgrade"));
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    testsupport::AssertionsAsInProgram assertions;
    archivetest::ScopedNavbarWidget navbar;
    DomainAlertPresenter presenter;
    QTemporaryDir folder;
    Ref<RZDomain> document;
    Ref<RZDomain> reopened;
    Ref<RZSiteModel> site;

private:
    Presenter* m_previousPresenter = nullptr;
};

/// The XML with what every save changes masked: the save count, the dates of the save and the
/// identifiers of those dates.
QString comparable(const QByteArray& xml)
{
    QString text = QString::fromUtf8(xml);
    text.replace(QRegularExpression(QStringLiteral("kr:val=\"\\d{4}-\\d\\d-\\d\\dT[^\"]*\"")), QStringLiteral("kr:val=\"date\""));
    text.replace(QRegularExpression(QStringLiteral("kra:ID=\"(Calendar)?Date-\\d+\"")), QStringLiteral("kra:ID=\"date\""));
    text.replace(QRegularExpression(QStringLiteral("(RZNumberOfTimesSavedProperty.*?kra:number=\")\\d+")), QStringLiteral("\\1N"));
    return text;
}

TEST_F(RZDomainArchivingTest, AReopenedDocumentSavedToANewPackageWritesTheSameXML)
{
    ASSERT_TRUE(document->writeSafelyToURL(path("A.sites2"), RZSiteDocumentType, SaveOperation::SaveAs, nullptr));
    EXPECT_TRUE(document->lastSaveSucceeded());
    document->setFileName(path("A.sites2"));

    reopened = RZDomain::create();
    ASSERT_TRUE(reopened->readFromFile(path("A.sites2"), RZSiteDocumentType));
    ASSERT_TRUE(reopened->pDomainModel());
    EXPECT_EQ(reopened->pDomainModel()->allPages().size(), 2u);
    reopened->setFileName(path("A.sites2"));
    ASSERT_TRUE(reopened->writeSafelyToURL(path("B.sites2"), RZSiteDocumentType, SaveOperation::SaveAs, nullptr));

    QStringList compared;
    QDirIterator files(path("A.sites2"), { QStringLiteral("*.xml") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString a = files.next();
        const QString relative = QDir(path("A.sites2")).relativeFilePath(a);
        SCOPED_TRACE(relative.toStdString());
        EXPECT_EQ(comparable(testsupport::fileContents(path("B.sites2") + QStringLiteral("/") + relative)).toStdString(),
                  comparable(testsupport::fileContents(a)).toStdString());
        compared.append(relative);
    }
    EXPECT_EQ(compared.size(), 3) << compared.join(u' ').toStdString();
}

TEST_F(RZDomainArchivingTest, SavingBeforeAPublishAnswersWhetherTheSaveSucceeded)
{
    // Without a file there is nothing to save over.
    EXPECT_FALSE(document->saveDocumentWhilePublishing());

    document->setFileName(path("Domain.sites2"));
    document->setFileType(RZSiteDocumentType);
    EXPECT_TRUE(document->saveDocumentWhilePublishing());
    EXPECT_TRUE(QFile::exists(path("Domain.sites2/index.xml")));

    EXPECT_TRUE(document->lastSaveSucceeded());
}

TEST_F(RZDomainArchivingTest, AnUnknownTypeGivesOneFatalErrorNamingTheFile)
{
    Ref<MutableArray> errors = MutableArray::make();
    EXPECT_FALSE(RZDomain::createUnarchiverForType(QStringLiteral("public.text"), path("X.txt"), errors.get()));
    ASSERT_EQ(errors->count(), 1u);
    const Ref<KRAError> error = objectCast<KRAError>(errors->objectAtIndex(0));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->severity(), 100);
    EXPECT_EQ(error->name(), QStringLiteral("Can\u2019t open \u201CX.txt.\u201D"));
    EXPECT_EQ(error->description(), QStringLiteral("Unknown file type."));

    DomainOpenErrors posted;
    RZDomainModel* before = document->pDomainModel();
    EXPECT_FALSE(document->readFromFile(path("X.txt"), QStringLiteral("public.text")));
    ASSERT_EQ(posted.errors().size(), 1u);
    EXPECT_EQ(posted.errors().front()->severity(), 100);
    EXPECT_EQ(document->pDomainModel(), before);
    for (const QString& type : { RZSiteDocumentType, RZFirstGenerationDocumentType, RZTemplateDocumentType })
        EXPECT_TRUE(RZDomain::createUnarchiverForType(type, path("X"), nullptr)) << type.toStdString();
}

TEST_F(RZDomainArchivingTest, AFailedRevertKeepsTheModelAndDataManagerAndTellsTheUser)
{
    RZDomainModel* model = document->pDomainModel();
    KREDataManager* manager = document->dataManager();
    EXPECT_FALSE(document->revertToSavedFromFile(path("Missing.sites2"), RZSiteDocumentType));
    EXPECT_EQ(document->pDomainModel(), model);
    EXPECT_EQ(document->dataManager(), manager);
    EXPECT_TRUE(presenter.messages.contains(QStringLiteral("Can\u2019t revert to the saved file.")));
}

TEST_F(RZDomainArchivingTest, AFailedBackupBeforeAnUpgradeStopsItAndLeavesTheFileAlone)
{
    const QString old = path("Domain.sites");
    QDir().mkpath(old);
    QFile index(old + QStringLiteral("/index.xml"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("first generation");
    index.close();

    QString backup;
    const auto failingCopy = [](const QString&, const QString& to) {
        QDir().mkpath(to); // a partial copy, then the failure
        return false;
    };
    EXPECT_FALSE(RZDomain::backUpFirstGenerationFile(old, &backup, failingCopy));
    EXPECT_TRUE(backup.isNull());
    EXPECT_FALSE(QFileInfo::exists(path("Domain Backup.sites")));
    EXPECT_EQ(testsupport::fileContents(old + QStringLiteral("/index.xml")), QByteArray("first generation"));
    EXPECT_EQ(presenter.messages.size(), 1);

    ASSERT_TRUE(RZDomain::backUpFirstGenerationFile(old, &backup));
    EXPECT_EQ(backup, path("Domain Backup.sites"));
    EXPECT_EQ(testsupport::fileContents(backup + QStringLiteral("/index.xml")), QByteArray("first generation"));

    UserDefaults::standard().setBool(true, QStringLiteral("disableBackupOnUpgrade"));
    QDir(backup).removeRecursively();
    ASSERT_TRUE(RZDomain::backUpFirstGenerationFile(old, &backup));
    EXPECT_TRUE(backup.isNull());
    EXPECT_FALSE(QFileInfo::exists(path("Domain Backup.sites")));
}

TEST(RZDomainThumbnailTest, PreviewsFitIn512AndTemplateThumbnailsArePackBitsTIFF)
{
    struct Case {
        Size page;
        Size preview;
    };
    for (const Case& c : { Case { { 1024, 768 }, { 512, 384 } }, Case { { 700, 2000 }, { 179, 512 } },
                           Case { { 512, 512 }, { 512, 512 } }, Case { { 100, 50 }, { 512, 256 } } }) {
        SCOPED_TRACE(testing::Message() << c.page.width << " x " << c.page.height);
        const Size size = RZDomain::peeklyThumbnailSizeForPageSize(c.page);
        EXPECT_EQ(size.width, c.preview.width);
        EXPECT_EQ(size.height, c.preview.height);
    }

    QImage rendering(300, 400, QImage::Format_ARGB32_Premultiplied);
    rendering.fill(Qt::white);
    const QByteArray tiff = RZDocumentArchiverDOM::templateThumbnailData(rendering);
    ASSERT_GE(tiff.size(), 8);
    const Ref<BitmapImageRep> read = BitmapImageRep::fromData(tiff);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixelsWide(), 94);
    EXPECT_EQ(read->pixelsHigh(), 120);
    // The first directory's compression tag (259) holds PackBits (32773).
    ASSERT_TRUE(tiff.startsWith("II"));
    const auto u16 = [&](qsizetype at) { return int(quint8(tiff[at])) | int(quint8(tiff[at + 1])) << 8; };
    const auto u32 = [&](qsizetype at) { return qsizetype(u16(at)) | qsizetype(u16(at + 2)) << 16; };
    const qsizetype directory = u32(4);
    int compression = 0;
    for (int entry = 0; entry < u16(directory); ++entry) {
        const qsizetype at = directory + 2 + entry * 12;
        if (u16(at) == 259)
            compression = u16(at + 8);
    }
    EXPECT_EQ(compression, 32773);
    EXPECT_TRUE(RZDocumentArchiverDOM::templateThumbnailData(QImage()).isEmpty());
}

} // namespace

TEST_F(RZDomainArchivingTest, OpeningReadsThePackagesAssetRecordSoAnUnreadableOneIsKnown)
{
    ASSERT_TRUE(document->writeSafelyToURL(path("A.sites2"), RZSiteDocumentType, SaveOperation::SaveAs, nullptr));
    testsupport::writeFile(QDir(path("A.sites2")).filePath(QStringLiteral("localAssets.plist")), "not an archive");

    reopened = RZDomain::create();
    ASSERT_TRUE(reopened->readFromFile(path("A.sites2"), RZSiteDocumentType));
    const auto* assets = dynamic_cast<RZAssetManager*>(reopened->assetManager());
    ASSERT_TRUE(assets);
    EXPECT_TRUE(assets->localAssetPlistReadFailed()) << "the next save must not take the package's files for strays";
    EXPECT_EQ(assets->documentPackagePath(), QFileInfo(path("A.sites2")).canonicalFilePath());
}

#include "RZPageModel.h"

#include "RZArchiveNamespaces.h"
#include "RZArchivingTestSetup.h"
#include "RZPageArchivingTestSetup.h"
#include "RZDomain.h"
#include "RZDomainModel.h"
#include "RZPageInfo.h"
#include "RZPageStyle.h"
#include "RZSiteModel.h"
#include "RZWidget.h"
#include "RZWidgetRegistry.h"

#include "KRAppDocumentController.h"

#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"

#include "KRDGraphicStyle.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRAError.h"
#include "KRArchivingUtils.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLBundleArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataArchiver.h"
#include "KREDataManager.h"

#include "Array.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "String.h"
#include "UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

/// Packages are written uncompressed while the test runs, so that it can read and change them.
class UncompressedSaves {
public:
    UncompressedSaves() { UserDefaults::standard().setString(QStringLiteral("0"), key()); }
    ~UncompressedSaves() { UserDefaults::standard().removeObjectForKey(key()); }
    static QString key() { return QStringLiteral("SaveCompressionLevel"); }
};

/// A site document holding one site.
struct SiteDocument {
    SiteDocument()
    {
        archivetest::ensurePageArchiving();
        document = RZDomain::create();
        document->createUntitledDocumentDefaults();
    }
    ~SiteDocument() { document->close(); }
    RZDomainModel& model() const { return *document->pDomainModel(); }
    void add(RZSiteModel& site) const { model().insertSite(&site, std::uint32_t(model().sites().size())); }

    Ref<RZDomain> document;
};

/// Writes the site as the index of a folder package, its pages' own files below it; answers the
/// files written.
QStringList writeSite(RZSiteModel& site, const QString& package, KREDataManager* manager,
    const QString& flag = QString())
{
    QDir().mkpath(package);
    Ref<KRAXMLBundleArchiver> archiver = KRAXMLBundleArchiver::create(package, KRACurrentArchivedVersions,
        Ref<KREDataManager>::retain(manager), KRASaveAsType);
    if (!flag.isEmpty())
        archiver->setMetadata(Number::fromBool(true), flag);
    archiver->encodeObjectAsRootNodeNamed(&site, "site", RZNamespace());
    archiver->writeWithIndexFileName(QStringLiteral("index.xml"), false);
    archiver->finishArchivingWithFinalPath(package);
    return archiver->filesWritten();
}

/// The site read back from a package's index, through a reader kept for the pages' later loads.
struct SiteRead {
    SiteRead(const QString& package, KREDataManager* manager)
    {
        unarchiver = KRAXMLUnarchiver::createFromPath(package, QStringLiteral("index.xml"),
            Ref<KREDataManager>::retain(manager));
        EXPECT_TRUE(unarchiver);
        if (unarchiver)
            site = objectCast<RZSiteModel>(unarchiver->createObjectOfClass(&RZSiteModel::staticClass(), unarchiver->rootNode()));
    }
    ~SiteRead()
    {
        const xmlDocPtr index = unarchiver ? unarchiver->indexXml() : nullptr;
        site = nullptr;
        unarchiver = nullptr;
        if (index)
            xmlFreeDoc(index);
    }
    RZPageModel* page() const
    {
        if (!site || site->allPages().empty())
            return nullptr;
        return site->allPages().front()->asPageModel();
    }

    Ref<KRAXMLUnarchiver> unarchiver;
    Ref<RZSiteModel> site;
};

/// The page's own file in the package, or an empty string.
QString ownFileOf(const QString& package)
{
    QDirIterator files(package, {QStringLiteral("site-page-*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to)
{
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

/// A page of a site in a document, written into a package.
class RZPageModelArchivingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        site = RZSiteModel::createWithName(QStringLiteral("S"));
        source.add(*site);
        page = RZPageModel::createWithName(QStringLiteral("Home"));
        site->insertNode(page.get(), 0);
        package = folder.filePath(QStringLiteral("Doc.sites2"));
    }
    KREDataManager* manager() const { return source.document->dataManager(); }

    // A page that joins a document makes its missing tagged drawables, some of which ask for
    // default styles the page's stylesheet does not make yet: those reports go to the log.
    testsupport::AssertionsAsInProgram assertions;
    UncompressedSaves uncompressed;
    archivetest::ScopedNavbarWidget navbar;
    SiteDocument source;
    Ref<RZSiteModel> site;
    Ref<RZPageModel> page;
    QTemporaryDir folder;
    QString package;
};

} // namespace

TEST_F(RZPageModelArchivingTest, AnUnchangedPageReadFromItsOwnFileIsNotWrittenAgainAndStaysUnloaded)
{
    writeSite(*site, package, manager());
    const QString file = ownFileOf(package);
    ASSERT_FALSE(file.isEmpty());
    const QByteArray index = testsupport::fileContents(package + QStringLiteral("/index.xml"));
    // The index holds only the page's node; its contents are in its own file.
    EXPECT_FALSE(index.contains("stylesheet"));
    EXPECT_TRUE(testsupport::fileContents(file).contains("kr:stylesheet"));

    SiteRead read(package, manager());
    RZPageModel* readPage = read.page();
    ASSERT_TRUE(readPage);
    EXPECT_FALSE(readPage->isLoaded());
    EXPECT_TRUE(readPage->wasArchivedToSeparateFile());

    const QStringList written = writeSite(*read.site, package, manager());
    EXPECT_FALSE(readPage->isLoaded());
    for (const QString& path : written)
        EXPECT_FALSE(path.contains(QLatin1String("site-page-"))) << path.toStdString();
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(RZPageModelArchivingTest, AChangedPageIsReadBackFromItsOwnFile)
{
    page->setMetadataString(QStringLiteral("Home.html"), RZMetadataPublishedPathComponentKey);
    const QString styleIdentifier = page->pageStyle()->identifier();
    writeSite(*site, package, manager());

    SiteDocument target;
    SiteRead read(package, manager());
    ASSERT_TRUE(read.page());
    target.add(*read.site);
    RZPageModel& readPage = *read.page();
    ASSERT_TRUE(readPage.stylesheet());
    EXPECT_TRUE(readPage.isLoaded());
    ASSERT_TRUE(readPage.pageStyle());
    EXPECT_EQ(readPage.pageStyle()->identifier(), styleIdentifier);
    EXPECT_EQ(readPage.pageStyle()->stylesheet(), readPage.stylesheet());
    EXPECT_FALSE(readPage.isUnarchiving());
    EXPECT_FALSE(readPage.nonpersistentMetadataForKey(RZUpgradeVersionKey));
    EXPECT_FALSE(readPage.isDirty());
    EXPECT_TRUE(readPage.didFinishLateInitialization());
}

TEST_F(RZPageModelArchivingTest, PasteboardAndTemplateWritesCarryTheContentsInline)
{
    writeSite(*site, package, manager(), QStringLiteral("RZForStationery"));
    const QByteArray index = testsupport::fileContents(package + QStringLiteral("/index.xml"));
    EXPECT_TRUE(index.contains("kr:stylesheet"));
    EXPECT_TRUE(index.contains("rz:page-info"));
    EXPECT_FALSE(index.contains("MDAchivedToSeparateFile"));
    EXPECT_TRUE(ownFileOf(package).isEmpty());
    EXPECT_FALSE(page->metadataForKey(RZMetadataAchivedToSeparateFileKey));
}

TEST_F(RZPageModelArchivingTest, APageOfAnOlderDocumentCountsAsChangedAndGoesToItsOwnFileAtTheNextSave)
{
    // An older document kept every page inline in the index.
    writeSite(*site, package, manager(), QStringLiteral("RZForStationery"));
    const QString indexPath = package + QStringLiteral("/index.xml");
    testsupport::writeFile(indexPath, replaced(testsupport::fileContents(indexPath), "92008102400", "62005100000"));

    SiteDocument target;
    SiteRead read(package, manager());
    ASSERT_TRUE(read.page());
    target.add(*read.site);
    RZPageModel& readPage = *read.page();
    ASSERT_TRUE(readPage.isLoaded());
    const auto upgrade = objectCast<Number>(readPage.nonpersistentMetadataForKey(RZUpgradeVersionKey));
    ASSERT_TRUE(upgrade);
    EXPECT_EQ(upgrade->unsignedLongLongValue(), 62005100000ULL);
    EXPECT_TRUE(readPage.isDirty());

    const QString next = folder.filePath(QStringLiteral("Next.sites2"));
    writeSite(*read.site, next, manager());
    EXPECT_FALSE(ownFileOf(next).isEmpty());
    EXPECT_FALSE(readPage.isDirty());
    EXPECT_TRUE(readPage.wasArchivedToSeparateFile());
}

TEST_F(RZPageModelArchivingTest, AFailedReadKeepsThePageAndLeavesItsFileAloneUntilThePageChanges)
{
    writeSite(*site, package, manager());
    const QString indexPath = package + QStringLiteral("/index.xml");
    // As a page of an older document, the page counts as changed from its read on; its file
    // lacks the stylesheet, so the read stops early.
    testsupport::writeFile(indexPath, replaced(testsupport::fileContents(indexPath), "92008102400", "62005100000"));
    const QString file = ownFileOf(package);
    const QByteArray damaged = replaced(testsupport::fileContents(file), "kr:stylesheet", "kr:stylesheep");
    testsupport::writeFile(file, damaged);

    SiteDocument target;
    SiteRead read(package, manager());
    ASSERT_TRUE(read.page());
    target.add(*read.site);
    RZPageModel& readPage = *read.page();

    QStringList announced;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(KRDocumentOpenErrorsNotification, nullptr,
        [&](Notification& notification) {
            if (auto* errors = objectCast<Array>(notification.sender())) {
                for (const Ref<Object>& error : *errors) {
                    if (auto* one = objectCast<KRAError>(error.get()))
                        announced.append(one->description());
                }
            }
        });
    ASSERT_TRUE(readPage.stylesheet());
    EXPECT_TRUE(readPage.pageStyle());
    EXPECT_TRUE(readPage.drawableStorage());
    EXPECT_TRUE(announced.join(u'\n').contains(QLatin1String("Missing Stylesheet element in page")))
        << announced.join(u'\n').toStdString();
    ASSERT_TRUE(readPage.isDirty());
    EXPECT_TRUE(readPage.pReadFailureProtectsOwnFile());

    writeSite(*read.site, package, manager());
    EXPECT_EQ(testsupport::fileContents(file), damaged);

    // Once the user changes the page, what they see is what is saved.
    readPage.setEditVersion(readPage.editVersion() + 1);
    writeSite(*read.site, package, manager());
    EXPECT_TRUE(testsupport::fileContents(file).contains("kr:stylesheet"));
    EXPECT_FALSE(readPage.pReadFailureProtectsOwnFile());
}

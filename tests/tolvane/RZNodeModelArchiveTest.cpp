#include "RZNodeModel.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiveTestSupport.h"
#include "RZArchiverNodePath.h"
#include "RZArchivingTestSetup.h"
#include "RZNodeTestSupport.h"

#include "KRAArchivingConfiguration.h"
#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"
#include "KRAXMLAttributes.h"
#include "KREDataManager.h"
#include "KRAppArchivingSetup.h"
#include "KRWPArchivingAdditions.h"

#include "Date.h"
#include "Exception.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "String.h"

#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

using nodetest::TestDocumentModel;
using nodetest::TestNode;

namespace {

void ensureArchiving()
{
    static const bool done = [] {
        archivetest::ensureSiteArchiving();
        TestNode::installFactory();
        return true;
    }();
    Q_UNUSED(done);
}

/// The node written as the root of an archive, as text.
QByteArray archiveNode(RZNodeModel& node)
{
    ensureArchiving();
    return archivetest::archiveAsRoot(node, "test-node", false);
}

/// Reads the root element of the text as a test node.
class NodeReader {
public:
    Ref<TestNode> read(const QByteArray& text)
    {
        ensureArchiving();
        KRAXMLUnarchiver* unarchiver = m_text.open(text);
        if (!unarchiver)
            return nullptr;
        return objectCast<TestNode>(unarchiver->createObjectOfClass(&TestNode::staticClass(), unarchiver->rootNode()));
    }

private:
    archivetest::TextUnarchiver m_text;
};

/// A node element in the program's namespace with the given metadata entries (already XML).
QByteArray nodeDocument(const QByteArray& metadataEntries)
{
    QByteArray text = QByteArray("<?xml version=\"1.0\"?>\n<rz:test-node xmlns:rz=\"") + RZNamespaceURI
        + "\" xmlns:kr=\"" + KeyrackNamespaceURI + "\" xmlns:kra=\"" + KRANamespaceURI
        + "\" rz:version=\"92008102400\" kra:ID=\"TestNode-0\" kr:name=\"Read\">";
    if (!metadataEntries.isNull())
        text += "<rz:metadata>" + metadataEntries + "</rz:metadata>";
    return text + "</rz:test-node>";
}

Ref<Date> localDate(int year, int month, int day)
{
    const QDateTime moment(QDate(year, month, day), QTime(12, 0), Qt::LocalTime);
    return Date::fromQDateTime(moment);
}

} // namespace

TEST(RZNodeModelArchiveTest, FileNameStemsOfTitles)
{
    Ref<TestNode> page = TestNode::page(QStringLiteral("P"));
    const struct {
        const char* title;
        const char* stem;
    } cases[] = {
        {"  My  Page  ", "My_Page"},
        {".profile", "_profile"},
        {"~home", "_home"},
        {"a--b---c", "a-b-c"},
        {"What? #1 / 100%", "What_1___100"},
        {"a:b<c>d*e|f", "a_b_c_d_e_f"},
        {"", "file"},
        {"'", "file"},
        {"It's\tmine", "Itsmine"},
        {"line\xe2\x80\xa8" "break", "linebreak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(page->filenameFromPageTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.stem));
    }
}

TEST(RZNodeModelArchiveTest, LongTitlesAreCutTo240BytesBeforeTheExtension)
{
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    Ref<TestNode> page = TestNode::page(QString(150, QChar(0x00E9))); // 300 bytes of UTF-8
    site->append(page);
    const QString stem = page->filenameFromPageTitle(page->name());
    EXPECT_LE(stem.toUtf8().size(), 240);
    EXPECT_EQ(stem, QString(120, QChar(0x00E9)));
    EXPECT_EQ(page->publishedSubpath(), stem + QStringLiteral(".html"));

    // A character outside the basic plane is cut whole, never half of its pair.
    const QString astral = QString::fromUcs4(U"\U0001F600");
    const QString cut = page->filenameFromPageTitle(QString(70, QChar(u'x')) + astral.repeated(60));
    EXPECT_LE(cut.toUtf8().size(), 240);
    EXPECT_FALSE(cut.back().isHighSurrogate());
}

TEST(RZNodeModelArchiveTest, SiblingComponentsAreMadeUniqueIgnoringCase)
{
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    const QStringList names{"Home", "home", "HOME", "About Me"};
    for (const QString& name : names)
        site->append(TestNode::page(name));
    Ref<TestNode> blogA = TestNode::folder(QStringLiteral("Blog"));
    Ref<TestNode> blogB = TestNode::folder(QStringLiteral("Blog"));
    site->append(blogA);
    site->append(blogB);
    QStringList components;
    for (const Ref<RZNodeModel>& child : site->childrenEnumerator())
        components.append(child->publishedSubpath());
    EXPECT_EQ(components,
        (QStringList{"Home.html", "home_1.html", "HOME_2.html", "About_Me.html", "Blog", "Blog_1"}));
    // Asking again answers the stored component.
    EXPECT_EQ(site->childrenEnumerator().at(1)->publishedSubpath(), QStringLiteral("home_1.html"));
    EXPECT_EQ(site->childrenEnumerator().at(1)->publishedPathComponentForNodeName(QStringLiteral("About Me")),
        QStringLiteral("About_Me_1.html"));
}

TEST(RZNodeModelArchiveTest, BlogEntriesArePublishedUnderTheirDate)
{
    Ref<TestDocumentModel> domain = TestDocumentModel::make();
    Ref<TestNode> site = TestNode::site(QStringLiteral("My Site"));
    Ref<TestNode> blog = TestNode::blog(QStringLiteral("Blog"));
    Ref<TestNode> entry = TestNode::page(QStringLiteral("Hello"));
    domain->append(site);
    site->append(blog);
    blog->addEntry(entry);
    entry->setPostedDate(localDate(2008, 3, 7));
    EXPECT_EQ(entry->publishedSubpath(), QStringLiteral("2008/3/7_Hello.html"));
    EXPECT_EQ(entry->publishedPathComponents(),
        (QStringList{"My_Site", "Blog", "2008", "3", "7_Hello.html"}));
    EXPECT_EQ(entry->publishedPath(), QStringLiteral("My_Site/Blog/2008/3/7_Hello.html"));
    EXPECT_EQ(domain->publishedSubpath(), QString(""));

    // A new date moves the entry to the new folders.
    entry->setPostedDate(localDate(2009, 11, 21));
    EXPECT_EQ(entry->publishedSubpath(), QStringLiteral("2009/11/21_Hello.html"));
}

TEST(RZNodeModelArchiveTest, AnEntryOfAThemeDocumentIsAlwaysEntryHtml)
{
    Ref<TestDocumentModel> theme = TestDocumentModel::make(true);
    Ref<TestNode> blog = TestNode::blog(QStringLiteral("Blog"));
    Ref<TestNode> entry = TestNode::page(QStringLiteral("Hello"));
    theme->append(blog);
    blog->addEntry(entry);
    EXPECT_TRUE(entry->isContainedInThemeDocument());
    EXPECT_EQ(entry->publishedSubpath(), QStringLiteral("Entry.html"));
}

TEST(RZNodeModelArchiveTest, StoredComponentsThatCouldLeaveTheSiteFolderAreRecomputed)
{
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    Ref<TestNode> page = TestNode::page(QStringLiteral("About Me"));
    site->append(page);
    const struct {
        const char* stored;
        const char* answer;
    } cases[] = {
        {"About_Me.html", "About_Me.html"},
        {"Kept_Old_Name.html", "Kept_Old_Name.html"},
        {"About Me.html", "About_Me.html"},
        {"it's.html", "About_Me.html"},
        {"../../escape.html", "About_Me.html"},
        {"sub/page.html", "About_Me.html"},
        {"/etc/passwd", "About_Me.html"},
        {"..\\up.html", "About_Me.html"},
        {"..", "About_Me.html"},
        {"tab\there.html", "About_Me.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        page->setMetadataString(QString::fromUtf8(c.stored), RZMetadataPublishedPathComponentKey);
        EXPECT_EQ(page->publishedSubpath(), QString::fromUtf8(c.answer));
        EXPECT_EQ(page->metadataStringForKey(RZMetadataPublishedPathComponentKey), QString::fromUtf8(c.answer));
    }

    // The date folders of a blog entry are its own, but they must not climb either.
    Ref<TestNode> blog = TestNode::blog(QStringLiteral("Blog"));
    Ref<TestNode> entry = TestNode::page(QStringLiteral("Hello"));
    site->append(blog);
    blog->addEntry(entry);
    entry->setMetadata(localDate(2008, 3, 7), RZMetadataPostedDateKey);
    entry->setMetadataString(QStringLiteral("2007/1/2_Hello.html"), RZMetadataPublishedPathComponentKey);
    EXPECT_EQ(entry->publishedSubpath(), QStringLiteral("2007/1/2_Hello.html"));
    entry->setMetadataString(QStringLiteral("2008/../../../x.html"), RZMetadataPublishedPathComponentKey);
    EXPECT_EQ(entry->publishedSubpath(), QStringLiteral("2008/3/7_Hello.html"));
}

TEST(RZNodeModelArchiveTest, SettingTheComponentPostsOnlyAChange)
{
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    Ref<TestNode> page = TestNode::page(QStringLiteral("A"));
    site->append(page);
    int posts = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(RZNodeModelAttributeChangedNotification,
        page.get(), [&posts](Notification& notification) {
            if (notification.userInfo() && notification.userInfo()->containsKey(RZMetadataPublishedPathComponentKey))
                ++posts;
        });
    EXPECT_EQ(page->publishedSubpath(), QStringLiteral("A.html"));
    EXPECT_EQ(page->publishedSubpath(), QStringLiteral("A.html"));
    EXPECT_EQ(posts, 1);
}

TEST(RZNodeModelArchiveTest, FirstGenerationComponents)
{
    Ref<TestNode> site = TestNode::site(QStringLiteral("Site"));
    Ref<TestNode> plain = TestNode::page(QStringLiteral("Home"));
    Ref<TestNode> accented = TestNode::page(QStringLiteral("Café"));
    site->append(plain);
    site->append(accented);
    EXPECT_EQ(plain->quiverStylePathComponent(), QStringLiteral("Home.html"));
    EXPECT_EQ(accented->quiverStylePathComponent(), accented->GUID() + QStringLiteral(".html"));
    EXPECT_EQ(site->quiverStylePathComponent(), QStringLiteral("Site"));
    Ref<TestNode> longSite = TestNode::site(QString(300, QChar(u'a')));
    EXPECT_TRUE(longSite->quiverStylePathComponent().isNull());
}

TEST(RZNodeModelArchiveTest, FirstGenerationTemplateNamesBecomeThemeAndTemplate)
{
    const struct {
        const char* filename;
        bool inBlog;
        const char* theme;
        const char* templateFile;
    } cases[] = {
        {"Gazette - About Me page", false, "Gazette", "About Me.webtemplate"},
        {"Night Life Blank", false, "Night Life", "Blank.webtemplate"},
        {"Modern Custom", false, "Modern", "Custom"},
        {"Travel Photos", true, "Travel", "Blog.webtemplate"},
        {"Travel Podcast", true, "Travel", "Podcast.webtemplate"},
        {"Unknown Theme Blog", false, nullptr, "Unknown Theme Blog"},
        {"White", false, nullptr, "White"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filename);
        Ref<TestNode> blog = TestNode::blog(QStringLiteral("Blog"));
        Ref<TestNode> page = TestNode::page(QStringLiteral("Page"));
        if (c.inBlog)
            blog->append(page);
        page->setTemplateFilename(QString::fromUtf8(c.filename));
        page->upgradeToHarrierFrom1xTemplateForThemeSwitch();
        EXPECT_EQ(page->templateThemeName(), c.theme ? QString::fromUtf8(c.theme) : QString());
        EXPECT_EQ(page->templateFilename(), QString::fromUtf8(c.templateFile));
        if (c.theme) {
            EXPECT_EQ(page->metadataStringForKey(RZMetadataTemplateFilenameIn1xBeforeUpgradeKey),
                QString::fromUtf8(c.filename));
        }
    }
}

TEST(RZNodeModelArchiveTest, ANodeRoundTripsItsNameGUIDMetadataAndVersion)
{
    Ref<TestNode> node = TestNode::site(QStringLiteral("Tom & Jerry"));
    node->setEditVersion(12);
    node->setMetadataString(QStringLiteral("About_Me"), RZMetadataPublishedPathComponentKey);
    node->setMetadataBool(false, RZMetadataIsInNavigator);
    node->setMetadata(Date::make(250000000.0), RZMetadataPostedDateKey);
    node->setMetadataString(QStringLiteral("gone"), QStringLiteral("MDUpdatedDate"));
    node->setNonpersistentMetadata(str(QStringLiteral("transient")), QStringLiteral("Cache"));

    const QByteArray text = archiveNode(*node);
    EXPECT_FALSE(text.contains("MDUpdatedDate")) << text.toStdString();
    EXPECT_FALSE(text.contains("transient"));
    NodeReader reader;
    Ref<TestNode> read = reader.read(text);
    ASSERT_TRUE(read) << text.toStdString();
    EXPECT_EQ(read->name(), node->name());
    EXPECT_EQ(read->GUID(), node->GUID());
    EXPECT_EQ(read->editVersion(), 12u);
    EXPECT_TRUE(read->metadata().isEqual(&node->metadata())) << read->metadata().description().toStdString();
    EXPECT_EQ(read->countOfNonpersistentMetadataItems(), 0u);
    EXPECT_FALSE(read->didFinishLateInitialization());
}

TEST(RZNodeModelArchiveTest, AnElementWithoutMetadataReadsEmptyAtVersionOne)
{
    NodeReader reader;
    Ref<TestNode> read = reader.read(nodeDocument(QByteArray()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name(), QStringLiteral("Read"));
    EXPECT_EQ(read->countOfMetadataItems(), 0u);
    EXPECT_EQ(read->editVersion(), 1u);
}

TEST(RZNodeModelArchiveTest, NodesReadWithoutAGUIDGetTheirOwnPlaceInThePackage)
{
    NodeReader reader;
    Ref<TestNode> first = reader.read(nodeDocument(QByteArray()));
    Ref<TestNode> second = reader.read(nodeDocument(QByteArray()));
    ASSERT_TRUE(first && second);
    const QString path = first->pathRelativeToParent();
    EXPECT_NE(path, second->pathRelativeToParent());
    EXPECT_EQ(first->pathRelativeToParent(), path) << "asked again, the place stays";
    EXPECT_TRUE(nodetest::isUUIDText(first->GUID()));
}

TEST(RZNodeModelArchiveTest, AGUIDThatIsNoUUIDIsReplacedWhenRead)
{
    const struct {
        const char* stored;
        bool kept;
    } cases[] = {
        {"../../x", false},
        {"", false},
        {"3F2504E0-4F89-11D3-9A0C-0305E82C3301/..", false},
        {"3F2504E0-4F89-11D3-9A0C-0305E82C330G", false},
        {"3F2504E0-4F89-11D3-9A0C-0305E82C3301", true},
        {"3f2504e0-4f89-11d3-9a0c-0305e82c3301", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ScopedLogLevel level(10);
        testsupport::CapturedLog log;
        NodeReader reader;
        Ref<TestNode> read = reader.read(nodeDocument(
            QByteArray("<rz:MDUUID><rz:string kra:string=\"") + c.stored + "\"/></rz:MDUUID>"));
        ASSERT_TRUE(read);
        EXPECT_TRUE(nodetest::isUUIDText(read->GUID())) << read->GUID().toStdString();
        EXPECT_EQ(read->GUID() == QString::fromUtf8(c.stored), c.kept);
        EXPECT_FALSE(read->pathRelativeToParent().contains(QLatin1String("..")));
        EXPECT_EQ(log.messages().join(u'\n').contains(QLatin1String("invalid node GUID")), !c.kept);
    }
}

TEST(RZNodeModelArchiveTest, PackagePathsJoinElementNamesAndGUIDs)
{
    ensureArchiving();
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    Ref<TestNode> page = TestNode::page(QStringLiteral("P"));
    site->append(page);
    EXPECT_EQ(page->pathRelativeToParent(), QStringLiteral("test-node-") + page->GUID());
    EXPECT_EQ(page->pathRelativeToBundle(), site->pathRelativeToParent() + u'/' + page->pathRelativeToParent());
    const QString rel = page->pathRelativeToParent();
    EXPECT_EQ(page->childDocumentFileName(QStringLiteral("domain-G0/site-G1")),
        QStringLiteral("domain-G0/site-G1/") + rel + u'/' + rel + QStringLiteral(".xml"));
}

namespace {

/// A folder package being written, with the node path of a page directly in a site.
struct PackageWrite {
    PackageWrite()
    {
        ensureArchiving();
        manager = KREDataManager::create();
        archiver = KRAXMLArchiver::create(folder.filePath(QStringLiteral("Domain.sites2")), KRACurrentArchivedVersions,
            manager, KRASaveAsType, KRADirectoryPackageType);
        pushNodePathSegment(*archiver, QStringLiteral("domain-G0"));
        pushNodePathSegment(*archiver, QStringLiteral("site-G1"));
    }
    QString packagePath() const { return archiver->outputPath(); }

    QTemporaryDir folder;
    Ref<KREDataManager> manager;
    Ref<KRAXMLArchiver> archiver;
};

} // namespace

TEST(RZNodeModelArchiveTest, APageIsWrittenToAChildDocumentBelowTheNodePath)
{
    PackageWrite write;
    Ref<TestNode> page = TestNode::page(QStringLiteral("Home"));
    page->setMetadataString(QStringLiteral("Home.html"), RZMetadataPublishedPathComponentKey);
    page->createXMLArchiverAndEncodeChild(page.get(), *write.archiver, nullptr);

    const QString rel = page->pathRelativeToParent();
    const QString relative = QStringLiteral("domain-G0/site-G1/") + rel + u'/' + rel + QStringLiteral(".xml");
    const QStringList written = write.archiver->filesWritten();
    EXPECT_TRUE(std::any_of(written.begin(), written.end(),
        [&](const QString& path) { return path.startsWith(relative); }))
        << written.join(u' ').toStdString();

    // Read it back the way the container does, through the node path.
    Ref<KRAXMLUnarchiver> parent = KRAXMLUnarchiver::createFromPath(write.packagePath(), relative, write.manager);
    ASSERT_TRUE(parent);
    Ref<KRAXMLUnarchiver> child = page->createChildXMLUnarchiverFrom(*parent, QStringLiteral("domain-G0/site-G1"), 0);
    ASSERT_TRUE(child);
    // Whoever reads through an unarchiver made from a path frees its index when done; each of
    // the two read its own file, so each has an index of its own.
    struct IndexRelease {
        Ref<KRAXMLUnarchiver> parent;
        Ref<KRAXMLUnarchiver> child;
        ~IndexRelease()
        {
            const xmlDocPtr parentIndex = parent->indexXml();
            const xmlDocPtr childIndex = child->indexXml();
            parent = nullptr;
            child = nullptr;
            xmlFreeDoc(childIndex);
            xmlFreeDoc(parentIndex);
        }
    } release{parent, child};
    xmlNodePtr root = child->rootNode();
    ASSERT_TRUE(root);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "child-document");
    bool declaresCastellan = false;
    for (xmlNsPtr ns = root->nsDef; ns; ns = ns->next)
        declaresCastellan |= xmlStrEqual(ns->href, BAD_CAST CastellanNamespaceURI) != 0;
    EXPECT_TRUE(declaresCastellan);
    xmlNodePtr element = kraxmlFirstChildNsNamed(root, RZNamespace(), "test-node");
    ASSERT_TRUE(element);
    Ref<TestNode> read = objectCast<TestNode>(child->createObjectFromNode(element));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name(), QStringLiteral("Home"));
    EXPECT_EQ(read->GUID(), page->GUID());
    EXPECT_EQ(read->metadataStringForKey(RZMetadataPublishedPathComponentKey), QStringLiteral("Home.html"));
}

TEST(RZNodeModelArchiveTest, AChildDocumentThatCannotBeWrittenFailsTheSave)
{
    PackageWrite write;
    Ref<TestNode> page = TestNode::page(QStringLiteral("Home"));
    // Folders stand where the page's file must go, compressed or not.
    const QString rel = page->pathRelativeToParent();
    const QString blocked = write.packagePath() + QStringLiteral("/domain-G0/site-G1/") + rel + u'/' + rel;
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral(".xml")));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral(".xml.gz")));

    testsupport::CapturedLog log;
    EXPECT_THROW(page->createXMLArchiverAndEncodeChild(page.get(), *write.archiver, nullptr), Exception);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QLatin1String("createXMLArchiverAndEncodeChild: Exception")));
}

TEST(RZNodeModelArchiveTest, UpgradingGivesNodesWithoutAComponentOneAndKeepsTheOthers)
{
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    Ref<TestNode> fresh = TestNode::page(QStringLiteral("About Me"));
    Ref<TestNode> kept = TestNode::page(QStringLiteral("Home"));
    site->append(fresh);
    site->append(kept);
    kept->setMetadataString(QStringLiteral("Start.html"), RZMetadataPublishedPathComponentKey);
    fresh->upgradeToHarrier();
    kept->upgradeToHarrier();
    EXPECT_EQ(fresh->metadataStringForKey(RZMetadataPublishedPathComponentKey), QStringLiteral("About_Me.html"));
    EXPECT_EQ(kept->metadataStringForKey(RZMetadataPublishedPathComponentKey), QStringLiteral("Start.html"));
    EXPECT_EQ(site->findFirstDirectDescendantNodeWithPublishURLComponent(QStringLiteral("start.HTML")), kept.get());
    EXPECT_EQ(site->findFirstDirectDescendantNodeWithPublishURLComponent(QStringLiteral("Nothing.html")), nullptr);
}

namespace {

/// A site whose publish target cannot rename folders and recorded every page under "Old/".
class NonRenamingSite : public TestNode {
public:
    static Ref<NonRenamingSite> make() { return Ref<NonRenamingSite>::adopt(new NonRenamingSite); }
    bool belongsTo(NodeFamily family) const override { return family == NodeFamily::Site; }
    bool publishTargetSupportsFolderRenaming() const override { return false; }
    bool publishedParentPathForFolderWithGUIDMatchesParentOfDomainPath(const QString&, const QString& path) const override
    {
        return path.startsWith(QLatin1String("Old/"));
    }

protected:
    NonRenamingSite() : TestNode(QStringLiteral("New")) {}
    ~NonRenamingSite() override = default;
};

} // namespace

TEST(RZNodeModelArchiveTest, AMovedFolderShowsAsUnpublishedWhereTheTargetCannotRenameFolders)
{
    Ref<NonRenamingSite> site = NonRenamingSite::make();
    Ref<TestNode> page = TestNode::page(QStringLiteral("A"));
    site->append(page);
    page->setEditVersion(3);
    site->recordPublishedVersion(page->GUID(), 3);
    EXPECT_FALSE(page->needsPublishUpdate());
    // The page's path is now New/A.html, whose folder differs from the one recorded.
    EXPECT_TRUE(page->needsPublishUpdateForDisplay());
}

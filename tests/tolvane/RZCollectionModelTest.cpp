#include "RZCollectionModel.h"

#include "RZArchivingTestSetup.h"
#include "RZSiteTestSupport.h"

#include "RZPageModel.h"
#include "RZSiteModel.h"

#include "RZArchiveNamespaces.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRUUndoManager.h"

#include "Array.h"
#include "Dictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"
#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>

namespace {

using sitetest::RecordingSite;
using sitetest::SiteTestDocument;

/// A collection whose entries lie in a folder of their own, as a media collection's do.
class FolderedCollection : public RZCollectionModel {
    TV_OBJECT(FolderedCollection)
public:
    static Ref<FolderedCollection> make()
    {
        return Ref<FolderedCollection>::adopt(new FolderedCollection(QStringLiteral("Albums")));
    }
    QString extraSeriesPathComponent() const override { return folder; }
    bool acceptsPagesFromTemplatePath(const QString& path) const override { return path.endsWith(u'x'); }

    QString folder = QStringLiteral("Entries");

protected:
    explicit FolderedCollection(const QString& name) : RZCollectionModel(name, name) {}
    ~FolderedCollection() override = default;
};

TV_DEFINE_CLASS(FolderedCollection, RZCollectionModel)

/// The child-list notifications of one node, in order, as "<name>:<keys>".
class ChildrenRecorder {
public:
    explicit ChildrenRecorder(RZNodeModel* node)
    {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        auto record = [this](Notification& note) {
            QStringList keys;
            if (note.userInfo()) {
                for (const auto& [key, value] : *note.userInfo())
                    keys.append(objectCast<String>(key)->string());
            }
            keys.sort();
            const bool will = note.name() == RZNodeModelChildrenWillChangeNotification;
            events.append((will ? QStringLiteral("will:") : QStringLiteral("did:")) + keys.join(u','));
        };
        m_will = center.addObserver(RZNodeModelChildrenWillChangeNotification, node, record);
        m_did = center.addObserver(RZNodeModelChildrenChangedNotification, node, record);
    }

    QStringList events;

private:
    NotificationToken m_will;
    NotificationToken m_did;
};

class RZCollectionModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sitetest::ensureArchiving();
        // No element name is registered for the plain collection (blogs and media collections
        // have theirs); the tests give it one.
        archivetest::ensureTestElementName(RZCollectionModel::staticClass(), "test-collection");
        document = SiteTestDocument::make();
        site = RecordingSite::make(QStringLiteral("Site"));
        collection = RZCollectionModel::createWithName(QStringLiteral("Journal"), QStringLiteral("Journal"));
        site->insertNode(collection.get(), 0);
        document->adopt(site);
        steps = std::make_unique<sitetest::UndoSteps>(document->undo());
    }
    void TearDown() override
    {
        steps.reset();
        // A set-up that failed part way leaves no document.
        if (document)
            document->undo().removeAllActions();
    }

    Ref<RZPageModel> addEntry(const QString& name)
    {
        Ref<RZPageModel> page = RZPageModel::createWithName(name);
        collection->insertSeriesPage(page.get(), collection->countOfSeriesPages());
        return page;
    }

    Ref<SiteTestDocument> document;
    Ref<RecordingSite> site;
    Ref<RZCollectionModel> collection;
    std::unique_ptr<sitetest::UndoSteps> steps;
};

TEST_F(RZCollectionModelTest, NewCollectionHoldsItsMainPageOnly)
{
    Ref<RZCollectionModel> fresh = RZCollectionModel::createWithName(QStringLiteral("Node"), QStringLiteral("Photos"));
    ASSERT_TRUE(fresh->mainPage());
    EXPECT_EQ(fresh->countOfNodes(), 1u);
    EXPECT_EQ(fresh->types(), QStringList{QStringLiteral("Main")});
    EXPECT_EQ(fresh->name(), QStringLiteral("Photos"));
    EXPECT_EQ(fresh->mainPage()->parentNode(), fresh.get());
    EXPECT_EQ(fresh->primaryPageModel(), fresh->mainPage());
    EXPECT_FALSE(fresh->isSeriesPage(fresh->mainPage()));

    fresh->setName(QStringLiteral("Albums"));
    EXPECT_EQ(fresh->mainPage()->name(), QStringLiteral("Albums"));
    EXPECT_EQ(fresh->name(), QStringLiteral("Albums"));
}

TEST_F(RZCollectionModelTest, ReplacingTheMainPageAnnouncesBothPages)
{
    RZPageModel* old = collection->mainPage();
    const Ref<RZPageModel> keepOld = Ref<RZPageModel>::retain(old);
    Ref<RZPageModel> replacement = RZPageModel::createWithName(QStringLiteral("New Main"));
    ChildrenRecorder recorder(collection.get());

    collection->setPage(replacement.get(), RZCollectionModel::mainPageType());
    EXPECT_EQ(recorder.events,
              (QStringList{QStringLiteral("will:%1,%2").arg(RZNodeModelChildrenWillChangeReplacedNewNodesKey,
                                                            RZNodeModelChildrenWillChangeReplacedOldNodesKey),
                           QStringLiteral("did:%1,%2").arg(RZNodeModelChildrenChangedReplacedNewNodesKey,
                                                           RZNodeModelChildrenChangedReplacedOldNodesKey)}));
    EXPECT_EQ(collection->mainPage(), replacement.get());
    EXPECT_EQ(replacement->parentNode(), collection.get());
    EXPECT_EQ(old->parentNode(), nullptr);
    EXPECT_EQ(collection->name(), QStringLiteral("New Main"));
}

TEST_F(RZCollectionModelTest, RemovingAPublishedEntryRepublishesTheMainPage)
{
    Ref<RZPageModel> published = addEntry(QStringLiteral("Published"));
    Ref<RZPageModel> draft = addEntry(QStringLiteral("Draft"));
    RZPageModel* main = collection->mainPage();
    const std::uint32_t mainVersion = main->editVersion();
    const std::uint32_t collectionVersion = collection->editVersion();
    EXPECT_EQ(main->editVersion(), mainVersion) << "inserting changes no edit version";
    site->recordPublishedVersion(published->GUID(), 1);
    site->recordPublishedVersion(main->GUID(), mainVersion);

    steps->next();
    collection->removeSeriesPageAtIndex(collection->indexOfSeriesPage(draft.get()));
    EXPECT_EQ(main->editVersion(), mainVersion);

    steps->next();
    collection->removeSeriesPageAtIndex(collection->indexOfSeriesPage(published.get()));
    EXPECT_EQ(main->editVersion(), mainVersion + 1);
    EXPECT_EQ(collection->editVersion(), collectionVersion) << "the main page is credited, not the collection";
    EXPECT_EQ(published->parentNode(), nullptr);
}

TEST_F(RZCollectionModelTest, UndoOfAnInsertedEntryRemovesItAgain)
{
    Ref<RZPageModel> first = addEntry(QStringLiteral("First"));
    Ref<RZPageModel> entry = RZPageModel::createWithName(QStringLiteral("Entry"));
    ChildrenRecorder recorder(collection.get());
    KRUUndoManager& undo = document->undo();

    steps->next();
    collection->insertSeriesPage(entry.get(), 0, &undo);
    EXPECT_EQ(collection->seriesPageAtIndex(0), entry.get());
    steps->undo();
    ASSERT_EQ(collection->countOfSeriesPages(), 1u);
    EXPECT_EQ(collection->seriesPageAtIndex(0), first.get());
    EXPECT_EQ(entry->parentNode(), nullptr);
    EXPECT_EQ(recorder.events,
              (QStringList{QStringLiteral("will:") + RZNodeModelChildrenWillChangeAddNodesKey,
                           QStringLiteral("did:") + RZNodeModelChildrenChangedAddedNodesKey,
                           QStringLiteral("will:") + RZNodeModelChildrenWillChangeRemoveNodesKey,
                           QStringLiteral("did:") + RZNodeModelChildrenChangedRemovedNodesKey}));
    steps->redo();
    EXPECT_EQ(collection->seriesPageAtIndex(0), entry.get());
}

TEST_F(RZCollectionModelTest, FindsPagesByRoleIndexGUIDAndName)
{
    Ref<RZPageModel> a = addEntry(QStringLiteral("Trip"));
    Ref<RZPageModel> b = addEntry(QStringLiteral("trip"));
    Ref<RZCollectionModel> other = RZCollectionModel::createWithName(QStringLiteral("Other"), QStringLiteral("Other"));

    std::uint32_t index = 0;
    QString type = QStringLiteral("stale");
    EXPECT_TRUE(collection->findPage(b.get(), &index, &type));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(type.isNull());
    EXPECT_TRUE(collection->findPage(collection->mainPage(), &index, &type));
    EXPECT_EQ(index, Range::NotFound);
    EXPECT_EQ(type, QStringLiteral("Main"));
    EXPECT_FALSE(collection->findPage(other->mainPage(), &index, &type));
    EXPECT_EQ(index, Range::NotFound);
    EXPECT_TRUE(type.isNull());

    EXPECT_EQ(collection->seriesPageFromGUID(b->GUID()), b.get());
    EXPECT_EQ(collection->seriesPageFromGUID(collection->mainPage()->GUID()), nullptr);
    // Names of entries compare exactly, unlike unique names.
    ASSERT_EQ(collection->seriesPagesWithName(QStringLiteral("Trip")).size(), 1u);
    EXPECT_EQ(collection->seriesPagesWithName(QStringLiteral("Trip")).front(), a);
    EXPECT_TRUE(collection->seriesPagesWithName(QStringLiteral("TRIP")).empty());
    EXPECT_FALSE(collection->isSeriesPage(other->mainPage()));
    EXPECT_TRUE(collection->isSeriesPage(a.get()));
    EXPECT_EQ(collection->countOfNodes(), 3u);
    EXPECT_EQ(collection->allPages().back().get(), collection->mainPage());
}

TEST_F(RZCollectionModelTest, RenameRecomputesTheEntriesPathsWithOneUndo)
{
    Ref<RZPageModel> entry = addEntry(QStringLiteral("Day One"));
    EXPECT_EQ(entry->publishedPath(), QStringLiteral("Site/Journal/Day_One.html"));
    KRUUndoManager& undo = document->undo();
    steps->next();
    collection->setName(QStringLiteral("Travel Log"), &undo);
    EXPECT_EQ(collection->mainPage()->name(), QStringLiteral("Travel Log"));
    EXPECT_EQ(entry->publishedPath(), QStringLiteral("Site/Travel_Log/Day_One.html"));
    steps->undo();
    EXPECT_EQ(collection->name(), QStringLiteral("Journal"));
    EXPECT_EQ(collection->mainPage()->name(), QStringLiteral("Journal"));
}

TEST_F(RZCollectionModelTest, SitesAndCollectionsRoundTripThroughTheArchive)
{
    addEntry(QStringLiteral("First Entry"));
    addEntry(QStringLiteral("Second Entry"));
    Ref<RZPageModel> about = RZPageModel::createWithName(QStringLiteral("About"));
    site->insertNode(about.get(), 1);
    site->setPublishType(1);
    site->setFtpAddress(QStringLiteral("host.example"));
    collection->setMetadataBool(true, RZMetadataCommentsEnabled);

    const QByteArray xml = sitetest::archive(site.get(), "site");
    Ref<RZSiteModel> read = objectCast<RZSiteModel>(sitetest::unarchive(xml));
    ASSERT_TRUE(read) << xml.constData();
    ASSERT_EQ(read->countOfNodes(), 2u) << xml.constData();
    EXPECT_EQ(read->name(), site->name());
    EXPECT_EQ(read->GUID(), site->GUID());
    EXPECT_EQ(read->publishType(), 1);
    EXPECT_EQ(read->ftpAddress(), QStringLiteral("host.example"));

    auto* readCollection = read->nodeAtIndex(0)->asCollectionModel();
    ASSERT_TRUE(readCollection);
    EXPECT_EQ(readCollection->parentNode(), read.get());
    EXPECT_EQ(readCollection->GUID(), collection->GUID());
    EXPECT_TRUE(readCollection->metadataBoolForKey(RZMetadataCommentsEnabled));
    ASSERT_TRUE(readCollection->mainPage());
    EXPECT_EQ(readCollection->mainPage()->GUID(), collection->mainPage()->GUID());
    EXPECT_EQ(readCollection->name(), QStringLiteral("Journal"));
    ASSERT_EQ(readCollection->countOfSeriesPages(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(readCollection->seriesPageAtIndex(i)->name(), collection->seriesPageAtIndex(i)->name());
        EXPECT_EQ(readCollection->seriesPageAtIndex(i)->GUID(), collection->seriesPageAtIndex(i)->GUID());
        EXPECT_EQ(readCollection->seriesPageAtIndex(i)->parentNode(), readCollection);
    }
    EXPECT_EQ(read->nodeAtIndex(1)->name(), QStringLiteral("About"));
    EXPECT_EQ(read->nodeAtIndex(1)->GUID(), about->GUID());
    EXPECT_TRUE(read->copyMetadata()->isEqual(site->copyMetadata().get()));
    EXPECT_TRUE(readCollection->copyMetadata()->isEqual(collection->copyMetadata().get()));
    EXPECT_TRUE(readCollection->seriesPageAtIndex(1)->copyMetadata()->isEqual(
        collection->seriesPageAtIndex(1)->copyMetadata().get()));
}

TEST_F(RZCollectionModelTest, ExtraEntryFolderIsPublishedAndItsChangeNoticed)
{
    Ref<FolderedCollection> albums = FolderedCollection::make();
    site->insertNode(albums.get(), 1);
    Ref<RZPageModel> entry = RZPageModel::createWithName(QStringLiteral("Summer"));
    albums->insertSeriesPage(entry.get(), 0);
    EXPECT_EQ(entry->publishedPath(), QStringLiteral("Site/Albums/Entries/Summer.html"));
    EXPECT_EQ(albums->mainPage()->publishedPath(), QStringLiteral("Site/Albums/Albums.html"));

    EXPECT_FALSE(albums->extraSeriesPathComponentLocalizationWasChangedSinceLastPublish()) << "nothing recorded yet";
    EXPECT_FALSE(albums->extraSeriesPathComponentLocalizationWasChangedSinceLastPublish());
    albums->folder = QStringLiteral("Eintr\u00e4ge");
    EXPECT_TRUE(albums->extraSeriesPathComponentLocalizationWasChangedSinceLastPublish());
    EXPECT_FALSE(albums->extraSeriesPathComponentLocalizationWasChangedSinceLastPublish());

    EXPECT_FALSE(albums->canAcceptPageFromTemplatePath(QString()));
    EXPECT_FALSE(albums->canAcceptPageFromTemplatePath(QStringLiteral("Blog.webtemplate")));
    EXPECT_TRUE(albums->canAcceptPageFromTemplatePath(QStringLiteral("Photos.x")));
    EXPECT_TRUE(collection->canAcceptPageFromTemplatePath(QStringLiteral("Blog.webtemplate")));
}

/// A collection element in the older and the current forms.
QByteArray collectionXml(const QByteArray& body)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<rz:test-collection xmlns:rz=\"") + RZNamespaceURI
        + "\" xmlns:kr=\"" + KeyrackNamespaceURI + "\" xmlns:kra=\"" + KRANamespaceURI
        + "\" rz:version=\"92008102400\" kra:ID=\"collection-0\">" + body + "</rz:test-collection>";
}

QStringList seriesNames(const RZCollectionModel& collection)
{
    QStringList names;
    for (const Ref<RZPageModel>& page : collection.seriesPages())
        names.append(page->name());
    return names;
}

TEST_F(RZCollectionModelTest, ReadsTheFormsOfEarlierVersions)
{
    // Page elements as the archive writes them, named so that the pages can be told apart.
    Ref<RZPageModel> p1 = RZPageModel::createWithName(QStringLiteral("One"));
    Ref<RZPageModel> p2 = RZPageModel::createWithName(QStringLiteral("Two"));
    Ref<RZPageModel> p3 = RZPageModel::createWithName(QStringLiteral("Three"));
    Ref<RZPageModel> p4 = RZPageModel::createWithName(QStringLiteral("Four"));
    auto pageElement = [](RZPageModel& page, int identifier) {
        QByteArray xml = sitetest::archive(&page, "site-page");
        xml = xml.mid(xml.indexOf("<rz:site-page"));
        // Each snippet was the root of its own archive: drop the version only a root carries and
        // give each element an identifier of its own in the combined document.
        QString text = QString::fromUtf8(xml);
        text.remove(QStringLiteral(" rz:version=\"92008102400\""));
        text.replace(QRegularExpression(QStringLiteral("kra:ID=\"[^\"]*\"")), QStringLiteral("kra:ID=\"page-%1\"").arg(identifier));
        return text.toUtf8();
    };
    const QByteArray one = pageElement(*p1, 1), two = pageElement(*p2, 2), three = pageElement(*p3, 3),
                     four = pageElement(*p4, 4);

    struct Case {
        const char* what;
        QByteArray body;
        QStringList series;
        QStringList types;
    };
    const Case cases[] = {
        {"entries kept under the type Entries; a series beside it is not read",
         "<rz:type-list><rz:type rz:type-key=\"Main\">" + one + "</rz:type><rz:type rz:type-key=\"Entries\">" + two
             + three + "</rz:type></rz:type-list><rz:series>" + four + "</rz:series>",
         {"Two", "Three"}, {"Main"}},
        {"the current form", "<rz:series>" + two + "</rz:series><rz:type-list><rz:type rz:type-key=\"Main\">" + one
                                 + "</rz:type></rz:type-list>",
         {"Two"}, {"Main"}},
        {"a type without a key is skipped",
         "<rz:type-list><rz:type>" + two + "</rz:type><rz:type rz:type-key=\"Main\">" + one + "</rz:type></rz:type-list>",
         {}, {"Main"}},
        // Entries written without any keyed page come back too.
        {"entries without a type list", "<rz:series>" + two + three + "</rz:series>", {"Two", "Three"}, {}},
        // A page referenced from a second place keeps its first one: no page has two containers.
        {"a page referenced twice is read once",
         "<rz:series>" + two + "<rz:site-page kra:IDREF=\"page-2\"/><rz:site-page kra:IDREF=\"page-1\"/></rz:series>"
             "<rz:type-list><rz:type rz:type-key=\"Main\">" + one + "</rz:type></rz:type-list>",
         {"Two"}, {"Main"}},
        {"elements that are no pages are skipped",
         "<rz:series><rz:site>x</rz:site>" + three + "</rz:series>", {"Three"}, {}},
    };
    testsupport::CapturedLog log;
    ScopedLogLevel warnings(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<RZCollectionModel> read = objectCast<RZCollectionModel>(sitetest::unarchive(collectionXml(c.body)));
        ASSERT_TRUE(read) << log.messages().join(u'\n').toStdString();
        EXPECT_EQ(seriesNames(*read), c.series);
        EXPECT_EQ(read->types(), c.types);
        for (const Ref<RZPageModel>& page : read->allPages())
            EXPECT_EQ(page->parentNode(), read.get());
    }
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Skipping RZCollectionModel type with no key")));
}

} // namespace

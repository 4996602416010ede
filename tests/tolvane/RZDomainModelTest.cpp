#include "RZDomainModel.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiveTestSupport.h"
#include "RZArchivingSetup.h"
#include "RZArchivingTestSetup.h"
#include "RZCollectionModel.h"
#include "RZDomain.h"
#include "RZNodeModel.h"
#include "RZPageControllerInterface.h"
#include "RZPageModel.h"
#include "RZSiteOrganizerInterface.h"
#include "RZSiteModel.h"
#include "RZUndoManager.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"
#include "KRAppArchivingSetup.h"
#include "KRWPArchivingAdditions.h"
#include "KRDGraphicStyle.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRUCountedPointerSet.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"

#include "Array.h"
#include "Date.h"
#include "Dictionary.h"
#include "Exception.h"
#include "IndexSet.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Null.h"
#include "Number.h"
#include "String.h"
#include "WindowController.h"

#include "TestSupport.h"

#include <QSet>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

void ensureDomainArchiving()
{
    static const bool done = [] {
        archivetest::ensureSiteArchiving();
        KRWPParagraphStyle::registerClass();
        KRWPLayoutStyle::registerClass();
        KRWPSectionStyle::registerClass();
        KRDGraphicStyle::registerClass();
        return true;
    }();
    Q_UNUSED(done);
}

/// A site document whose undo groups the tests open themselves.
class RZDomainModelEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = RZDomain::create();
        document->createUntitledDocumentDefaults();
        document->undoManager()->setGroupsByEvent(false);
    }
    void TearDown() override { document->close(); }

    RZDomainModel& model() const { return *document->pDomainModel(); }
    RZUndoManager& undo() const { return *document->undoManager(); }
    Ref<RZSiteModel> site(const QString& name) const { return RZSiteModel::createWithName(name); }
    QStringList siteNames() const
    {
        QStringList names;
        for (const Ref<RZSiteModel>& one : model().sites())
            names.append(one->name());
        return names;
    }

    Ref<RZDomain> document;
};

/// The model written as a site document's index root, as text.
QByteArray archiveDomainIndex(RZDomainModel& model, const std::vector<std::pair<QString, bool>>& metadata = {})
{
    ensureDomainArchiving();
    return archivetest::archiveAsRoot(model, "document", false, [&](KRAXMLArchiver& archiver) {
        for (const auto& [key, value] : metadata)
            archiver.setMetadata(Number::fromBool(value), key);
    });
}

/// Reads an index text into a new domain model.
class DomainIndexReader {
public:
    Ref<RZDomainModel> read(const QByteArray& text)
    {
        ensureDomainArchiving();
        KRAXMLUnarchiver* unarchiver = m_text.open(text);
        if (!unarchiver)
            return nullptr;
        Ref<RZDomainModel> model = RZDomainModel::defaultModel();
        model->readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode());
        return model;
    }

private:
    archivetest::TextUnarchiver m_text;
};

std::vector<Ref<RZNodeModel>> removedSiteNodes(const Notification& notification)
{
    std::vector<Ref<RZNodeModel>> nodes;
    const Ref<Array> removed = notification.userInfo()
        ? objectCast<Array>(notification.userInfo()->objectForKey(RZNodeModelChildrenChangedRemovedNodesKey))
        : nullptr;
    if (removed) {
        for (const Ref<Object>& object : *removed)
            nodes.push_back(Ref<RZNodeModel>::retain(dynamic_cast<RZNodeModel*>(object.get())));
    }
    return nodes;
}

} // namespace

TEST(RZDomainModelTest, ANewModelHasNoSitesAndTheDocumentPropertiesOfCreation)
{
    ensureDomainArchiving();
    Ref<RZDomainModel> model = RZDomainModel::defaultModel();
    EXPECT_EQ(model->countOfSites(), 0u);
    EXPECT_EQ(model->siteAtIndex(0), nullptr);
    EXPECT_EQ(model->defaultNode(), nullptr);
    EXPECT_FALSE(model->canRemoveSite());
    EXPECT_NE(objectCast<Date>(model->metadataForProperty(RZCreationDateProperty)), nullptr);
    EXPECT_EQ(model->numberOfTimesSaved(), 0);
    EXPECT_FALSE(model->hyperlinksEnabled());
    EXPECT_EQ(model->pathRelativeToParentPrefix(), QStringLiteral("domain"));

    model->createDefaults();
    EXPECT_EQ(model->countOfSites(), 1u);
    model->createDefaults();
    EXPECT_EQ(model->countOfSites(), 1u) << "defaults only fill an empty model";
}

TEST(RZDomainModelTest, TheModelIsDescribedByItsClassAndAddressAlone)
{
    Ref<RZDomainModel> model = RZDomainModel::defaultModel();
    const QString address = QString::number(reinterpret_cast<quintptr>(model.get()), 16);
    EXPECT_EQ(model->description(), QStringLiteral("<RZDomainModel: 0x") + address + QLatin1Char('>'));
}

TEST(RZDomainModelTest, ThePublishFolderAlwaysEndsInASlash)
{
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {{"/Users/me/Sites", "/Users/me/Sites/"}, {"/Users/me/Sites/", "/Users/me/Sites/"}, {"", ""}};
    Ref<RZDomainModel> model = RZDomainModel::defaultModel();
    EXPECT_EQ(model->publishToLocalURL(), QStringLiteral(""));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.given);
        model->setPublishToLocalURL(QString::fromUtf8(row.given));
        EXPECT_EQ(model->publishToLocalURL(), QString::fromUtf8(row.stored));
    }
}

TEST_F(RZDomainModelEditTest, UndoableDocumentPropertiesPostTheirChangeAndUndoToNoValue)
{
    const QString key = QStringLiteral("RZTestProperty");
    Ref<Dictionary> posted;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(RZMetadataPropertyChangedNotification,
        &model(), [&posted](Notification& notification) { posted = Ref<Dictionary>::retain(notification.userInfo()); });

    undo().beginUndoGrouping();
    model().setMetadataForProperty(String::make(QStringLiteral("one")), key, true);
    undo().endUndoGrouping();
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(objectCast<String>(posted->objectForKey(key))->string(), QStringLiteral("one"));

    undo().undo();
    EXPECT_EQ(model().metadataForProperty(key), nullptr) << "the first setting undoes to no value";
    undo().redo();
    EXPECT_EQ(objectCast<String>(model().metadataForProperty(key))->string(), QStringLiteral("one"));

    int removals = 0;
    NotificationToken removal = NotificationCenter::defaultCenter().addObserver(RZMetadataPropertyRemovedNotification,
        &model(), [&removals](Notification&) { ++removals; });
    EXPECT_EQ(model().removeMetadataForProperty(QStringLiteral("RZNoSuchProperty"), true), nullptr);
    EXPECT_EQ(removals, 0);
    undo().beginUndoGrouping();
    EXPECT_NE(model().removeMetadataForProperty(key, true), nullptr);
    undo().endUndoGrouping();
    EXPECT_EQ(removals, 1);
    undo().undo();
    EXPECT_EQ(objectCast<String>(model().metadataForProperty(key))->string(), QStringLiteral("one"));
}

TEST_F(RZDomainModelEditTest, InsertedSitesUndoToTheirRemovalAndRedoToTheSameIndexes)
{
    model().insertSite(site(QStringLiteral("First")).get(), 0);
    model().insertSite(site(QStringLiteral("Last")).get(), 1);
    Ref<RZSiteModel> x = site(QStringLiteral("X"));
    Ref<RZSiteModel> y = site(QStringLiteral("Y"));

    undo().beginUndoGrouping();
    model().insertSites({x, y}, *IndexSet::fromIndexes({1, 3}));
    undo().endUndoGrouping();
    EXPECT_EQ(siteNames(), QStringList({"First", "X", "Last", "Y"}));
    EXPECT_EQ(x->parentNode(), &model());
    EXPECT_TRUE(model().canRemoveSite());

    std::vector<Ref<RZNodeModel>> removed;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(RZNodeModelChildrenChangedNotification,
        &model(), [&removed](Notification& notification) {
            if (!removedSiteNodes(notification).empty())
                removed = removedSiteNodes(notification);
        });
    undo().undo();
    EXPECT_EQ(siteNames(), QStringList({"First", "Last"}));
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].get(), x.get());
    EXPECT_EQ(removed[1].get(), y.get());
    EXPECT_EQ(x->parentNode(), nullptr);

    undo().redo();
    EXPECT_EQ(siteNames(), QStringList({"First", "X", "Last", "Y"}));
}

TEST_F(RZDomainModelEditTest, MismatchedOrEmptySiteInsertionsChangeNothing)
{
    testsupport::AssertionsAsInProgram asInProgram;
    model().insertSites({site(QStringLiteral("X"))}, *IndexSet::fromIndexes({0, 1}));
    model().insertSites({}, *IndexSet::make());
    model().removeSitesAtIndexes(*IndexSet::make());
    EXPECT_EQ(model().countOfSites(), 0u);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(RZDomainModelEditTest, InsertingWithTheUndoManagerTellsObserversBeforeTheSiteIsThere)
{
    std::uint32_t countWhenTold = 99;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(RZSiteModelAddedNotification, &model(),
        [this, &countWhenTold](Notification&) { countWhenTold = model().countOfSites(); });
    Ref<RZSiteModel> added = site(QStringLiteral("New"));
    undo().beginUndoGrouping();
    model().insertNode(added.get(), 0, &undo());
    undo().endUndoGrouping();
    EXPECT_EQ(countWhenTold, 0u);
    EXPECT_EQ(model().siteAtIndex(0), added.get());

    int removals = 0;
    NotificationToken removal = NotificationCenter::defaultCenter().addObserver(RZSiteModelRemovedNotification,
        &model(), [&removals](Notification&) { ++removals; });
    undo().undo();
    EXPECT_EQ(model().countOfSites(), 0u);
    EXPECT_EQ(removals, 1);
    undo().redo();
    EXPECT_EQ(model().siteAtIndex(0), added.get());

    // Without an undo manager the undoable form refuses.
    testsupport::AssertionsAsInProgram asInProgram;
    model().insertNode(site(QStringLiteral("Other")).get(), 0, nullptr);
    EXPECT_EQ(model().countOfSites(), 1u);
}

TEST(RZDomainModelUndoTest, ClosingTheDocumentLetsGoOfItsUndoActionsAndTheirUndoManager)
{
    Ref<RZDomain> document = RZDomain::create();
    document->createUntitledDocumentDefaults();
    document->undoManager()->setGroupsByEvent(false);
    Ref<RZSiteModel> added = RZSiteModel::createWithName(QStringLiteral("New"));
    WeakRef<RZSiteModel> weakSite(added.get());
    WeakRef<RZUndoManager> weakUndo(document->undoManager());
    RZUndoManager& undo = *document->undoManager();
    undo.beginUndoGrouping();
    document->pDomainModel()->insertNode(added.get(), 0, &undo);
    undo.endUndoGrouping();
    undo.undo();
    ASSERT_TRUE(undo.canRedo()) << "the redo action holds the site and the undo manager";
    added = nullptr;

    document->close();
    EXPECT_FALSE(document->undoManager()->canRedo());
    document = nullptr;
    EXPECT_TRUE(weakUndo.expired());
    EXPECT_TRUE(weakSite.expired());
}

TEST_F(RZDomainModelEditTest, SitesAreFoundByNameAndTheTreeByGUID)
{
    Ref<RZSiteModel> one = site(QStringLiteral("Same"));
    Ref<RZSiteModel> two = site(QStringLiteral("Same"));
    model().insertSite(one.get(), 0);
    model().insertSite(two.get(), 1);
    model().insertSite(site(QStringLiteral("same")).get(), 2);
    EXPECT_EQ(model().sitesWithName(QStringLiteral("Same")).size(), 2u) << "names compare case-sensitively";
    EXPECT_EQ(model().findNodeByGUID(two->GUID()), two.get());
    const Ref<Dictionary> map = model().buildGUIDtoNodeMap();
    EXPECT_EQ(map->count(), 4u) << "the model itself and its three sites";
    EXPECT_EQ(map->objectForKey(model().GUID()).get(), &model());
}

TEST(RZDomainModelTest, ArchivedMetadataCountsTheSaveAndStationeryDropsItAndEnablesHyperlinks)
{
    ensureDomainArchiving();
    Ref<RZDomainModel> model = RZDomainModel::defaultModel();
    model->setMetadata(Number::fromBool(true), RZCopyMoviesProperty);
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.sites2"),
        KRACurrentArchivedVersions, KRASaveAsType, 0);

    Ref<Dictionary> plain = model->metadataForArchivingWithArchiver(*archiver);
    EXPECT_EQ(objectCast<Number>(plain->objectForKey(RZNumberOfTimesSavedProperty))->intValue(), 1);
    EXPECT_NE(objectCast<Date>(plain->objectForKey(RZLastModifiedDateProperty)), nullptr);

    archiver->setMetadata(Number::fromBool(true), QStringLiteral("RZForStationery"));
    Ref<Dictionary> stationery = model->metadataForArchivingWithArchiver(*archiver);
    EXPECT_EQ(stationery->objectForKey(RZNumberOfTimesSavedProperty), nullptr);
    EXPECT_EQ(stationery->objectForKey(RZCopyMoviesProperty), nullptr);
    EXPECT_TRUE(objectCast<Number>(stationery->objectForKey(kKRWPHyperlinksEnabledProperty))->boolValue());

    // The live values change only when the save completed.
    EXPECT_EQ(model->numberOfTimesSaved(), 0);
    EXPECT_FALSE(model->hyperlinksEnabled());
    EXPECT_EQ(model->metadataForKey(RZLastModifiedDateProperty), nullptr);
    model->completedSave();
    EXPECT_EQ(model->numberOfTimesSaved(), 1);
    model->updateMetaDataForLastSaveDuringPublish();
    EXPECT_EQ(model->numberOfTimesSaved(), 2);
    model->pResetMetadata();
    EXPECT_EQ(model->numberOfTimesSaved(), 0);
    EXPECT_EQ(model->metadataForKey(RZCopyMoviesProperty), nullptr);
}

TEST(RZDomainModelTest, TwoSitesAndACollectionRoundTripWithNamesGUIDsMetadataAndOrder)
{
    ensureDomainArchiving();
    // Plain collections have no element name of their own (blogs and albums derive from them).
    archivetest::ensureTestElementName(RZCollectionModel::staticClass(), "test-collection");
    Ref<RZDomainModel> model = RZDomainModel::defaultModel();
    Ref<RZSiteModel> first = RZSiteModel::createWithName(QStringLiteral("Travel"));
    Ref<RZSiteModel> second = RZSiteModel::createWithName(QStringLiteral("Cooking"));
    first->setMetadata(String::make(QStringLiteral("kept")), QStringLiteral("RZTestKey"));
    Ref<RZCollectionModel> journal = RZCollectionModel::createWithName(QStringLiteral("Journal"), QStringLiteral("Main"));
    journal->insertSeriesPage(RZPageModel::createWithName(QStringLiteral("First")).get(), 0);
    journal->insertSeriesPage(RZPageModel::createWithName(QStringLiteral("Second")).get(), 1);
    first->insertNode(journal.get(), 0);
    model->insertSite(first.get(), 0);
    model->insertSite(second.get(), 1);
    model->setGUID(QStringLiteral("0E1F2A3B-4C5D-6E7F-8091-A2B3C4D5E6F7"));

    const QByteArray text = archiveDomainIndex(*model);
    EXPECT_FALSE(text.contains("version-history")) << "no history, no element";
    DomainIndexReader reader;
    Ref<RZDomainModel> read = reader.read(text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GUID(), model->GUID());
    ASSERT_EQ(read->countOfSites(), 2u);
    EXPECT_EQ(read->siteAtIndex(0)->name(), QStringLiteral("Travel"));
    EXPECT_EQ(read->siteAtIndex(1)->name(), QStringLiteral("Cooking"));
    EXPECT_EQ(read->siteAtIndex(0)->GUID(), first->GUID());
    EXPECT_EQ(read->siteAtIndex(1)->GUID(), second->GUID());
    EXPECT_EQ(read->siteAtIndex(0)->metadataStringForKey(QStringLiteral("RZTestKey")), QStringLiteral("kept"));
    EXPECT_EQ(read->siteAtIndex(0)->parentNode(), read.get());
    EXPECT_EQ(read->numberOfTimesSaved(), 1) << "the archive counts the save";

    ASSERT_EQ(read->siteAtIndex(0)->countOfNodes(), 1u);
    RZCollectionModel* readJournal = read->siteAtIndex(0)->nodeAtIndex(0)->asCollectionModel();
    ASSERT_NE(readJournal, nullptr);
    EXPECT_EQ(readJournal->GUID(), journal->GUID());
    ASSERT_NE(readJournal->mainPage(), nullptr);
    EXPECT_EQ(readJournal->mainPage()->name(), QStringLiteral("Main"));
    EXPECT_EQ(readJournal->mainPage()->GUID(), journal->mainPage()->GUID());
    ASSERT_EQ(readJournal->seriesPages().size(), 2u);
    EXPECT_EQ(readJournal->seriesPages()[0]->name(), QStringLiteral("First"));
    EXPECT_EQ(readJournal->seriesPages()[1]->name(), QStringLiteral("Second"));
    EXPECT_EQ(readJournal->seriesPages()[1]->GUID(), journal->seriesPages()[1]->GUID());
}

TEST(RZDomainModelTest, NodesReadWithoutAUsableGUIDGetFreshDistinctOnes)
{
    const QByteArray text = "<?xml version=\"1.0\"?><rz:document xmlns:rz=\"" + QByteArray(RZNamespaceURI)
        + "\" xmlns:kr=\"urn:tolvane:archive:kr\" xmlns:kra=\"urn:tolvane:archive:kra\" rz:version=\"92008102400\">"
          "<rz:domain kr:name=\"D\"><rz:sites>"
          "<rz:site kra:ID=\"s1\" kr:name=\"A\"><rz:metadata><rz:MDUUID><rz:string kra:string=\"../../x\"/>"
          "</rz:MDUUID></rz:metadata></rz:site>"
          "<rz:site kra:ID=\"s2\" kr:name=\"B\"/><rz:site kra:ID=\"s3\" kr:name=\"C\"/>"
          "</rz:sites></rz:domain></rz:document>";
    DomainIndexReader reader;
    Ref<RZDomainModel> read = reader.read(text);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->countOfSites(), 3u);
    QSet<QString> guids{read->GUID()};
    for (const Ref<RZSiteModel>& site : read->sites()) {
        SCOPED_TRACE(site->name().toStdString());
        EXPECT_EQ(site->GUID().size(), 36);
        EXPECT_FALSE(site->GUID().contains(QLatin1Char('/')));
        guids.insert(site->GUID());
    }
    EXPECT_EQ(guids.size(), 4) << "no two nodes share a package folder";
}

TEST(RZDomainModelTest, ATemplateIsWrittenWithoutItsSitesButWithItsHistory)
{
    Ref<RZDomainModel> model = RZDomainModel::defaultModel();
    model->insertSite(RZSiteModel::createWithName(QStringLiteral("Travel")).get(), 0);
    model->setXMLVersionHistory(Array::fromStrings({QStringLiteral("1.0"), QStringLiteral("2.0")}).get());
    const QByteArray text = archiveDomainIndex(*model, {{QStringLiteral("RZDocumentTemplate-Archiving"), true}});
    EXPECT_TRUE(text.contains("<rz:domain")) << text.toStdString();
    EXPECT_TRUE(text.contains("version-history"));
    EXPECT_TRUE(text.contains("metadata"));
    EXPECT_FALSE(text.contains("rz:sites"));

    DomainIndexReader reader;
    Ref<RZDomainModel> read = reader.read(text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->countOfSites(), 0u);
}

TEST(RZDomainModelTest, ReadingSkipsElementsThatNameNoSiteAndFailsWithoutADomain)
{
    ensureDomainArchiving();
    Ref<RZDomainModel> model = RZDomainModel::defaultModel();
    model->insertSite(RZSiteModel::createWithName(QStringLiteral("Travel")).get(), 0);
    QByteArray text = archiveDomainIndex(*model);
    text.replace("<rz:sites>", "<rz:sites><rz:not-a-site/>");
    {
        DomainIndexReader reader;
        Ref<RZDomainModel> read = reader.read(text);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->countOfSites(), 1u);
    }

    DomainIndexReader reader;
    try {
        reader.read("<?xml version=\"1.0\"?><rz:document xmlns:rz=\"" + QByteArray(RZNamespaceURI) + "\"/>");
        ADD_FAILURE() << "a document without a domain element was read";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), RZReadFailedException);
        EXPECT_EQ(exception.reason(), QStringLiteral("Missing <rz:domain> element in document"));
    }
}

// Styles nothing uses

namespace {

template <class T>
Ref<T> domainTestStyle(const QString& name, const QString& identifier, const QString& parentIdentifier = QString())
{
    Ref<T> made = KRSStyle::createAs<T>(name, identifier, parentIdentifier, nullptr);
    EXPECT_NE(made, nullptr);
    return made;
}

void addStyleObserver(KRSStyle& observed, KRSStyle& observer)
{
    observed.addObserver(&observer);
}

} // namespace

TEST(RZDomainModelTest, UnusedStylesGoByKindAndRootNamedStylesStay)
{
    ensureDomainArchiving();
    Ref<RZDocumentModel> model = RZDocumentModel::createWithName(QStringLiteral("Theme"));
    const struct {
        const char* label;
        Ref<KRSStyle> style;
        bool removable;
    } cases[] = {
        {"anonymous paragraph", domainTestStyle<KRWPParagraphStyle>(QString(), QString()), true},
        {"root named paragraph", domainTestStyle<KRWPParagraphStyle>(QStringLiteral("Body"), QStringLiteral("body")), false},
        {"derived paragraph", domainTestStyle<KRWPParagraphStyle>(QStringLiteral("Body 2"), QStringLiteral("body-2"), QStringLiteral("body")), true},
        {"graphic style with a made-up identifier",
            domainTestStyle<KRDGraphicStyle>(QStringLiteral("Shape"), QStringLiteral("KRDGraphicStyle-17")), true},
        {"default layout", domainTestStyle<KRWPLayoutStyle>(QString(), KRWPLayoutStyle::defaultStyleIdentifier()), false},
        {"other layout", domainTestStyle<KRWPLayoutStyle>(QString(), QStringLiteral("layout-9")), true},
        {"other section", domainTestStyle<KRWPSectionStyle>(QStringLiteral("S"), QStringLiteral("section-9")), true},
        {"null section", domainTestStyle<KRWPSectionStyle>(QString(), KRWPSectionStyle::nullStyleIdentifier()), false},
        {"plain named style", domainTestStyle<KRSStyle>(QStringLiteral("Other"), QStringLiteral("other")), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        ASSERT_NE(row.style, nullptr);
        EXPECT_EQ(model->willRemoveUnusedStyle(row.style.get()), row.removable);
        EXPECT_EQ(model->shouldArchiveUnusedStyle(row.style.get()), !row.removable);
    }
}

TEST(RZDomainModelTest, AStyleStaysWhileAStyleDerivingFromItIsUsed)
{
    ensureDomainArchiving();
    Ref<RZDocumentModel> model = RZDocumentModel::createWithName(QStringLiteral("Theme"));
    Ref<KRWPParagraphStyle> base = domainTestStyle<KRWPParagraphStyle>(QString(), QString());
    Ref<KRWPParagraphStyle> derived = domainTestStyle<KRWPParagraphStyle>(QString(), QString());
    addStyleObserver(*base, *derived);
    EXPECT_TRUE(model->willRemoveUnusedStyle(base.get())) << "an unused deriving style does not keep it";

    derived->p_setUsageCount(1);
    EXPECT_FALSE(model->willRemoveUnusedStyle(base.get()));
    EXPECT_TRUE(model->shouldArchiveUnusedStyle(base.get()));
    derived->p_setUsageCount(0);

    // A cycle of deriving styles ends: a style under test is not asked again.
    addStyleObserver(*derived, *base);
    EXPECT_TRUE(model->willRemoveUnusedStyle(base.get()));
}

namespace {

/// The page editor of a document window, showing a page with its stylesheet.
class DomainEditorWindowController : public WindowController, public RZSiteOrganizerInterface, public RZPageControllerInterface {
public:
    static Ref<DomainEditorWindowController> make() { return makeRef<DomainEditorWindowController>(); }

    RZPageControllerInterface* pageController() const override { return const_cast<DomainEditorWindowController*>(this); }
    bool hasSiteNavigationController() const override { return true; }
    RZNodeModel* firstSelectedSiteNodeInNav() const override { return page.get(); }
    void setCurrentSiteNode(RZNodeModel*) override {}
    RZNodeModel* displayedPageModel() const override { return page.get(); }
    RZNodeModel* siteNode() const override { return nullptr; }
    KRSStylesheet* stylesheet() const override { return sheet.get(); }
    Ref<Array> objectsToInspect() const override { return nullptr; }
    Ref<Array> drawablesToInspect() const override { return nullptr; }
    Ref<Array> textsToInspect() const override { return nullptr; }
    bool printShowingPrintPanel(bool) override { return false; }

    Ref<RZNodeModel> page;
    Ref<KRSStylesheet> sheet;

protected:
    ~DomainEditorWindowController() override = default;
};

} // namespace

TEST_F(RZDomainModelEditTest, StylesGoOnlyFromTheStylesheetOfThePageInTheEditor)
{
    ensureDomainArchiving();
    Ref<KRWPParagraphStyle> unused = domainTestStyle<KRWPParagraphStyle>(QString(), QString());
    Ref<KRSStylesheet> edited = KRSStylesheet::make();
    unused->p_setStylesheet(edited.get());
    EXPECT_FALSE(model().willRemoveUnusedStyle(unused.get())) << "no page editor";

    Ref<DomainEditorWindowController> window = DomainEditorWindowController::make();
    window->page = RZPageModel::createWithName(QStringLiteral("Page"));
    window->sheet = KRSStylesheet::make();
    document->addWindowController(window.get());
    EXPECT_FALSE(model().willRemoveUnusedStyle(unused.get())) << "the editor shows another page";
    window->sheet = edited;
    EXPECT_TRUE(model().willRemoveUnusedStyle(unused.get()));
    unused->p_setStylesheet(nullptr);
}

TEST(RZDomainModelTest, CommentsOnTheServerAreComparedWithThoseKnown)
{
    const struct {
        const char* label;
        QSet<QString> known;
        QStringList server;
        QStringList added;
        QStringList deleted;
    } cases[] = {
        {"nothing anywhere", {}, {}, {}, {}},
        {"all new", {}, {"c2", "c1"}, {"c2", "c1"}, {}},
        {"all gone", {"c1", "c2"}, {}, {}, {"c1", "c2"}},
        {"some of each", {"c1", "c2"}, {"c3", "c2"}, {"c3"}, {"c1"}},
        {"the same", {"c1"}, {"c1"}, {}, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        QStringList added;
        QStringList deleted;
        RZDomainModel::determineNewComments(&added, &deleted, row.known, row.server);
        EXPECT_EQ(added, row.added);
        EXPECT_EQ(deleted, row.deleted);
    }
}

TEST(RZDomainModelTest, OnlyDocumentsOfTheFirstGenerationAreUpgradedWhenRead)
{
    const struct {
        const char* version;
        bool upgraded;
    } cases[] = {{"72006121099", true}, {"72006121100", false}, {"92008102400", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.version);
        const QByteArray text = "<?xml version=\"1.0\"?><rz:document xmlns:rz=\"" + QByteArray(RZNamespaceURI)
            + "\" xmlns:kr=\"urn:tolvane:archive:kr\" xmlns:kra=\"urn:tolvane:archive:kra\" rz:version=\""
            + row.version + "\"><rz:domain kr:name=\"D\"><rz:sites><rz:site kra:ID=\"s1\" kr:name=\"My Site\"/>"
              "</rz:sites></rz:domain></rz:document>";
        DomainIndexReader reader;
        Ref<RZDomainModel> read = reader.read(text);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->countOfSites(), 1u);
        // The upgrade gives a node without a published folder name its name.
        EXPECT_EQ(read->siteAtIndex(0)->metadataForKey(RZMetadataPublishedPathComponentKey) != nullptr, row.upgraded);
    }
}

TEST_F(RZDomainModelEditTest, TheAdServiceAccountMarksTheDocumentChanged)
{
    EXPECT_FALSE(document->isDocumentEdited());
    model().setGoogleAdSenseEmail(QStringLiteral("me@example.com"), QStringLiteral("pub-1"));
    EXPECT_EQ(model().googleAdSenseEmail(), QStringLiteral("me@example.com"));
    EXPECT_EQ(model().googleAdSensePublisherID(), QStringLiteral("pub-1"));
    EXPECT_TRUE(document->isDocumentEdited());
}

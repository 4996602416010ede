#include "RZNodeModel.h"

#include "RZNodeModelNameFormatter.h"
#include "RZNodeTestSupport.h"
#include "RZStringAdditions.h"

#include "KRUUndoManager.h"
#include "KRAppDocument.h"

#include "Array.h"
#include "CharacterSet.h"
#include "Date.h"
#include "Dictionary.h"
#include "Exception.h"
#include "IndexSet.h"
#include "KeyValueCoding.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

using nodetest::TestDocumentModel;
using nodetest::TestNode;
using NodeFamily = RZNodeModel::NodeFamily;

namespace {

/// Every notification of one name posted by one sender while it lives, with its user info.
class PostedNotifications {
public:
    PostedNotifications(const QString& name, Object* sender)
        : m_token(NotificationCenter::defaultCenter().addObserver(name, sender, [this](Notification& notification) {
            m_userInfos.push_back(Ref<Dictionary>::retain(notification.userInfo()));
        }))
    {
    }
    std::size_t count() const { return m_userInfos.size(); }
    const Dictionary* userInfo(std::size_t index) const { return m_userInfos.at(index).get(); }

private:
    std::vector<Ref<Dictionary>> m_userInfos;
    NotificationToken m_token;
};

/// A document model with one site holding pages named "P0" … "P<count-1>".
struct SiteWithPages {
    explicit SiteWithPages(int count)
    {
        domain->append(site);
        for (int i = 0; i < count; ++i)
            site->append(TestNode::page(QStringLiteral("P%1").arg(i)));
    }
    RZNodeModel* pageAt(std::uint32_t index) const { return site->childrenEnumerator().at(index).get(); }

    Ref<TestDocumentModel> domain = TestDocumentModel::make();
    Ref<TestNode> site = TestNode::site(QStringLiteral("My Site"));
};

} // namespace

TEST(RZStringAdditionsTest, DeletingTrailingIntegerKeepsNumbersRunOntoAWord)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Blog 2", "Blog"}, {"Blog 12", "Blog"}, {"Blog2", "Blog2"}, {"12", "12"}, {" 2", " 2"},
        {"My Blog 3", "My Blog"}, {"Blog ", "Blog "}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stringByDeletingTrailingInteger(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}

TEST(RZStringAdditionsTest, CssPercentEscapingEscapesTheExtraPunctuationAndKeepsTheScheme)
{
    EXPECT_EQ(cssPercentEscapedURLString(QStringLiteral("http://a/b c!&'():;=?@~é")),
        QStringLiteral("http://a/b%20c%21%26%27%28%29%3A%3B%3D%3F%40%7E%C3%A9"));
    EXPECT_EQ(cssPercentEscapedURLString(QStringLiteral("About_Me.html")), QStringLiteral("About_Me.html"));
}

TEST(RZStringAdditionsTest, TroublesomeCharactersAreControlsPathPunctuationAndNonASCII)
{
    const CharacterSet& set = troublesomeCharacters();
    for (const char32_t c : {U'\0', char32_t(0x1E), U'"', U'#', U'/', U'?', U'\\', U'|', char32_t(0x7F), U'é'})
        EXPECT_TRUE(set.contains(c)) << std::uint32_t(c);
    for (const char32_t c : {char32_t(0x1F), U' ', U'a', U'~', U'-', U'.'})
        EXPECT_FALSE(set.contains(c)) << std::uint32_t(c);
}

TEST(RZNodeModelTest, UniqueNamesCountTheChildrenSharingThePrefix)
{
    Ref<TestNode> withBlogs = TestNode::site(QStringLiteral("S"));
    withBlogs->append(TestNode::page(QStringLiteral("Blog")));
    withBlogs->append(TestNode::page(QStringLiteral("blog 2")));
    withBlogs->append(TestNode::page(QStringLiteral("Blog2")));
    withBlogs->append(TestNode::page(QStringLiteral("Photos")));
    Ref<TestNode> empty = TestNode::site(QStringLiteral("E"));

    EXPECT_EQ(withBlogs->nodesMatchingNamePrefix(QStringLiteral("BLOG 9")),
        (QStringList{QStringLiteral("Blog"), QStringLiteral("blog 2")}));
    const struct {
        TestNode* parent;
        const char* prefix;
        bool requireSuffix;
        const char* expected;
    } cases[] = {
        {withBlogs.get(), "Blog", false, "Blog 3"},
        {withBlogs.get(), "Blog", true, "Blog 3"},
        {empty.get(), "Blog", false, "Blog"},
        {empty.get(), "Blog", true, "Blog 1"},
        {withBlogs.get(), "Photos", false, "Photos 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.prefix)).arg(c.requireSuffix).toStdString());
        EXPECT_EQ(c.parent->uniqueNameWithPrefix(QString::fromUtf8(c.prefix), c.requireSuffix, true, false),
            QString::fromUtf8(c.expected));
    }
}

TEST(RZNodeModelTest, UniqueNamesSkipACandidateThatIsTaken)
{
    // Blog and Blog 3 match: the count gives Blog 3, which is taken, so Blog 4 follows.
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    site->append(TestNode::page(QStringLiteral("Blog")));
    site->append(TestNode::page(QStringLiteral("Blog 3")));
    EXPECT_EQ(site->uniqueNameWithPrefix(QStringLiteral("Blog"), false, true, false), QStringLiteral("Blog 4"));
}

TEST(RZNodeModelTest, ANewNodeHasAGUIDAndAnEmptyGUIDIsReplaced)
{
    Ref<TestNode> node = TestNode::page(QStringLiteral("A"));
    const QString first = node->GUID();
    EXPECT_TRUE(nodetest::isUUIDText(first)) << first.toStdString();
    EXPECT_EQ(node->establishGUID(), first);
    node->setGUID(QString(""));
    const QString second = node->establishGUID();
    EXPECT_TRUE(nodetest::isUUIDText(second));
    EXPECT_NE(second, first);
}

TEST(RZNodeModelTest, MetadataReadsTheNullMarkerAsNothingAndTypedGettersFallBack)
{
    Ref<TestNode> node = TestNode::page(QStringLiteral("A"));
    node->setMetadata(Null::ref(), QStringLiteral("RZMetadataX"));
    EXPECT_FALSE(node->metadataForKey(QStringLiteral("RZMetadataX")));
    EXPECT_EQ(node->metadataStringForKey(QStringLiteral("MDAbsent")), QString(""));
    EXPECT_EQ(node->metadataIntForKey(QStringLiteral("MDAbsent"), 7), 7);

    node->setMetadataInt(5, QStringLiteral("MDCount"));
    try {
        node->metadataStringForKey(QStringLiteral("MDCount"));
        ADD_FAILURE() << "a number read as a string is a programming error";
    } catch (const Exception& exception) {
        EXPECT_TRUE(exception.reason().contains(QLatin1String("Unexpected class for metadata item")));
    }

    node->setMetadataString(QStringLiteral("12"), QStringLiteral("MDText"));
    node->setMetadataString(QString(), QStringLiteral("MDText"));
    EXPECT_FALSE(node->metadataForKey(QStringLiteral("MDText")));
}

TEST(RZNodeModelTest, InspectableKeysAnnounceThemselves)
{
    Ref<TestNode> node = TestNode::page(QStringLiteral("A"));
    PostedNotifications posted(RZSiteInspectableInfoChangedNotification, node.get());
    node->setMetadataBool(true, RZMetadataCommentsEnabled);
    node->setMetadataBool(true, QStringLiteral("MDNotInspectable"));
    ASSERT_EQ(posted.count(), 1u);
    EXPECT_TRUE(posted.userInfo(0)->containsKey(RZMetadataCommentsEnabled));
}

TEST(RZNodeModelTest, RenamingPostsOnlyARealChangeAndCarriesNoName)
{
    Ref<TestNode> node = TestNode::page(QStringLiteral("Home"));
    PostedNotifications posted(RZNodeModelAttributeChangedNotification, node.get());
    node->setName(QStringLiteral("Home"));
    EXPECT_EQ(posted.count(), 0u);
    node->setName(QStringLiteral("About"));
    ASSERT_EQ(posted.count(), 1u);
    EXPECT_EQ(posted.userInfo(0)->stringForKey(RZNodeModelAttributeChangedNameKey), QString(""));
}

TEST(RZNodeModelTest, UndoableRenameMovesThePublishedComponentAlongAndBack)
{
    SiteWithPages tree(1);
    RZNodeModel* page = tree.pageAt(0);
    EXPECT_EQ(page->publishedSubpath(), QStringLiteral("P0.html"));
    KRUUndoManager& undo = tree.domain->undo();
    undo.beginUndoGrouping();
    page->setName(QStringLiteral("About Me"), &undo);
    undo.endUndoGrouping();
    EXPECT_EQ(page->publishedSubpath(), QStringLiteral("About_Me.html"));
    undo.undo();
    EXPECT_EQ(page->name(), QStringLiteral("P0"));
    EXPECT_EQ(page->publishedSubpath(), QStringLiteral("P0.html"));
    undo.redo();
    EXPECT_EQ(page->name(), QStringLiteral("About Me"));
}

TEST(RZNodeModelTest, NavigatorFlagDefaultsToYesAndPostsThePreviousValue)
{
    Ref<TestNode> node = TestNode::page(QStringLiteral("A"));
    EXPECT_TRUE(node->isInNavigator());
    PostedNotifications posted(RZNodeModelAttributeChangedNotification, node.get());
    node->setIsInNavigator(true);
    EXPECT_EQ(posted.count(), 0u);
    node->setIsInNavigator(false);
    EXPECT_FALSE(node->isInNavigator());
    ASSERT_EQ(posted.count(), 1u);
    const auto previous = posted.userInfo(0)->numberForKey(RZMetadataIsInNavigator);
    ASSERT_TRUE(previous);
    EXPECT_TRUE(previous->boolValue());
}

TEST(RZNodeModelTest, AfterPublishingAChangeRaisesTheVersionAndUndoRestoresIt)
{
    // Reordering a site's pages is a change of the site that must be published again.
    SiteWithPages tree(3);
    tree.site->setEditVersion(7);
    tree.site->recordPublishedVersion(tree.site->GUID(), 7);
    EXPECT_FALSE(tree.site->needsPublishUpdate());

    KRUUndoManager& undo = tree.domain->undo();
    undo.beginUndoGrouping();
    tree.site->relocateNodes({Ref<RZNodeModel>::retain(tree.pageAt(0))}, 3);
    undo.endUndoGrouping();
    EXPECT_EQ(tree.site->editVersion(), 8u);
    EXPECT_TRUE(tree.site->needsPublishUpdate());
    EXPECT_GE(tree.domain->editVersionUpdates, 1);

    undo.undo();
    EXPECT_EQ(tree.site->editVersion(), 7u);
    EXPECT_FALSE(tree.site->needsPublishUpdate());
    undo.redo();
    EXPECT_EQ(tree.site->editVersion(), 8u);
    undo.undo();
    EXPECT_EQ(tree.site->editVersion(), 7u);
}

TEST(RZNodeModelTest, AChangeAfterAnUndoBelowThePublishedVersionStillGoesAboveIt)
{
    // Published at 7; the version was undone to 5 meanwhile. The next change must not give 6,
    // which the publish target could take for an old state it has seen.
    SiteWithPages tree(1);
    RZNodeModel* page = tree.pageAt(0);
    page->setEditVersion(5);
    tree.site->recordPublishedVersion(page->GUID(), 7);
    KRUUndoManager& undo = tree.domain->undo();
    undo.beginUndoGrouping();
    page->incrementEditVersion();
    undo.endUndoGrouping();
    EXPECT_EQ(page->editVersion(), 8u);
}

TEST(RZNodeModelTest, IncrementingWithUndoRegistrationOffChangesNothing)
{
    SiteWithPages tree(1);
    RZNodeModel* page = tree.pageAt(0);
    page->setEditVersion(3);
    KRUUndoManager& undo = tree.domain->undo();
    undo.disableUndoRegistration();
    page->incrementEditVersion();
    undo.enableUndoRegistration();
    EXPECT_EQ(page->editVersion(), 3u);

    Ref<TestNode> detached = TestNode::page(QStringLiteral("Alone"));
    detached->incrementEditVersion();
    EXPECT_EQ(detached->editVersion(), 0u);
}

TEST(RZNodeModelTest, RelocatingWithinOneParentCorrectsTheIndexesBothWays)
{
    SiteWithPages tree(7);
    KRUUndoManager& undo = tree.domain->undo();
    const QStringList start = tree.site->childNames();

    // 2 → 5 counts 5 before P2 is taken out, so it lands at 4.
    Ref<RZNodeModel> moved = Ref<RZNodeModel>::retain(tree.pageAt(2));
    undo.beginUndoGrouping();
    Ref<IndexSet> indexes = tree.site->relocateNodes({moved}, 5);
    undo.endUndoGrouping();
    EXPECT_EQ(tree.site->indexOfNode(moved.get()), 4u);
    EXPECT_EQ(indexes->firstIndex(), 4u);
    EXPECT_EQ(indexes->count(), 1u);
    undo.undo();
    EXPECT_EQ(tree.site->childNames(), start);

    // 5 → 2 lands at 2; its undo must move it to index 6 counted with it still at 2, i.e. back to 5.
    moved = Ref<RZNodeModel>::retain(tree.pageAt(5));
    undo.beginUndoGrouping();
    tree.site->relocateNodes({moved}, 2);
    undo.endUndoGrouping();
    EXPECT_EQ(tree.site->indexOfNode(moved.get()), 2u);
    undo.undo();
    EXPECT_EQ(tree.site->childNames(), start);
    undo.redo();
    EXPECT_EQ(tree.site->indexOfNode(moved.get()), 2u);
}

TEST(RZNodeModelTest, RelocatingSeveralNodesKeepsTheirOrderAndCountsAsOneChange)
{
    SiteWithPages tree(5);
    KRUUndoManager& undo = tree.domain->undo();
    const std::vector<Ref<RZNodeModel>> moved{Ref<RZNodeModel>::retain(tree.pageAt(3)),
        Ref<RZNodeModel>::retain(tree.pageAt(0))};
    undo.beginUndoGrouping();
    Ref<IndexSet> indexes = tree.site->relocateNodes(moved, 1);
    undo.endUndoGrouping();
    // P3 goes before P1; P0, counted at 2 while it still stands at 0, follows it.
    EXPECT_EQ(tree.site->childNames(), (QStringList{"P3", "P0", "P1", "P2", "P4"}));
    EXPECT_EQ(indexes->firstIndex(), 0u);
    EXPECT_EQ(indexes->count(), 2u);
    undo.undo();
    EXPECT_EQ(tree.site->childNames(), (QStringList{"P0", "P1", "P2", "P3", "P4"}));
}

TEST(RZNodeModelTest, RelocatingToAnotherParentMovesTheNodeAndUndoBringsItBack)
{
    SiteWithPages tree(3);
    Ref<TestNode> other = TestNode::site(QStringLiteral("Other"));
    tree.domain->append(other);
    other->append(TestNode::page(QStringLiteral("Q0")));
    Ref<RZNodeModel> moved = Ref<RZNodeModel>::retain(tree.pageAt(1));
    moved->setIsInNavigator(false);
    KRUUndoManager& undo = tree.domain->undo();

    undo.beginUndoGrouping();
    other->relocateNodes({moved}, 0);
    undo.endUndoGrouping();
    EXPECT_EQ(moved->parentNode(), other.get());
    EXPECT_EQ(other->childNames(), (QStringList{"P1", "Q0"}));
    EXPECT_EQ(tree.site->childNames(), (QStringList{"P0", "P2"}));
    // A page moved into a site is listed in its navigation bar.
    EXPECT_TRUE(moved->isInNavigator());

    undo.undo();
    EXPECT_EQ(moved->parentNode(), tree.site.get());
    EXPECT_EQ(tree.site->childNames(), (QStringList{"P0", "P1", "P2"}));
    EXPECT_EQ(other->childNames(), (QStringList{"Q0"}));
}

TEST(RZNodeModelTest, RelocatingNothingPostsTheNotificationPairAndAnswersNoIndexes)
{
    SiteWithPages tree(2);
    tree.site->setDidFinishLateInitialization(true);
    PostedNotifications will(RZNodeModelChildrenWillChangeNotification, tree.site.get());
    PostedNotifications did(RZNodeModelChildrenChangedNotification, tree.site.get());
    tree.domain->undo().beginUndoGrouping();
    Ref<IndexSet> indexes = tree.site->relocateNodes({}, 1);
    tree.domain->undo().endUndoGrouping();
    EXPECT_TRUE(indexes->isEmpty());
    ASSERT_EQ(will.count(), 1u);
    ASSERT_EQ(did.count(), 1u);
    EXPECT_TRUE(will.userInfo(0)->containsKey(RZNodeModelChildrenWillChangeRelocateNodesKey));
    EXPECT_TRUE(did.userInfo(0)->containsKey(RZNodeModelChildrenChangedRelocatedNodesKey));
}

TEST(RZNodeModelTest, ChildListNotificationsWaitForLateInitialization)
{
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    PostedNotifications posted(RZNodeModelChildrenChangedNotification, site.get());
    site->postChildrenAddedNotification({});
    EXPECT_EQ(posted.count(), 0u);
    site->wasAddedToDocument(nullptr, nullptr);
    EXPECT_EQ(site->editVersion(), 1u);
    site->postChildrenAddedNotification({TestNode::page(QStringLiteral("A"))});
    ASSERT_EQ(posted.count(), 1u);
    const auto added = posted.userInfo(0)->arrayForKey(RZNodeModelChildrenChangedAddedNodesKey);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->count(), 1u);
}

TEST(RZNodeModelTest, UndoableMetadataPostsTheChangeAndMarksTheDocumentEdited)
{
    SiteWithPages tree(1);
    RZNodeModel* page = tree.pageAt(0);
    KRUUndoManager& undo = tree.domain->undo();
    PostedNotifications posted(RZNodeModelAttributeChangedNotification, page);

    undo.beginUndoGrouping();
    EXPECT_TRUE(page->setValueForKey(Number::fromBool(true), RZMetadataCommentsEnabled));
    undo.endUndoGrouping();
    EXPECT_TRUE(page->metadataBoolForKey(RZMetadataCommentsEnabled));
    EXPECT_EQ(tree.domain->changesDone, 1);
    ASSERT_EQ(posted.count(), 1u);

    undo.undo();
    EXPECT_FALSE(page->metadataForKey(RZMetadataCommentsEnabled));
    // The removal is announced with the empty string standing for the missing value.
    ASSERT_EQ(posted.count(), 2u);
    EXPECT_EQ(posted.userInfo(1)->stringForKey(RZMetadataCommentsEnabled), QString(""));

    EXPECT_FALSE(page->setValueForKey(Number::fromBool(true), QStringLiteral("MDShowArtist")));
    EXPECT_FALSE(page->metadataForKey(QStringLiteral("MDShowArtist")));
}

TEST(RZNodeModelTest, CommentsFollowTheBlogAndOrdinaryPagesHaveNone)
{
    Ref<TestNode> blog = TestNode::blog(QStringLiteral("Blog"));
    Ref<TestNode> entry = TestNode::page(QStringLiteral("Entry"));
    Ref<TestNode> mainPage = TestNode::page(QStringLiteral("Main"));
    blog->addEntry(entry);
    blog->append(mainPage);
    blog->setMetadataBool(true, RZMetadataCommentsEnabled);
    mainPage->setMetadataBool(true, RZMetadataCommentsEnabled);
    EXPECT_TRUE(blog->commentsEnabled());
    EXPECT_TRUE(entry->commentsEnabled());
    EXPECT_FALSE(mainPage->commentsEnabled());

    entry->setUnreadCommentCount(2);
    EXPECT_TRUE(blog->hasUnreadComments());
    EXPECT_FALSE(mainPage->hasUnreadComments());

    mainPage->setTemplateFilename(QStringLiteral("Night Life Blog.webtemplate"));
    EXPECT_FALSE(mainPage->shouldShowCommentCountInSummary());
    EXPECT_TRUE(entry->shouldShowCommentCountInSummary());
}

TEST(RZNodeModelTest, TreeQueriesFindTheNodeItselfFirst)
{
    SiteWithPages tree(2);
    RZNodeModel* page = tree.pageAt(1);
    EXPECT_EQ(page->findParent(TestNode::staticClass()), page);
    EXPECT_EQ(page->findParent(TestDocumentModel::staticClass()), tree.domain.get());
    EXPECT_EQ(page->findKindOfParent(RZDocumentModel::staticClass()), tree.domain.get());
    EXPECT_EQ(page->documentModel(), tree.domain.get());
    EXPECT_EQ(page->siteNode(), tree.site.get());
    EXPECT_TRUE(tree.site->containsNodeInSubtree(page));
    EXPECT_FALSE(page->containsNodeInSubtree(tree.site.get()));
    EXPECT_EQ(tree.domain->findFirstSubtreeNodeWithName(QStringLiteral("p1")), page);
    EXPECT_EQ(tree.domain->findFirstSubtreeNodeWithGUID(page->GUID()), page);
    EXPECT_EQ(tree.domain->countNodesInSubTree(), 4.0);
    EXPECT_EQ(page->indexInParentNode(), 1u);
}

TEST(RZNodeModelTest, TruthPropertiesListTheSiteNavigationBar)
{
    SiteWithPages tree(3);
    tree.pageAt(1)->setIsInNavigator(false);
    Ref<Dictionary> siteProperties = tree.site->dotKestrelTruthProperties();
    const auto properties = siteProperties->dictionaryForKey(QStringLiteral("urn:tolvane:"));
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->stringForKey(QStringLiteral("site-navbar")),
        tree.pageAt(0)->GUID() + u',' + tree.pageAt(2)->GUID());
    EXPECT_EQ(properties->stringForKey(QStringLiteral("in-navbar")), QStringLiteral("navbar-sort"));
    EXPECT_EQ(properties->stringForKey(QStringLiteral("useritemguid")), tree.site->GUID());

    const auto hidden = tree.pageAt(1)->dotKestrelTruthProperties()->dictionaryForKey(QStringLiteral("urn:tolvane:"));
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->objectForKey(QStringLiteral("in-navbar")).get(), RZNodeModel::removePropertyMarker());
    EXPECT_FALSE(hidden->containsKey(QStringLiteral("title")));
}

TEST(RZNodeModelNameFormatterTest, InsertedNodesGetNamesUniqueInTheTarget)
{
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    site->append(TestNode::page(QStringLiteral("Home")));
    site->append(TestNode::page(QStringLiteral("Home 2")));
    const std::vector<Ref<RZNodeModel>> nodes{TestNode::page(QStringLiteral("home")),
        TestNode::page(QStringLiteral("  About  ")), TestNode::page(QStringLiteral("About")),
        TestNode::page(QStringLiteral("Photos")), TestNode::page(QStringLiteral(" "))};
    RZNodeModelNameFormatter::create()->validateNamesOfNodes(nodes, *site);
    QStringList names;
    for (const Ref<RZNodeModel>& node : nodes)
        names.append(node->name());
    EXPECT_EQ(names, (QStringList{"home 3", "About", "About 2", "Photos", "Untitled"}));
}

TEST(RZNodeModelTest, ThePlatformsKeyValueCodingReachesMetadataWithUndo)
{
    SiteWithPages tree(1);
    RZNodeModel* page = tree.pageAt(0);
    KRUUndoManager& undo = tree.domain->undo();
    page->setMetadataString(QStringLiteral("Ann"), QStringLiteral("MDEpisodeAuthor"));
    EXPECT_EQ(objectCast<String>(::valueForKey(page, QStringLiteral("MDEpisodeAuthor")))->string(), QStringLiteral("Ann"));
    EXPECT_EQ(objectCast<String>(::valueForKey(page, QStringLiteral("name")))->string(), QStringLiteral("P0"));

    undo.beginUndoGrouping();
    ::setValueForKey(page, Number::fromBool(true), RZMetadataCommentAttachmentsEnabled);
    undo.endUndoGrouping();
    EXPECT_TRUE(page->commentAttachmentsEnabled());
    undo.undo();
    EXPECT_FALSE(page->commentAttachmentsEnabled());

    try {
        ::setValueForKey(page, Number::fromBool(true), QStringLiteral("MDShowArtist"));
        ADD_FAILURE() << "only keys beginning RZMeta are written through the bridge";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::UndefinedKey);
    }
}

TEST(RZNodeModelTest, JoiningADocumentFinishesLateInitializationOfTheSubtree)
{
    Ref<KRAppDocument> document = KRAppDocument::create();
    Ref<TestDocumentModel> domain = TestDocumentModel::make();
    domain->setDocument(document.get());
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    Ref<TestNode> page = TestNode::page(QStringLiteral("P"));
    site->append(page);
    EXPECT_EQ(page->editVersion(), 0u);
    EXPECT_FALSE(page->didFinishLateInitialization());

    domain->append(site);
    EXPECT_TRUE(site->didFinishLateInitialization());
    EXPECT_TRUE(page->didFinishLateInitialization());
    EXPECT_EQ(page->editVersion(), 1u);
    // A container is never listed in the navigation bar itself; a page keeps its flag.
    EXPECT_FALSE(site->isInNavigator());
    EXPECT_TRUE(page->isInNavigator());

    page->setEditVersion(4);
    domain->removeNodesAtIndexes(*IndexSet::fromIndex(0));
    EXPECT_EQ(site->parentNode(), nullptr);
    EXPECT_EQ(page->editVersion(), 4u);
    domain->append(site);
    EXPECT_EQ(page->editVersion(), 4u);
}

TEST(RZNodeModelTest, PostedDatesAreUndoableAndMoveTheEntry)
{
    Ref<TestDocumentModel> domain = TestDocumentModel::make();
    Ref<TestNode> site = TestNode::site(QStringLiteral("S"));
    Ref<TestNode> blog = TestNode::blog(QStringLiteral("Blog"));
    Ref<TestNode> entry = TestNode::page(QStringLiteral("Hi"));
    domain->append(site);
    site->append(blog);
    blog->addEntry(entry);
    KRUUndoManager& undo = domain->undo();
    PostedNotifications posted(RZNodeModelAttributeChangedNotification, entry.get());

    Ref<Date> date = Date::fromQDateTime(QDateTime(QDate(2008, 3, 7), QTime(12, 0), Qt::LocalTime));
    undo.beginUndoGrouping();
    entry->setPostedDate(date, &undo);
    undo.endUndoGrouping();
    EXPECT_EQ(entry->postedDate().get(), date.get());
    EXPECT_EQ(entry->publishedSubpath(), QStringLiteral("2008/3/7_Hi.html"));
    bool sawDateChange = false;
    for (std::size_t i = 0; i < posted.count(); ++i)
        sawDateChange |= posted.userInfo(i)->containsKey(RZNodeModelAttributeChangedPostedDateKey);
    EXPECT_TRUE(sawDateChange);

    undo.undo();
    EXPECT_FALSE(entry->postedDate());
    undo.redo();
    EXPECT_EQ(entry->postedDate().get(), date.get());
}

TEST(RZNodeModelTest, DescriptionsNameTheClassAndTheNode)
{
    Ref<TestNode> named = TestNode::page(QStringLiteral("Home"));
    Ref<TestNode> unnamed = TestNode::page(QString());
    EXPECT_TRUE(named->description().startsWith(QLatin1String("<TestNode [Home]: 0x")));
    EXPECT_TRUE(unnamed->description().startsWith(QLatin1String("<TestNode [-no name-]: 0x")));
    const QString dump = named->extendedDescriptionString();
    EXPECT_TRUE(dump.startsWith(QLatin1String("\tRZNodeModel Info For 0x")));
    EXPECT_TRUE(dump.contains(QStringLiteral("GUID = ") + named->GUID()));
    EXPECT_EQ(named->actionNameForDelete(), QStringLiteral("Delete Page"));
}

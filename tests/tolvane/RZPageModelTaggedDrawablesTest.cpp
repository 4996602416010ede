#include "RZPageModel.h"

#include "RZPageModelContainer.h"

#include "RZArchiveTestSupport.h"
#include "RZArchivingTestSetup.h"
#include "RZDrawableInfoAdditions.h"
#include "RZDrawableStorage.h"
#include "RZNavigationBarInfo.h"
#include "RZNodeTestSupport.h"
#include "RZPageLayoutTestSupport.h"
#include "RZPageStyle.h"
#include "RZPageTaggedDrawableAttributes.h"
#include "RZStorageTestDrawable.h"
#include "RZStylesheetAdditions.h"
#include "RZTaggedDrawables.h"
#include "RZWidget.h"
#include "RZWidgetHost.h"
#include "RZWidgetInfo.h"
#include "RZWidgetPrefsModel.h"
#include "RZWidgetRegistry.h"
#include "ScopedLogLevel.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableAttachment.h"
#include "KRDArchiving.h"
#include "KRDMediaGridInfo.h"
#include "KRDShapeInfo.h"

#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"

#include "KRAppDocument.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KRUPointerKeyDictionary.h"
#include "KRUUndoManager.h"

#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Number.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <utility>

namespace taggedtest {

const QString kBody = QStringLiteral("generic-body-attributes");
const QString kTitle = QStringLiteral("generic-title-attributes");
const QString kNavbar = QStringLiteral("generic-navbar-widget-attributes");
const QString kNavbarIdentifier = QStringLiteral("com.vantor.tolvane.widget.navbar");

void ensureTaggedArchiving()
{
    static const bool done = [] {
        archivetest::ensureSiteArchiving();
        RZStorageTestDrawable::registerArchiving();
        RZWidgetInfo::registerClass();
        return true;
    }();
    Q_UNUSED(done);
}

/// The widgets the default navigation bar, blog summary and comments are made of, registered
/// while it lives.
class RegisteredWidgets {
public:
    RegisteredWidgets()
    {
        RZWidgetRegistry& registry = RZWidgetRegistry::sharedWidgetRegistry();
        for (const auto& [identifier, size] : kWidgets)
            registry.registerWidget(*RZWidget::create(identifier, size));
    }
    ~RegisteredWidgets()
    {
        for (const auto& [identifier, size] : kWidgets)
            RZWidgetRegistry::sharedWidgetRegistry().unregisterWidgetWithIdentifier(identifier);
    }
    RegisteredWidgets(const RegisteredWidgets&) = delete;
    RegisteredWidgets& operator=(const RegisteredWidgets&) = delete;

private:
    inline static const std::pair<QString, Size> kWidgets[] = {
        {kNavbarIdentifier, Size{640, 32}},
        {QStringLiteral("com.vantor.tolvane.widget.blogSummary"), Size{300, 300}},
        {QStringLiteral("com.vantor.tolvane.widget.comments"), Size{300, 300}},
    };
};

/// A new page in a document whose data manager keeps the badges' pictures; with `blogEntry`, an
/// entry of a blog. Its stylesheet is hosted by the document model, so that changes of its styles
/// are recorded for undo; registration is off until a test turns it on (`recordUndo`).
class DocumentPage {
public:
    explicit DocumentPage(bool blogEntry = false, const QString& templateFilename = QString())
    {
        ensureTaggedArchiving();
        model = nodetest::TestDocumentModel::make();
        document = KRAppDocument::create();
        model->setDocument(document.get());
        model->undo().disableUndoRegistration();
        page = RZPageModel::createWithName(QStringLiteral("Page"));
        if (!templateFilename.isNull())
            page->setTemplateFilename(templateFilename);
        page->stylesheet()->setHost(model.get());
        // The default styles come with a page made from a template; the drawables' factories
        // need them.
        createAllDefaultGraphicStyles(*page->stylesheet(), false);
        if (blogEntry) {
            blog = nodetest::TestNode::blog(QStringLiteral("Blog"));
            model->append(blog);
            blog->addEntry(page);
        } else {
            model->append(page);
        }
    }
    ~DocumentPage()
    {
        if (!model->undo().isUndoRegistrationEnabled())
            model->undo().enableUndoRegistration();
        model->undo().removeAllActions();
    }
    void recordUndo() { model->undo().enableUndoRegistration(); }

    KRDDrawableInfo* make(const QString& key) { return page->createAndInsertDefaultTaggedDrawableForKey(key); }
    RZPageTaggedDrawableAttributes* overrideOf(const QString& key) const
    {
        return objectCast<RZPageTaggedDrawableAttributes>(page->pageStyle()->overrideValueForProperty(key).get());
    }

    RegisteredWidgets widgets;
    Ref<nodetest::TestDocumentModel> model;
    Ref<KRAppDocument> document;
    Ref<nodetest::TestNode> blog;
    Ref<RZPageModel> page;
};

Ref<KRDAffineGeometry> geometryAt(float x, float y, float width = 20, float height = 10)
{
    const Size size{width, height};
    return KRDAffineGeometry::create(size, size, true, false, Point{x, y}, 0, false, false);
}

/// A folder that records what the pages below it report of their tagged drawables.
class RecordingContainer : public nodetest::TestNode, public RZPageModelContainer {
    TV_OBJECT(RecordingContainer)
public:
    static Ref<RecordingContainer> make() { return Ref<RecordingContainer>::adopt(new RecordingContainer); }
    void taggedDrawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties,
                                         RZPageModel& descendantPageModel) override
    {
        QStringList names;
        for (Object* property : properties)
            names << objectCast<String>(property)->string();
        reports << QStringLiteral("%1 %2 %3").arg(descendantPageModel.taggedDrawableKeyForDrawable(drawable),
                                                 names.join(QLatin1Char(',')), descendantPageModel.name());
    }
    QStringList reports;

protected:
    RecordingContainer() : TestNode(QStringLiteral("Folder")) {}
    ~RecordingContainer() override = default;
};

TV_DEFINE_CLASS(RecordingContainer, nodetest::TestNode)

} // namespace taggedtest

using namespace taggedtest;

TEST(RZPageModelTaggedDrawablesTest, MissingDefaultsFollowThePageType)
{
    struct Case {
        const char* name;
        bool blogEntry;
        const char* templateFilename;
        const QStringList& keys;
        int count;
    };
    const Case cases[] = {
        {"a page of no particular type", false, nullptr, RZPageModel::defaultTaggedDrawableKeys(), 18},
        {"a blog entry", true, nullptr, RZDefaultTaggedDrawableKeysForPageType(QStringLiteral("BlogEntry")), 13},
        {"a photo page", false, "Photos.xml", RZDefaultTaggedDrawableKeysForPageType(QStringLiteral("Photo")), 13},
        {"an about-me page", false, "About Me.xml", RZBaseTaggedDrawableKeys(), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentPage fixture(c.blogEntry, c.templateFilename ? QString::fromLatin1(c.templateFilename) : QString());
        EXPECT_EQ(fixture.page->defaultTaggedDrawableKeysForThisPageType().size(), c.count);
        fixture.page->pCreateMissingDefaultTaggedDrawables();
        MutableDictionary* map = fixture.page->taggedDrawables();
        ASSERT_TRUE(map);
        QStringList made;
        for (const QString& key : c.keys) {
            KRDDrawableInfo* drawable = fixture.page->taggedDrawableForKey(key);
            if (!drawable)
                continue;
            made << key;
            EXPECT_EQ(fixture.page->taggedDrawableKeyForDrawable(*drawable), key);
            EXPECT_EQ(drawable->name(), key);
            // Each key's attributes are in the page style, whether they came from its parent or
            // were added for the new drawable.
            EXPECT_TRUE(fixture.page->pGetTaggedDrawableStyleAttributesForKey(key, false)) << key.toStdString();
        }
        EXPECT_EQ(made, c.keys);
        EXPECT_EQ(map->count(), std::size_t(c.keys.size()));
        // Nothing was recorded for undo, and nothing is shown before the page style says so.
        EXPECT_FALSE(fixture.model->undo().canUndo());
        EXPECT_EQ(fixture.page->drawableStorage()->drawables().count(), 0u);
        // A second run finds nothing missing.
        KRDDrawableInfo* body = fixture.page->taggedDrawableForKey(taggedtest::kBody);
        fixture.page->pCreateMissingDefaultTaggedDrawables();
        EXPECT_EQ(fixture.page->taggedDrawableForKey(taggedtest::kBody), body);
    }
}

TEST(RZPageModelTaggedDrawablesTest, DefaultDrawablesArePlacedByKey)
{
    struct Case {
        const char* key;
        Size size;
        Point position;
    };
    const Case cases[] = {
        {"generic-body-attributes", {400, 600}, {0, 10}},
        {"generic-title-attributes", {400, 80}, {120, 10}},
        {"generic-header-attribute", {400, 50}, {0, 0}},
        {"generic-blog-description-attributes", {400, 80}, {200, 30}},
        {"generic-blog-entry-template-attributes", {400, 400}, {120, 20}},
        {"generic-datefield-attributes", {50, 20}, {530, 10}},
        {"generic-searchfield-attributes", {170, 19}, {0, 10}},
        {"generic-counter-attribute", {55, 37}, {430, 40}},
        {"generic-blog-summary-attributes", {200, 200}, {0, 0}},
        {"generic-comment-widget-attributes", {200, 200}, {0, 0}},
    };
    DocumentPage fixture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        KRDDrawableInfo* drawable = fixture.make(QString::fromLatin1(c.key));
        ASSERT_TRUE(drawable);
        const Ref<KRDAffineGeometry> geometry = drawable->relativeGeometry();
        EXPECT_EQ(geometry->size(), c.size);
        EXPECT_EQ(geometry->naturalSize(), c.size);
        EXPECT_EQ(geometry->position(), c.position);
    }
    // A picture keeps the size it was made with and goes to (10, 10).
    KRDDrawableInfo* badge = fixture.make(QStringLiteral("generic-created-by-dotkestrel-picture-attributes"));
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->relativeGeometry()->position(), (Point{10, 10}));

    // A key without a default drawable makes nothing and binds nothing.
    EXPECT_EQ(fixture.make(QStringLiteral("tagged-drawable-attributes10")), nullptr);
    EXPECT_EQ(fixture.page->taggedDrawableForKey(QStringLiteral("tagged-drawable-attributes10")), nullptr);
}

TEST(RZPageModelTaggedDrawablesTest, MakingADefaultAgainReplacesTheBindingOnly)
{
    DocumentPage fixture;
    const Ref<KRDDrawableInfo> old = Ref<KRDDrawableInfo>::retain(fixture.make(taggedtest::kBody));
    ASSERT_TRUE(old && old->style());
    fixture.page->drawableStorage()->addDrawable(old.get(), 1, nullptr);
    const unsigned usedWhileTagged = old->style()->usageCount();

    KRDDrawableInfo* replacement = fixture.make(taggedtest::kBody);
    ASSERT_TRUE(replacement);
    EXPECT_NE(replacement, old.get());
    EXPECT_EQ(fixture.page->taggedDrawableForKey(taggedtest::kBody), replacement);
    EXPECT_FALSE(fixture.page->isTaggedDrawable(*old));
    EXPECT_TRUE(fixture.page->isTaggedDrawable(*replacement));
    // The old drawable lost the count its binding held, and stays where it was.
    EXPECT_EQ(old->style()->usageCount(), usedWhileTagged - 1);
    EXPECT_EQ(old->storage(), fixture.page->drawableStorage());

    // Unbinding leaves the storage and the page style alone.
    fixture.page->drawableStorage()->addDrawable(replacement, 1, nullptr);
    const Ref<Object> attributes = fixture.page->pageStyle()->valueForProperty(taggedtest::kBody);
    fixture.page->pRemoveTaggedDrawableForKey(taggedtest::kBody);
    EXPECT_EQ(fixture.page->taggedDrawableForKey(taggedtest::kBody), nullptr);
    EXPECT_EQ(replacement->storage(), fixture.page->drawableStorage());
    EXPECT_TRUE(fixture.page->pageStyle()->valueForProperty(taggedtest::kBody)->isEqual(attributes.get()));
}

TEST(RZPageModelTaggedDrawablesTest, ANavigationBarTakesPendingTemplateDataOnce)
{
    DocumentPage fixture;
    const Ref<MutableDictionary> templateData = MutableDictionary::make();
    templateData->setObject(str(QStringLiteral("ul { color: red; }")), QStringLiteral("navbar-css"));
    templateData->setObject(geometryAt(15, 25, 500, 30), QStringLiteral("geometry"));
    templateData->setObject(Array::make({str(QStringLiteral("assets/one.png"))}), QStringLiteral("instanceAssets"));
    fixture.page->loadedData()->navigationBarTemplateData = templateData;

    auto* first = objectCast<RZWidgetInfo>(fixture.make(kNavbar));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->relativeGeometry()->size(), (Size{500, 30}));
    EXPECT_EQ(first->relativeGeometry()->position(), (Point{15, 25}));
    EXPECT_TRUE(first->widgetHost()->widgetPrefs()->jsValueForKey(QStringLiteral("navbar-css"))->isEqual(
        str(QStringLiteral("ul { color: red; }")).get()));
    ASSERT_TRUE(first->instanceAssets());
    EXPECT_EQ(first->instanceAssets()->count(), 1u);
    EXPECT_EQ(fixture.page->navigationBarTemplateData(), nullptr);

    auto* second = objectCast<RZWidgetInfo>(fixture.make(kNavbar));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->relativeGeometry()->size(), (Size{640, 32}));
    EXPECT_EQ(second->relativeGeometry()->position(), (Point{0, 0}));
    const auto* css = objectCast<String>(second->widgetHost()->widgetPrefs()->jsValueForKey(QStringLiteral("navbar-css")).get());
    ASSERT_TRUE(css);
    EXPECT_EQ(css->string(), RZDefaultNavbarCSS());
}

TEST(RZPageModelTaggedDrawablesTest, AnAssetNameWithoutAFileIsReported)
{
    DocumentPage fixture;
    const Ref<RZWidgetInfo> navbar = RZWidgetInfo::create(kNavbarIdentifier, nullptr, nullptr);
    const Ref<Dictionary> data = Dictionary::make(
        {{str(QStringLiteral("AppResourceNavbarAssets")), Array::make({str(QStringLiteral("no-such-resource"))})}});
    const testsupport::AssertionsAsInProgram asInProgram;
    const testsupport::CapturedLog log;
    EXPECT_EQ(fixture.page->applyToNavbar(*navbar, *data), nullptr);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("no asset path")));
    EXPECT_EQ(navbar->instanceAssets(), nullptr);
}

TEST(RZPageModelTaggedDrawablesTest, HiddenWidgetsTheBlogEntryDoesNotNeedAreUnbound)
{
    DocumentPage fixture(true);
    fixture.page->pCreateMissingDefaultTaggedDrawables();
    for (const char* key : {"generic-blog-summary-attributes", "generic-searchfield-attributes"})
        ASSERT_TRUE(fixture.make(QString::fromLatin1(key))) << key;
    // The counter is one of the entry's own keys; shown or hidden, it stays.
    fixture.page->setTaggedDrawableIsVisible(QStringLiteral("generic-counter-attribute"), false);
    ASSERT_FALSE(fixture.page->taggedDrawableIsVisible(QStringLiteral("generic-blog-summary-attributes")));

    fixture.page->pNoteAndPossiblyRemoveUnneededTaggedDrawables();

    EXPECT_EQ(fixture.page->taggedDrawableForKey(QStringLiteral("generic-blog-summary-attributes")), nullptr);
    EXPECT_TRUE(fixture.page->taggedDrawableForKey(QStringLiteral("generic-counter-attribute")));
    // Only the summary and the comments widget are ever dropped.
    EXPECT_TRUE(fixture.page->taggedDrawableForKey(QStringLiteral("generic-searchfield-attributes")));
    EXPECT_TRUE(fixture.page->taggedDrawableForKey(QStringLiteral("generic-comment-widget-attributes")));

    // A visible summary stays too.
    ASSERT_TRUE(fixture.make(QStringLiteral("generic-blog-summary-attributes")));
    fixture.page->setTaggedDrawableIsVisible(QStringLiteral("generic-blog-summary-attributes"), true);
    fixture.page->pNoteAndPossiblyRemoveUnneededTaggedDrawables();
    EXPECT_TRUE(fixture.page->taggedDrawableForKey(QStringLiteral("generic-blog-summary-attributes")));
}

TEST(RZPageModelTaggedDrawablesTest, AttributesEqualToTheInheritedOnesLeaveNoOverride)
{
    DocumentPage fixture;
    ASSERT_TRUE(fixture.make(kTitle));
    RZPageStyle* style = fixture.page->pageStyle();
    ASSERT_TRUE(style && style->parent());
    const Ref<RZPageTaggedDrawableAttributes> inherited
        = objectCast<RZPageTaggedDrawableAttributes>(style->parent()->valueForProperty(kTitle));
    ASSERT_TRUE(inherited);
    ASSERT_FALSE(fixture.overrideOf(kTitle));

    fixture.page->setTaggedDrawableIsVisible(kTitle, !inherited->isVisible());
    ASSERT_TRUE(fixture.overrideOf(kTitle));
    EXPECT_EQ(fixture.overrideOf(kTitle)->isVisible(), !inherited->isVisible());
    EXPECT_EQ(fixture.page->taggedDrawableIsVisible(kTitle), !inherited->isVisible());
    EXPECT_FALSE(fixture.page->pTaggedDrawablesWithoutGeometryOverrides()->containsObject(
        fixture.page->taggedDrawableForKey(kTitle)));

    // Back to what the parent says: the override goes.
    fixture.page->setTaggedDrawableIsVisible(kTitle, inherited->isVisible());
    EXPECT_FALSE(fixture.overrideOf(kTitle));
    EXPECT_TRUE(fixture.page->pTaggedDrawablesWithoutGeometryOverrides()->containsObject(
        fixture.page->taggedDrawableForKey(kTitle)));

    const Ref<KRDAffineGeometry> moved = geometryAt(33, 44, 400, 80);
    fixture.page->pSetTaggedDrawableGeometryStyleAttribute(moved.get(), kTitle);
    ASSERT_TRUE(fixture.overrideOf(kTitle));
    EXPECT_TRUE(fixture.overrideOf(kTitle)->geometry()->isEqual(moved.get()));
    fixture.page->pSetTaggedDrawablePageRegionTagAttribute(3, kTitle);
    EXPECT_EQ(fixture.overrideOf(kTitle)->pageRegionTag(), 3);
    EXPECT_TRUE(fixture.page->pGetTaggedDrawableStyleAttributesForKey(kTitle, true));
}

TEST(RZPageModelTaggedDrawablesTest, PageStyleWritesAreNotRecordedWhileUpdatesAreSwitchedOff)
{
    DocumentPage fixture;
    ASSERT_TRUE(fixture.make(kTitle));
    fixture.recordUndo();
    KRUUndoManager& undo = fixture.model->undo();
    auto regionTag = [&fixture] {
        RZPageTaggedDrawableAttributes* attributes = fixture.overrideOf(kTitle);
        return attributes ? attributes->pageRegionTag() : -100;
    };
    const std::int32_t before = regionTag();

    // Recorded as usual: undo takes the write back.
    undo.beginUndoGrouping();
    fixture.page->pSetTaggedDrawablePageRegionTagAttribute(2, kTitle);
    undo.endUndoGrouping();
    ASSERT_EQ(regionTag(), 2);
    undo.undo();
    EXPECT_EQ(regionTag(), before);

    // Not recorded while updates from the page style are switched off.
    undo.beginUndoGrouping();
    fixture.page->setIsUpdatingContentsAndLayoutFromPageStyleDisabled(true);
    fixture.page->pSetTaggedDrawablePageRegionTagAttribute(3, kTitle);
    fixture.page->setIsUpdatingContentsAndLayoutFromPageStyleDisabled(false);
    undo.endUndoGrouping();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    ASSERT_EQ(regionTag(), 3);
    undo.undo();
    EXPECT_EQ(regionTag(), 3);
}

TEST(RZPageModelTaggedDrawablesTest, DeletionRule)
{
    struct Case {
        const char* key;
        bool onAPage;
        bool onABlogEntry;
    };
    const Case cases[] = {
        {"generic-body-attributes", true, false},
        {"generic-title-attributes", true, false},
        {"generic-datefield-attributes", true, false},
        {"generic-header-attribute", true, true},
        {"generic-counter-attribute", true, true},
        {"generic-navbar-widget-attributes", false, false},
        {"generic-photomatrix-attribute", false, false},
        {"generic-blogname-attributes", false, false},
        {"generic-comment-widget-attributes", false, false},
    };
    DocumentPage page(false, QStringLiteral("About Me.xml"));
    DocumentPage entry(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        const Ref<RZStorageTestDrawable> onPage = RZStorageTestDrawable::make();
        const Ref<RZStorageTestDrawable> onEntry = RZStorageTestDrawable::make();
        pagelayouttest::bindTaggedDrawable(*page.page, key, *onPage);
        pagelayouttest::bindTaggedDrawable(*entry.page, key, *onEntry);
        EXPECT_EQ(page.page->canDeleteTaggedDrawable(*onPage), c.onAPage);
        EXPECT_EQ(entry.page->canDeleteTaggedDrawable(*onEntry), c.onABlogEntry);
        // What is tagged on another page is nothing to this one.
        EXPECT_TRUE(page.page->canDeleteTaggedDrawable(*onEntry));
    }
}

TEST(RZPageModelTaggedDrawablesTest, StyleTypesAndToolTipsOfTheRoles)
{
    DocumentPage fixture;
    KRDDrawableInfo* body = fixture.make(taggedtest::kBody);
    KRDDrawableInfo* summary = fixture.make(QStringLiteral("generic-blog-summary-attributes"));
    ASSERT_TRUE(body && summary);
    const Ref<RZStorageTestDrawable> plain = RZStorageTestDrawable::make();
    EXPECT_EQ(fixture.page->taggedDrawableGraphicStyleType(*body), 101);
    EXPECT_EQ(fixture.page->taggedDrawableGraphicStyleType(*summary), -1);
    EXPECT_EQ(fixture.page->taggedDrawableGraphicStyleType(*plain), -1);

    EXPECT_FALSE(fixture.page->toolTipForTaggedDrawable(*body).isEmpty());
    EXPECT_TRUE(fixture.page->toolTipForTaggedDrawable(*plain).isNull());
}

TEST(RZPageModelTaggedDrawablesTest, APageWithoutTaggedDrawablesIsReported)
{
    DocumentPage fixture;
    // A page outside any document has not been completed with its tagged drawables.
    const Ref<RZPageModel> bare = RZPageModel::createWithName(QStringLiteral("Bare"));
    const testsupport::AssertionsAsInProgram asInProgram;
    {
        const testsupport::CapturedLog log;
        bare->checkDebugMissingTaggedDrawables();
        EXPECT_TRUE(log.messages().join('\n').contains(
            QStringLiteral("There are no tagged drawables.  This page model was never initialized properly.")));
    }
    ASSERT_TRUE(fixture.make(taggedtest::kBody));
    const testsupport::CapturedLog log;
    fixture.page->checkDebugMissingTaggedDrawables();
    EXPECT_FALSE(log.messages().join('\n').contains(QStringLiteral("There are no tagged drawables")));
}

TEST(RZPageModelTaggedDrawablesTest, PhotoGridTargetsWithoutASelection)
{
    DocumentPage fixture;
    RZDrawableStorage& storage = *fixture.page->drawableStorage();
    std::vector<Ref<KRDDrawableInfo>> grids;
    for (int i = 0; i < 3; ++i) {
        grids.push_back(storage.placeholderMediaGridDrawable());
        ASSERT_TRUE(objectCast<KRDMediaGridInfo>(grids.back().get()));
        storage.addDrawable(grids.back().get(), 1, nullptr);
    }
    const Ref<MutableArray> inOrder = storage.floatingDrawablesInZOrder();
    EXPECT_EQ(fixture.page->mediaGridForPasteTarget(), inOrder->objectAtIndex(0).get());
    EXPECT_EQ(fixture.page->mediaGridForInspectorTarget(), nullptr);

    // A single grid is the target of both.
    storage.removeDrawable(grids[1].get());
    storage.removeDrawable(grids[2].get());
    EXPECT_EQ(fixture.page->mediaGridForInspectorTarget(), grids[0].get());
}

TEST(RZPageModelTaggedDrawablesTest, FindingTheOnlyObjectOfAClass)
{
    const Ref<RZStorageTestDrawable> one = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> two = RZStorageTestDrawable::make();
    const Ref<Array> mixed = Array::make({str(QStringLiteral("text")), one, two});
    const Class& cls = RZStorageTestDrawable::staticClass();
    EXPECT_EQ(RZPageModel::pFindObjectOfClass(cls, *mixed, true), one.get());
    EXPECT_EQ(RZPageModel::pFindObjectOfClass(cls, *mixed, false), nullptr);
    EXPECT_EQ(RZPageModel::pFindObjectOfClass(cls, *Array::make({str(QStringLiteral("text")), two}), false), two.get());
    EXPECT_EQ(RZPageModel::pFindObjectOfClass(cls, *Array::make(), true), nullptr);
}

TEST(RZPageModelTaggedDrawablesTest, VisibilityFollowsTheAttributesAndRaisesThePublishVersion)
{
    DocumentPage fixture;
    ASSERT_TRUE(fixture.make(kTitle));
    EXPECT_FALSE(fixture.page->taggedDrawableIsVisible(QStringLiteral("no-such-key")));
    fixture.page->setTaggedDrawableIsVisible(kTitle, false);
    EXPECT_EQ(fixture.page->visibleTaggedDrawableForKey(kTitle), nullptr);
    const std::uint32_t hidden = fixture.page->editVersion();
    fixture.page->incrementPublishContainingTaggedDrawableVisible(kTitle);
    EXPECT_EQ(fixture.page->editVersion(), hidden);

    fixture.page->setTaggedDrawableIsVisible(kTitle, true);
    EXPECT_EQ(fixture.page->visibleTaggedDrawableForKey(kTitle), fixture.page->taggedDrawableForKey(kTitle));
    fixture.recordUndo();
    fixture.model->undo().beginUndoGrouping();
    fixture.page->incrementPublishContainingTaggedDrawableVisible(kTitle);
    fixture.model->undo().endUndoGrouping();
    EXPECT_GT(fixture.page->editVersion(), hidden);
}

TEST(RZPageModelTaggedDrawablesTest, VisibilityChangesAreReportedToTheContainersAbove)
{
    DocumentPage fixture;
    const Ref<RecordingContainer> outer = RecordingContainer::make();
    const Ref<RecordingContainer> inner = RecordingContainer::make();
    fixture.model->append(outer);
    outer->append(inner);
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Entry"));
    page->stylesheet()->setHost(fixture.model.get());
    createAllDefaultGraphicStyles(*page->stylesheet(), false);
    inner->append(page);
    ASSERT_TRUE(page->createAndInsertDefaultTaggedDrawableForKey(kTitle));

    // Not before the page is complete.
    page->setDidFinishLateInitialization(false);
    page->setTaggedDrawableIsVisible(kTitle, true);
    EXPECT_TRUE(inner->reports.isEmpty());

    page->setDidFinishLateInitialization(true);
    page->setTaggedDrawableIsVisible(kTitle, false);
    const QStringList expected{QStringLiteral("generic-title-attributes RZVisibilityProperty Entry")};
    EXPECT_EQ(inner->reports, expected);
    EXPECT_EQ(outer->reports, expected);

    // Nor while the page handles a drawable's own change, nor when nothing changes.
    page->setIsHandlingDrawablePropertiesChanged(true);
    page->setTaggedDrawableIsVisible(kTitle, true);
    page->setIsHandlingDrawablePropertiesChanged(false);
    page->setTaggedDrawableIsVisible(kTitle, true);
    EXPECT_EQ(inner->reports, expected);
}

TEST(RZPageModelTaggedDrawablesTest, AKeyWhoseNewDrawableCannotBeMadeKeepsItsDrawable)
{
    DocumentPage fixture;
    const Ref<RZStorageTestDrawable> bar = RZStorageTestDrawable::make();
    pagelayouttest::bindTaggedDrawable(*fixture.page, kNavbar, *bar);
    RZWidgetRegistry::sharedWidgetRegistry().unregisterWidgetWithIdentifier(kNavbarIdentifier);
    const ScopedLogLevel verbose(10);
    const testsupport::CapturedLog log;

    EXPECT_EQ(fixture.make(kNavbar), nullptr);
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("No navigation-bar widget is registered for the tagged drawable generic-navbar-widget-attributes")));
    // Both maps still agree on the old drawable.
    EXPECT_EQ(fixture.page->taggedDrawableForKey(kNavbar), bar.get());
    EXPECT_EQ(fixture.page->taggedDrawableKeyForDrawable(*bar), kNavbar);
}

TEST(RZPageModelTaggedDrawablesTest, TheTextOfATaggedTextBox)
{
    DocumentPage fixture;
    KRSStylesheet* sheet = fixture.page->stylesheet();
    // Text is made with the stylesheet's default layout and paragraph styles.
    KRWPLayoutStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    KRWPParagraphStyle::ensureStylesInStylesheet(sheet, true, false);
    KRWPLayoutStyle::ensureStylesInStylesheet(sheet, true, false);

    ASSERT_TRUE(fixture.make(taggedtest::kBody));
    KRWPStorage* text = fixture.page->taggedStorageForKey(taggedtest::kBody);
    ASSERT_TRUE(text);
    text->insertString(QStringLiteral("Hello there"), 0);
    const Ref<RZStorageTestDrawable> picture = RZStorageTestDrawable::make();
    text->insertAttachmentOrFootnote(KRDDrawableAttachment::create(picture.get()).get(), 5);
    EXPECT_EQ(fixture.page->flattenedStringForTaggedDrawable(taggedtest::kBody), QStringLiteral("Hello there"));

    // A tagged drawable without text, and a key without a drawable, have none. Late
    // initialization gives every key of the page's kind its drawable, so the second key is none
    // of them.
    ASSERT_TRUE(fixture.make(QStringLiteral("generic-counter-attribute")));
    EXPECT_EQ(fixture.page->taggedStorageForKey(QStringLiteral("generic-counter-attribute")), nullptr);
    ASSERT_EQ(fixture.page->taggedDrawableForKey(QStringLiteral("generic-unknown-attribute")), nullptr);
    EXPECT_TRUE(fixture.page->flattenedStringForTaggedDrawable(QStringLiteral("generic-unknown-attribute")).isNull());
}

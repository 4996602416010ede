#include "RZDrawableStorage.h"

#include "RZArchiveTestSupport.h"
#include "RZArchivingSetup.h"
#include "RZArchivingTestSetup.h"
#include "RZMediaInfo.h"
#include "RZNavigationBarInfo.h"
#include "RZNodeTestSupport.h"
#include "RZPageInfo.h"
#include "RZPageLayoutTestSupport.h"
#include "RZPageModel.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageStyle.h"
#include "RZStorageTestDrawable.h"
#include "RZStylesheetAdditions.h"
#include "RZTextServices.h"
#include "RZWidget.h"
#include "RZWidgetInfo.h"
#include "RZWidgetRegistry.h"
#include "ScopedLogLevel.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierPathSource.h"
#include "KRDArchiving.h"
#include "KRRArchiving.h"
#include "KRRStroke.h"
#include "KRDAlignmentGuideInfo.h"
#include "KRDGraphicStyle.h"
#include "KRDShapeInfo.h"
#include "KRDLayer.h"

#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"
#include "KRRLineEnd.h"

#include "KRSStylesheet.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRAppDocument.h"
#include "KRAppShapeInfo.h"
#include "KRAppTextBoxChainArchive.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KRAppArchivingSetup.h"
#include "KRUAddedToDocumentContext.h"
#include "KRUUndoManager.h"
#include "KRWPArchivingAdditions.h"

#include "BezierPath.h"
#include "Document.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Null.h"
#include "String.h"
#include "Number.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>

#include <libxml/tree.h>

#include <algorithm>
#include <vector>

namespace {

void ensureStorageArchiving()
{
    static const bool done = [] {
        archivetest::ensureSiteArchiving();
        RZStorageTestDrawable::registerArchiving();
        RZMediaInfo::registerClass();
        return true;
    }();
    Q_UNUSED(done);
}

/// One change notification of a storage: the drawables under each key (none when absent).
struct Change {
    std::vector<Object*> added;
    std::vector<Object*> removed;
    bool hasAddedKey = false;
    bool hasRemovedKey = false;
};

std::vector<Object*> objectsOf(Object* list)
{
    std::vector<Object*> objects;
    if (const auto* array = objectCast<Array>(list)) {
        for (const Ref<Object>& object : array->objects())
            objects.push_back(object.get());
    }
    return objects;
}

/// The change notifications of one storage while it lives.
class ChangeRecorder {
public:
    explicit ChangeRecorder(RZDrawableStorage* storage)
        : m_token(NotificationCenter::defaultCenter().addObserver(RZDrawableStorageContentsDidChangeNotification, storage,
                                                                  [this](Notification& note) { record(note); }))
    {
    }
    std::vector<Change> changes;

private:
    void record(Notification& note)
    {
        Change change;
        const Dictionary* info = note.userInfo();
        Ref<Object> added = info ? info->objectForKey(str(RZDrawableStorageContentsDidChangeAddedDrawablesKey).get()) : nullptr;
        Ref<Object> removed
            = info ? info->objectForKey(str(RZDrawableStorageContentsDidChangeRemovedDrawablesKey).get()) : nullptr;
        change.hasAddedKey = added != nullptr;
        change.hasRemovedKey = removed != nullptr;
        change.added = objectsOf(added.get());
        change.removed = objectsOf(removed.get());
        changes.push_back(change);
    }
    NotificationToken m_token;
};

/// A loaded page: its stylesheet, page style, storage and page info.
class LoadedPage {
public:
    explicit LoadedPage(std::uint32_t zOrder = 0)
    {
        ensureStorageArchiving();
        sheet = KRSStylesheet::make();
        style = RZPageStyle::defaultStyle();
        if (zOrder)
            style->setLayoutZOrderProperty(zOrder);
        page = RZPageModel::createWithName(QStringLiteral("Page"));
        page->loadContents(*sheet, *style);
    }
    RZDrawableStorage& storage() const { return *page->drawableStorage(); }
    RZPageInfo& info() const { return *page->pageInfo(); }
    RZPageRegionDrawablesContainer* region(std::uint32_t logical) const
    {
        auto* layer = dynamic_cast<RZPageRegionLayerInfo*>(info().layerAtZOrder(logical));
        return layer ? layer->pageRegionDrawablesContainer() : nullptr;
    }

    Ref<KRSStylesheet> sheet;
    Ref<RZPageStyle> style;
    Ref<RZPageModel> page;
};

Ref<KRDAffineGeometry> geometryAt(float x, float y)
{
    return KRDAffineGeometry::create(Size::make(20, 10), Size::make(20, 10), true, false, Point::make(x, y), 0, false,
                                     false, 0, 0);
}

Ref<Array> arrayOf(std::initializer_list<Object*> objects)
{
    Ref<MutableArray> array = MutableArray::make();
    for (Object* object : objects)
        array->addObject(Ref<Object>::retain(object));
    return array;
}

} // namespace

TEST(RZDrawableStorageTest, EachSingleChangeOutsideABracketPostsOnceWithOnlyItsKey)
{
    LoadedPage page;
    ChangeRecorder recorder(&page.storage());
    const Ref<RZStorageTestDrawable> drawable = RZStorageTestDrawable::make();

    page.storage().addDrawable(drawable.get(), 2, nullptr);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_TRUE(recorder.changes[0].hasAddedKey);
    EXPECT_FALSE(recorder.changes[0].hasRemovedKey);
    EXPECT_EQ(recorder.changes[0].added, std::vector<Object*>{drawable.get()});
    EXPECT_EQ(drawable->storage(), &page.storage());
    EXPECT_EQ(drawable->layer(), page.info().layerAtZOrder(2));
    EXPECT_EQ(drawable->addedToStorageCount(), 1);

    page.storage().removeDrawable(drawable.get());
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_FALSE(recorder.changes[1].hasAddedKey);
    EXPECT_EQ(recorder.changes[1].removed, std::vector<Object*>{drawable.get()});
    EXPECT_EQ(drawable->storage(), nullptr);
    EXPECT_EQ(drawable->layer(), nullptr);
    EXPECT_EQ(drawable->addedToStorageCount(), 0);
    EXPECT_FALSE(page.storage().hasAnyDrawables());
}

TEST(RZDrawableStorageTest, ThreeDrawablesAddedInOneCallPostOneNotificationInOrder)
{
    LoadedPage page;
    ChangeRecorder recorder(&page.storage());
    const Ref<RZStorageTestDrawable> a = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> b = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> c = RZStorageTestDrawable::make();

    page.storage().addDrawables(*arrayOf({a.get(), b.get(), c.get()}), 1, nullptr);

    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].added, (std::vector<Object*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(objectsOf(page.storage().drawablesInLayer(1).get()), (std::vector<Object*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(page.storage().contentChangeCoalescingCount(), 0);

    // Removing them in one call, the null placeholder skipped, is one notification as well.
    page.storage().removeDrawables(*arrayOf({c.get(), Null::null(), a.get()}));
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[1].removed, (std::vector<Object*>{c.get(), a.get()}));
    EXPECT_EQ(objectsOf(page.storage().drawablesInLayer(1).get()), std::vector<Object*>{b.get()});
}

TEST(RZDrawableStorageTest, NestedBracketsPostOnlyAtTheOutermostEnd)
{
    LoadedPage page;
    ChangeRecorder recorder(&page.storage());
    const Ref<RZStorageTestDrawable> a = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> b = RZStorageTestDrawable::make();

    page.storage().beginCoalescingStorageContentsDidChangeNotifications();
    page.storage().beginCoalescingStorageContentsDidChangeNotifications();
    page.storage().addDrawable(a.get(), 0, nullptr);
    page.storage().endCoalescingStorageContentsDidChangeChangeNotifications();
    page.storage().addDrawable(b.get(), 3, nullptr);
    page.storage().removeDrawable(a.get());
    EXPECT_TRUE(recorder.changes.empty());
    page.storage().endCoalescingStorageContentsDidChangeChangeNotifications();

    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].added, (std::vector<Object*>{a.get(), b.get()}));
    EXPECT_EQ(recorder.changes[0].removed, std::vector<Object*>{a.get()});

    // An end without a begin is a programming error and posts nothing.
    EXPECT_THROW(page.storage().endCoalescingStorageContentsDidChangeChangeNotifications(), Exception);
    EXPECT_EQ(recorder.changes.size(), 1u);
    // ... and does not silence the changes after it.
    page.storage().addDrawable(RZStorageTestDrawable::make().get(), 1, nullptr);
    EXPECT_EQ(recorder.changes.size(), 2u);
}

TEST(RZDrawableStorageTest, RefusedAddsAndRemovesChangeNothing)
{
    LoadedPage page;
    const Ref<RZStorageTestDrawable> drawable = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> stranger = RZStorageTestDrawable::make();
    page.storage().addDrawable(drawable.get(), 1, nullptr);
    ChangeRecorder recorder(&page.storage());

    EXPECT_THROW(page.storage().addDrawable(nullptr, 1, nullptr), Exception);
    EXPECT_THROW(page.storage().addDrawable(drawable.get(), 2, nullptr), Exception);
    EXPECT_THROW(page.storage().removeDrawable(nullptr), Exception);
    EXPECT_THROW(page.storage().removeDrawable(stranger.get()), Exception);

    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_EQ(page.storage().drawables().count(), 1u);
    EXPECT_EQ(drawable->layer(), page.info().layerAtZOrder(1));
    EXPECT_EQ(drawable->addedToStorageCount(), 1);
    EXPECT_EQ(page.storage().contentChangeCoalescingCount(), 0);
}

TEST(RZDrawableStorageTest, ThePageModelHearsTheChangeBeforeObservers)
{
    class ListeningPage : public RZPageModel {
    public:
        static Ref<ListeningPage> make() { return Ref<ListeningPage>::adopt(new ListeningPage); }
        void drawableStorageContentsDidChangeNotification(Notification& notification) override
        {
            heard.push_back(notification.sender() == drawableStorage() ? "page" : "page-of-another");
        }
        std::vector<const char*> heard;

    protected:
        ~ListeningPage() override = default;
    };
    ensureStorageArchiving();
    const Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    const Ref<RZPageStyle> style = RZPageStyle::defaultStyle();
    const Ref<ListeningPage> page = ListeningPage::make();
    page->loadContents(*sheet, *style);
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        RZDrawableStorageContentsDidChangeNotification, page->drawableStorage(),
        [&](Notification&) { page->heard.push_back("observer"); });

    page->drawableStorage()->addDrawable(RZStorageTestDrawable::make().get(), 1, nullptr);

    EXPECT_EQ(page->heard, (std::vector<const char*>{"page", "observer"}));
}

TEST(RZDrawableStorageTest, ZOrderFollowsThePageStyleStacking)
{
    // With the footer at the bottom, the footer's drawables come first.
    LoadedPage page(0x08040201);
    const Ref<RZStorageTestDrawable> nav = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> body = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> footer = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> sticky = RZStorageTestDrawable::make();
    page.storage().addDrawable(sticky.get(), 4, nullptr);
    page.storage().addDrawable(nav.get(), 0, nullptr);
    page.storage().addDrawable(body.get(), 1, nullptr);
    page.storage().addDrawable(footer.get(), 3, nullptr);

    EXPECT_EQ(objectsOf(page.storage().floatingDrawablesInZOrder().get()),
              (std::vector<Object*>{footer.get(), body.get(), nav.get(), sticky.get()}));
    EXPECT_EQ(objectsOf(page.storage().drawablesInLayer(3).get()), std::vector<Object*>{footer.get()});

    const Ref<RZStorageTestDrawable> second = RZStorageTestDrawable::make();
    page.storage().addDrawable(second.get(), 1, nullptr);
    page.storage().setOrderingOfDrawables(*arrayOf({second.get(), body.get()}), 1);
    EXPECT_EQ(objectsOf(page.storage().drawablesInLayer(1).get()), (std::vector<Object*>{second.get(), body.get()}));

    ChangeRecorder recorder(&page.storage());
    page.storage().removeAllDrawables();
    EXPECT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].removed.size(), 5u);
    EXPECT_FALSE(page.storage().hasAnyDrawables());
}

TEST(RZDrawableStorageTest, ExtractingTakesEverythingInZOrderWithLogicalLayerIndices)
{
    LoadedPage page;
    Ref<MutableArray> indices = MutableArray::make({str("untouched")});
    EXPECT_EQ(page.storage().extractDrawablesReturningLayerIndices(indices.get()), nullptr);
    EXPECT_EQ(indices->count(), 1u);

    const Ref<RZStorageTestDrawable> header = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> body = RZStorageTestDrawable::make();
    body->setName(QStringLiteral("generic-body-attributes"));
    pagelayouttest::bindTaggedDrawable(*page.page, QStringLiteral("generic-body-attributes"), *body);
    const Ref<RZStorageTestDrawable> named = RZStorageTestDrawable::make();
    named->setName(QStringLiteral("my own name"));
    page.storage().addDrawable(header.get(), 2, nullptr);
    page.storage().addDrawable(body.get(), 1, nullptr);
    page.storage().addDrawable(named.get(), 1, nullptr);
    ChangeRecorder recorder(&page.storage());

    indices = MutableArray::make();
    const Ref<MutableArray> extracted = page.storage().extractDrawablesReturningLayerIndices(indices.get());

    ASSERT_TRUE(extracted);
    EXPECT_EQ(objectsOf(extracted.get()), (std::vector<Object*>{body.get(), named.get(), header.get()}));
    ASSERT_EQ(indices->count(), 3u);
    const std::uint32_t expected[] = {1, 1, 2};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(objectCast<Number>(indices->objectAtIndex(i))->unsignedIntValue(), expected[i]) << i;
    EXPECT_TRUE(body->name().isNull()) << "a tagged drawable leaves untagged";
    EXPECT_EQ(named->name(), QStringLiteral("my own name"));
    EXPECT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(page.storage().drawables().count(), 0u);
}

TEST(RZDrawableStorageTest, GuidesLiveInTheStickyLayer)
{
    LoadedPage page;
    const Ref<KRDAlignmentGuideInfo> guide = KRDAlignmentGuideInfo::make();
    EXPECT_FALSE(page.storage().hasAnyDrawablesOrGuides());

    page.storage().addAlignmentGuide(*guide);
    EXPECT_EQ(guide->storage(), &page.storage());
    EXPECT_EQ(guide->layer(), page.info().layerAtZOrder(4));
    EXPECT_TRUE(page.storage().guides()->containsObject(guide.get()));
    EXPECT_TRUE(page.storage().hasAnyDrawablesOrGuides());
    EXPECT_FALSE(page.storage().hasAnyDrawables());
    EXPECT_THROW(page.storage().addAlignmentGuide(*guide), Exception);
    const Ref<KRDAlignmentGuideInfo> twin = KRDAlignmentGuideInfo::make();
    page.storage().addAlignmentGuide(*twin);
    EXPECT_EQ(twin->layer(), nullptr) << "the layer keeps one guide of a kind and place";
    EXPECT_EQ(twin->storage(), nullptr) << "a guide the layer turned away is in no storage";

    page.storage().removeAlignmentGuide(*guide);
    EXPECT_EQ(guide->storage(), nullptr);
    EXPECT_EQ(guide->layer(), nullptr);
    EXPECT_FALSE(page.storage().hasAnyDrawablesOrGuides());
}

TEST(RZDrawableStorageTest, DrawablesJoinAndLeaveTheDocumentWithoutTheCallersContext)
{
    ensureStorageArchiving();
    const Ref<nodetest::TestDocumentModel> model = nodetest::TestDocumentModel::make();
    const Ref<Document> document = Document::create();
    model->setDocument(document.get());
    const Ref<KRSStylesheet> sheet = KRSStylesheet::make(model.get());
    const Ref<RZPageStyle> style = RZPageStyle::defaultStyle();
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Page"));
    page->loadContents(*sheet, *style);
    RZDrawableStorage& storage = *page->drawableStorage();
    ASSERT_EQ(storage.document(), document.get());

    const Ref<RZStorageTestDrawable> drawable = RZStorageTestDrawable::make();
    storage.addDrawable(drawable.get(), 1, KRUAddedToDocumentContext::unarchivingContext().get());
    EXPECT_EQ(drawable->documentCalls, (QStringList{"will-add", "was-add"}));
    storage.removeDrawable(drawable.get());
    EXPECT_EQ(drawable->documentCalls, (QStringList{"will-add", "was-add", "will-remove", "was-remove"}));

    // The storage's own membership passes the context on.
    drawable->documentCalls.clear();
    storage.addDrawable(drawable.get(), 1, nullptr);
    drawable->documentCalls.clear();
    storage.wasAddedToDocument(document.get(), KRUAddedToDocumentContext::pastingContext().get());
    EXPECT_EQ(drawable->documentCalls, QStringList{"was-add+context"});
    EXPECT_TRUE(storage.didLateInitialization());
    EXPECT_THROW(storage.willBeAddedToDocument(nullptr, nullptr), Exception);

    // A pasted storage hands the services on and tells its drawables they were pasted.
    drawable->documentCalls.clear();
    const Ref<RZTextServices> services = RZTextServices::create(nullptr);
    storage.awakeFromPasteboardWithTextServices(services.get());
    EXPECT_EQ(drawable->textServices, static_cast<KRUTextServices*>(services.get()));
    EXPECT_EQ(drawable->documentCalls, QStringList{"was-add+context"});
}

namespace {

/// The storage written as the root of an archive, drawables without styles allowed.
QByteArray writeStorage(RZDrawableStorage& storage)
{
    return archivetest::archiveAsRoot(storage, "drawables", true, [](KRAXMLArchiver& archiver) {
        archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    });
}

xmlNodePtr childNamed(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST name) == 0)
            return child;
    }
    return nullptr;
}

/// Writes a subset of a storage's drawables, without guides, as the storage's element.
class SubsetWriter : public Object, public KRAXMLCoding {
public:
    static Ref<SubsetWriter> make(RZDrawableStorage& storage, Ref<Set> subset)
    {
        return Ref<SubsetWriter>::adopt(new SubsetWriter(storage, std::move(subset)));
    }
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion) override
    {
        m_storage.encodeWithXMLArchiver(archiver, node, m_subset.get(), false);
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

protected:
    SubsetWriter(RZDrawableStorage& storage, Ref<Set> subset) : m_storage(storage), m_subset(std::move(subset)) {}
    ~SubsetWriter() override = default;

private:
    RZDrawableStorage& m_storage;
    Ref<Set> m_subset;
};

} // namespace

TEST(RZDrawableStorageTest, EveryLayerIsWrittenWithItsRegionFrameAndReadBackWhole)
{
    LoadedPage written;
    const Ref<RZStorageTestDrawable> first = RZStorageTestDrawable::make(geometryAt(5, 5).get());
    const Ref<RZStorageTestDrawable> second = RZStorageTestDrawable::make(geometryAt(30, 5).get());
    const Ref<RZStorageTestDrawable> sticky = RZStorageTestDrawable::make(geometryAt(0, 0).get());
    written.storage().addDrawable(first.get(), 1, nullptr);
    written.storage().addDrawable(second.get(), 1, nullptr);
    written.storage().addDrawable(sticky.get(), 4, nullptr);
    ASSERT_TRUE(written.region(3));
    written.region(3)->setFrame(Rect::makeXYWH(10.4f, 20.6f, 100.2f, 50));
    const QByteArray text = writeStorage(written.storage());
    EXPECT_TRUE(text.contains("<rz:footer-layer rz:origin-x=\"10.4\" rz:origin-y=\"20.6\" rz:size-width=\"100.2\" "
                              "rz:size-height=\"50\"/>"))
        << text.toStdString();

    for (const char* layer : {"<rz:navigation-layer", "<rz:main-layer", "<rz:header-layer", "<rz:footer-layer",
                              "<rz:sticky-layer"})
        EXPECT_TRUE(text.contains(layer)) << layer << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("rz:order=\"1\"")) << text.toStdString();

    LoadedPage read;
    ChangeRecorder recorder(&read.storage());
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    ASSERT_TRUE(unarchiver);
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    EXPECT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));

    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].added.size(), 3u);
    const Ref<MutableArray> body = read.storage().drawablesInLayer(1);
    ASSERT_EQ(body->count(), 2u);
    EXPECT_EQ(objectCast<KRDDrawableInfo>(body->objectAtIndex(0))->relativeGeometry()->position(), Point::make(5, 5));
    EXPECT_EQ(objectCast<KRDDrawableInfo>(body->objectAtIndex(1))->relativeGeometry()->position(), Point::make(30, 5));
    EXPECT_EQ(read.storage().drawablesInLayer(4)->count(), 1u);
    // The empty footer layer still carried its frame, which comes back rounded outward.
    ASSERT_TRUE(read.region(3));
    EXPECT_EQ(read.region(3)->frame(), Rect::makeXYWH(10, 20, 101, 51));
    // A drawable read without a style gets the default style of its kind.
    const Ref<KRDDrawableInfo> readFirst = objectCast<KRDDrawableInfo>(body->objectAtIndex(0));
    EXPECT_EQ(readFirst->style(), defaultGraphicStyle(*read.sheet, 0));
    EXPECT_TRUE(writeStorage(read.storage()).contains("<kr:style>")) << "the repaired style is written";
}

TEST(RZDrawableStorageTest, AReadDrawablesStyleOfAnotherStylesheetMovesToThePages)
{
    LoadedPage written;
    written.storage().addDrawable(RZStorageTestDrawable::make(geometryAt(5, 5).get()).get(), 1, nullptr);
    const QByteArray text = writeStorage(written.storage());

    const Ref<KRSStylesheet> elsewhere = KRSStylesheet::make();
    struct Case {
        const char* name;
        KRSStylesheet* owner;
    };
    const Case cases[] = {{"a style of another stylesheet", elsewhere.get()}, {"a style of no stylesheet", nullptr}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Ref<KRSStyle> stray = testCase.owner
            ? testCase.owner->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), nullptr, false)
            : KRSStyle::createOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), nullptr, false);
        ASSERT_TRUE(stray);
        ASSERT_EQ(stray->stylesheet(), testCase.owner);

        LoadedPage read;
        archivetest::TextUnarchiver reader;
        KRAXMLUnarchiver* unarchiver = reader.open(text);
        ASSERT_TRUE(unarchiver);
        unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
        RZStorageTestDrawable::styleForNextRead() = stray;
        {
            ScopedLogLevel quiet(0);
            EXPECT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
        }
        ASSERT_EQ(read.storage().drawables().count(), 1u);
        const Ref<KRDDrawableInfo> drawable = objectCast<KRDDrawableInfo>(read.storage().drawablesInLayer(1)->objectAtIndex(0));
        EXPECT_EQ(drawable->style(), stray.get()) << "the drawable keeps its own style";
        EXPECT_EQ(stray->stylesheet(), read.sheet.get());
        EXPECT_TRUE(read.sheet->containsStyle(stray.get()));
        EXPECT_FALSE(elsewhere->containsStyle(stray.get()));
    }
}

TEST(RZDrawableStorageTest, ANavigationBarIsReadButNotAddedAndAnHTMLRegionKeepsItsClass)
{
    LoadedPage written;
    const Ref<RZNavigationBarInfo> bar = RZNavigationBarInfo::create(geometryAt(0, 0).get(), nullptr);
    const Ref<RZHTMLRegionWidgetInfo> html = RZHTMLRegionWidgetInfo::create(geometryAt(10, 10).get(), nullptr);
    const Ref<RZWidgetInfo> widget = RZWidgetInfo::create(QStringLiteral("com.example.clock"), geometryAt(40, 10).get(), nullptr);
    written.storage().addDrawable(bar.get(), 0, nullptr);
    written.storage().addDrawable(html.get(), 1, nullptr);
    written.storage().addDrawable(widget.get(), 1, nullptr);
    const QByteArray text = writeStorage(written.storage());
    EXPECT_TRUE(text.contains("<kr:navbar")) << text.toStdString();

    LoadedPage read;
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    ASSERT_TRUE(unarchiver);
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    EXPECT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));

    EXPECT_EQ(read.storage().drawablesInLayer(0)->count(), 0u);
    const Ref<MutableArray> body = read.storage().drawablesInLayer(1);
    ASSERT_EQ(body->count(), 2u);
    EXPECT_TRUE(objectCast<RZHTMLRegionWidgetInfo>(body->objectAtIndex(0)));
    const Ref<RZWidgetInfo> plain = objectCast<RZWidgetInfo>(body->objectAtIndex(1));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(objectCast<RZHTMLRegionWidgetInfo>(plain.get()));
    EXPECT_EQ(plain->widgetIdentifier(), QStringLiteral("com.example.clock"));
}

TEST(RZDrawableStorageTest, ASubsetWritesOnlyItsDrawablesAndUnknownElementsAreSkipped)
{
    LoadedPage written;
    const Ref<RZStorageTestDrawable> kept = RZStorageTestDrawable::make(geometryAt(1, 1).get());
    const Ref<RZStorageTestDrawable> left = RZStorageTestDrawable::make(geometryAt(2, 2).get());
    written.storage().addDrawable(left.get(), 1, nullptr);
    written.storage().addDrawable(kept.get(), 1, nullptr);
    const Ref<SubsetWriter> writer = SubsetWriter::make(written.storage(), Set::make({kept}));
    const QByteArray text = archivetest::archiveAsRoot(*writer, "drawables", false, [](KRAXMLArchiver& archiver) {
        archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    });

    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    ASSERT_TRUE(unarchiver);
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    xmlNodePtr main = childNamed(unarchiver->rootNode(), "main-layer");
    ASSERT_TRUE(main);
    int count = 0;
    for (xmlNodePtr child = main->children; child; child = child->next)
        count += child->type == XML_ELEMENT_NODE;
    EXPECT_EQ(count, 1);

    // A stranger element in a layer and outside the layers is passed over.
    xmlNewChild(main, nullptr, BAD_CAST "no-such-drawable", nullptr);
    xmlNewChild(unarchiver->rootNode(), nullptr, BAD_CAST "no-such-element", nullptr);
    LoadedPage read;
    {
        ScopedLogLevel quiet(0);
        EXPECT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
    }
    ASSERT_EQ(read.storage().drawables().count(), 1u);
    EXPECT_EQ(objectCast<KRDDrawableInfo>(read.storage().drawablesInLayer(1)->objectAtIndex(0))->relativeGeometry()->position(),
              Point::make(1, 1));
}

TEST(RZDrawableStorageTest, FactoriesOfStylesAndFilesAndTheArchiveConstructor)
{
    LoadedPage page;
    const Ref<MutableDictionary> overrides = MutableDictionary::make();
    overrides->setObject(Number::fromFloat(0.5f), KRDOpacityProperty);
    const Ref<KRDGraphicStyle> child = RZDrawableStorage::createChildOfDefaultGraphicStyleOfType(2, *page.sheet, overrides.get());
    ASSERT_TRUE(child);
    KRDGraphicStyle* parent = defaultGraphicStyle(*page.sheet, 2);
    ASSERT_TRUE(parent);
    EXPECT_EQ(child->parentIdentifier(), parent->identifier());
    EXPECT_TRUE(child->identifier().isNull());
    EXPECT_TRUE(child->name().isNull());
    EXPECT_FALSE(child->isLocked());

    bool corrupt = true;
    EXPECT_EQ(page.storage().boundDrawableWithFilePath(QStringLiteral("/tmp/a.png"), &corrupt), nullptr);
    EXPECT_TRUE(corrupt) << "the flag is left alone";

    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open("<drawables/>");
    ASSERT_TRUE(unarchiver);
    ScopedLogLevel quiet(0);
    EXPECT_EQ(page.storage().initWithXMLUnarchiver(*unarchiver, unarchiver->rootNode(), 0), nullptr);
}

TEST(RZDrawableStorageTest, AnImageDrawableTakesItsImagesNaturalSizeAndTheImageDefaultStyle)
{
    LoadedPage page;
    EXPECT_EQ(page.storage().imageDrawableWithFilteredImage(nullptr), nullptr);

    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    const Ref<KRRImageBinary> binary = KRRImageBinary::unsharedImageBinaryWithData(png, QStringLiteral("red.png"), 0, nullptr);
    ASSERT_TRUE(binary);
    const Ref<KRRFilteredImage> image = KRRFilteredImage::create(binary.get(), nullptr);
    ASSERT_TRUE(image);

    const Ref<RZMediaInfo> media = objectCast<RZMediaInfo>(page.storage().imageDrawableWithFilteredImage(image.get()));
    ASSERT_TRUE(media);
    EXPECT_EQ(media->imageMedia(), image.get());
    EXPECT_FALSE(media->mediaIsReplaceable());
    EXPECT_EQ(media->naturalSize(), Size::make(40, 30));
    EXPECT_EQ(media->size(), Size::make(40, 30));
    EXPECT_FALSE(media->sizesLocked());
    EXPECT_TRUE(media->aspectRatioLocked());
    EXPECT_EQ(media->position(), Point::zero());
    ASSERT_TRUE(media->style());
    EXPECT_EQ(media->style()->parentIdentifier(), defaultGraphicStyle(*page.sheet, 2)->identifier());
    EXPECT_EQ(media->storage(), nullptr) << "a factory's drawable is in no storage yet";
}

namespace {

/// A 1 by 1 GIF with `images` images, each a one-pixel frame.
QByteArray gifWithImages(int images)
{
    QByteArray gif("GIF89a", 6);
    gif.append("\x01\x00\x01\x00\x80\x00\x00", 7);
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    for (int i = 0; i < images; ++i) {
        gif.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif.append("\x02\x02\x44\x01\x00", 5);
    }
    gif.append("\x3b", 1);
    return gif;
}

QByteArray pngOfSize(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(RZDrawableStorageTest, WhichFilesAreTakenAsImages)
{
    QTemporaryDir folder;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool image;
    };
    const Case cases[] = {
        {"still.gif", gifWithImages(1), true},
        {"animated.gif", gifWithImages(2), false},
        {"animated-named-as.png", gifWithImages(3), false},
        {"real.png", pngOfSize(2, 2), true},
        {"REAL.PNG", pngOfSize(2, 2), true},
        {"false.png", QByteArray("not a picture"), false},
        {"png-without-extension", pngOfSize(2, 2), false},
        {"notes.txt", QByteArray("text"), false},
        {"picture.jpg", QByteArray("any bytes: the extension decides"), true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(RZDrawableStorage::supportsImageAtPath(writeFile(folder, QString::fromLatin1(testCase.name), testCase.bytes)),
                  testCase.image);
    }
}

namespace {

/// A loaded page in a site document, whose data manager keeps image bytes.
class PageInDocument {
public:
    PageInDocument()
    {
        ensureStorageArchiving();
        model = nodetest::TestDocumentModel::make();
        document = KRAppDocument::create();
        model->setDocument(document.get());
        // Making the default styles is an undoable change of the document's stylesheet.
        model->undo().disableUndoRegistration();
        sheet = KRSStylesheet::make(model.get());
        style = RZPageStyle::defaultStyle();
        page = RZPageModel::createWithName(QStringLiteral("Page"));
        page->loadContents(*sheet, *style);
    }
    RZDrawableStorage& storage() const { return *page->drawableStorage(); }

    Ref<nodetest::TestDocumentModel> model;
    Ref<KRAppDocument> document;
    Ref<KRSStylesheet> sheet;
    Ref<RZPageStyle> style;
    Ref<RZPageModel> page;
};

} // namespace

TEST(RZDrawableStorageTest, ImageBytesBecomeAnImageDrawableOrReportThemCorrupt)
{
    PageInDocument site;
    const RZDrawableStorage& storage = site.storage();

    bool corrupt = true;
    const Ref<RZMediaInfo> media = objectCast<RZMediaInfo>(
        storage.imageDrawableWithData(pngOfSize(40, 30), QStringLiteral("blue.png"), 0, *site.sheet, &corrupt));
    ASSERT_TRUE(media);
    EXPECT_FALSE(corrupt);
    EXPECT_EQ(media->naturalSize(), Size::make(40, 30));
    EXPECT_TRUE(media->aspectRatioLocked());
    EXPECT_FALSE(media->mediaIsReplaceable());
    EXPECT_EQ(media->style()->parentIdentifier(), defaultGraphicStyle(*site.sheet, 2)->identifier());

    struct Case {
        const char* name;
        QByteArray bytes;
        bool corrupt;
    };
    const Case refused[] = {
        {"bytes of no picture", QByteArray("not a picture at all"), true},
        {"a cut-off PNG", pngOfSize(40, 30).left(20), true},
        {"no bytes", QByteArray(), false},
    };
    for (const Case& testCase : refused) {
        SCOPED_TRACE(testCase.name);
        corrupt = !testCase.corrupt;
        EXPECT_EQ(storage.imageDrawableWithData(testCase.bytes, QStringLiteral("x.png"), 0, *site.sheet, &corrupt), nullptr);
        EXPECT_EQ(corrupt, testCase.corrupt);
        EXPECT_EQ(storage.imageDrawableWithData(testCase.bytes, QStringLiteral("x.png"), 0, *site.sheet, nullptr), nullptr);
    }

    // A page in no document has no data manager to keep the bytes.
    LoadedPage loose;
    corrupt = true;
    EXPECT_EQ(loose.storage().imageDrawableWithData(pngOfSize(4, 4), QStringLiteral("a.png"), 0, *loose.sheet, &corrupt),
              nullptr);
    EXPECT_FALSE(corrupt);
}

TEST(RZDrawableStorageTest, AnImageFileBecomesAnImageDrawableOfTheDocument)
{
    QTemporaryDir folder;
    PageInDocument site;
    const Ref<KRSStylesheet> sheet = site.sheet;
    const RZDrawableStorage& storage = site.storage();

    bool corrupt = true;
    const Ref<RZMediaInfo> media = objectCast<RZMediaInfo>(
        storage.imageOrMovieDrawableWithFilePath(writeFile(folder, "blue.png", pngOfSize(40, 30)), 0, &corrupt));
    ASSERT_TRUE(media);
    EXPECT_FALSE(corrupt);
    EXPECT_EQ(media->naturalSize(), Size::make(40, 30));
    EXPECT_EQ(media->style()->parentIdentifier(), defaultGraphicStyle(*sheet, 2)->identifier()) << "the image kind";
    EXPECT_TRUE(storage.canCreateImageOrMovieDrawableWithFilePath(folder.filePath("blue.png")));

    corrupt = false;
    EXPECT_EQ(storage.imageOrMovieDrawableWithFilePath(writeFile(folder, "broken.jpg", "no jpeg"), 0, &corrupt), nullptr);
    EXPECT_TRUE(corrupt);
    corrupt = true;
    EXPECT_EQ(storage.imageOrMovieDrawableWithFilePath(writeFile(folder, "moving.gif", gifWithImages(2)), 0, &corrupt),
              nullptr);
    EXPECT_FALSE(corrupt) << "an animated GIF is no broken image, just not one for an image drawable";
    EXPECT_FALSE(storage.canCreateImageOrMovieDrawableWithFilePath(folder.filePath("moving.gif")));

    // Outside a document there is no data manager to hold the bytes.
    LoadedPage loose;
    EXPECT_EQ(loose.storage().imageOrMovieDrawableWithFilePath(folder.filePath("blue.png"), 0, nullptr), nullptr);
}

TEST(RZDrawableStorageTest, WidgetsOfTheRegistryComeAtTheirDefaultSize)
{
    LoadedPage page;
    RZWidgetRegistry& registry = RZWidgetRegistry::sharedWidgetRegistry();
    const QString summary = QStringLiteral("com.vantor.tolvane.widget.blogSummary");
    registry.registerWidget(*RZWidget::create(summary, Size::make(300, 120)));
    registry.registerWidget(*RZWidget::create(RZHTMLRegionWidgetInfo::htmlRegionWidgetIdentifier(), Size::make(50, 40)));

    const Ref<RZWidgetInfo> widget = objectCast<RZWidgetInfo>(page.storage().blogSummaryDrawable(nullptr));
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->widgetIdentifier(), summary);
    EXPECT_EQ(widget->naturalSize(), Size::make(300, 120));
    EXPECT_EQ(widget->size(), Size::make(300, 120));
    EXPECT_TRUE(widget->sizesLocked());
    EXPECT_FALSE(widget->aspectRatioLocked());
    EXPECT_EQ(widget->style()->parentIdentifier(), defaultGraphicStyle(*page.sheet, 2)->identifier());
    EXPECT_TRUE(objectCast<RZHTMLRegionWidgetInfo>(
        page.storage().widgetDrawableWithIdentifier(RZHTMLRegionWidgetInfo::htmlRegionWidgetIdentifier()).get()));

    EXPECT_EQ(page.storage().commentsWidgetDrawable(nullptr), nullptr) << "no such widget registered";
    EXPECT_EQ(page.storage().widgetDrawableWithWidget(nullptr), nullptr);
    registry.unregisterWidgetWithIdentifier(summary);
    registry.unregisterWidgetWithIdentifier(RZHTMLRegionWidgetInfo::htmlRegionWidgetIdentifier());
    EXPECT_EQ(page.storage().blogSummaryDrawable(nullptr), nullptr);
}

TEST(RZDrawableStorageTest, TheShapesOfTheInsertMenu)
{
    LoadedPage page;
    const RZDrawableStorage& storage = page.storage();
    using Factory = Ref<KRDDrawableInfo> (RZDrawableStorage::*)() const;
    struct Case {
        const char* name;
        Factory factory;
        Size size;
    };
    const Size square = Size::make(100, 100);
    const Case cases[] = {
        {"rectangle", &RZDrawableStorage::rectangleDrawable, square},
        {"rounded rectangle", &RZDrawableStorage::roundedRectangleDrawable, square},
        {"oval", &RZDrawableStorage::ovalDrawable, square},
        {"star", &RZDrawableStorage::starDrawable, square},
        {"polygon", &RZDrawableStorage::polygonDrawable, square},
        {"empty path", &RZDrawableStorage::emptyPathDrawable, Size::make(1, 1)},
        {"callout", &RZDrawableStorage::calloutDrawable, square},
        {"quote bubble", &RZDrawableStorage::quoteBubbleDrawable, square},
        {"double arrow", &RZDrawableStorage::doubleArrowDrawable, square},
        {"arrow", &RZDrawableStorage::arrowDrawable, square},
        {"equilateral triangle", &RZDrawableStorage::equilateralTriangleDrawable, square},
        {"right triangle", &RZDrawableStorage::rightTriangleDrawable, square},
        {"parallelogram", &RZDrawableStorage::parallelogramDrawable, Size::make(130, 70)},
        {"diamond", &RZDrawableStorage::diamondDrawable, square},
        {"database", &RZDrawableStorage::databaseDrawable, Size::make(120, 80)},
    };
    const QString shapeDefault = defaultGraphicStyle(*page.sheet, 0)->identifier();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Ref<KRDShapeInfo> shape = objectCast<KRDShapeInfo>((storage.*testCase.factory)());
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->naturalSize(), testCase.size);
        EXPECT_EQ(shape->size(), testCase.size);
        EXPECT_TRUE(shape->sizesLocked());
        EXPECT_FALSE(shape->aspectRatioLocked());
        EXPECT_EQ(shape->position(), Point::zero());
        ASSERT_TRUE(shape->style());
        EXPECT_EQ(shape->style()->parentIdentifier(), shapeDefault);
        EXPECT_TRUE(shape->style()->identifier().isNull()) << "an anonymous child";
        EXPECT_EQ(shape->storage(), nullptr);
    }

    const Ref<KRDShapeInfo> line = objectCast<KRDShapeInfo>(storage.lineDrawable());
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isLineShape());
    EXPECT_EQ(line->style()->parentIdentifier(), defaultGraphicStyle(*page.sheet, 1)->identifier());
    EXPECT_FALSE(objectCast<KRRLineEnd>(line->style()->valueForProperty(KRDTailLineEndProperty)));
    EXPECT_FALSE(objectCast<KRRLineEnd>(line->style()->valueForProperty(KRDHeadLineEndProperty)));

    const Ref<KRDDrawableInfo> single = storage.lineWithArrowheadDrawable();
    ASSERT_TRUE(single);
    EXPECT_TRUE(objectCast<KRRLineEnd>(single->style()->valueForProperty(KRDTailLineEndProperty)));
    EXPECT_FALSE(objectCast<KRRLineEnd>(single->style()->valueForProperty(KRDHeadLineEndProperty)));
    const Ref<KRDDrawableInfo> both = storage.lineWithDoubleArrowheadsDrawable();
    ASSERT_TRUE(both);
    for (const QString* key : {&KRDTailLineEndProperty, &KRDHeadLineEndProperty}) {
        const Ref<KRRLineEnd> end = objectCast<KRRLineEnd>(both->style()->valueForProperty(*key));
        ASSERT_TRUE(end) << key->toStdString();
        EXPECT_TRUE(end->isEqual(KRRLineEnd::filledArrow().get()));
    }
}

TEST(RZDrawableStorageTest, EveryDrawableIsHandedToTheActionAlsoWhenItLeaves)
{
    LoadedPage page;
    const Ref<RZStorageTestDrawable> first = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> second = RZStorageTestDrawable::make();
    page.storage().addDrawables(*arrayOf({first.get(), second.get()}), 1, nullptr);

    std::vector<KRDDrawableInfo*> seen;
    page.storage().makeAllDrawablesPerform([&](KRDDrawableInfo& drawable) {
        seen.push_back(&drawable);
        page.storage().removeDrawable(&drawable);
    });
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), first.get()), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), second.get()), seen.end());
    EXPECT_FALSE(page.storage().hasAnyDrawables());
}

TEST(RZDrawableStorageTest, TheStylesLayoutStyleIsPutOnTheFirstCharacterOfTheText)
{
    LoadedPage page;
    KRWPLayoutStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    const Ref<KRSStyle> paragraph = page.sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QString(),
                                                                   QStringLiteral("test-paragraph"), QString(), nullptr, false);
    const Ref<MutableDictionary> layoutMap = MutableDictionary::make();
    layoutMap->setObject(paragraph, KRWPLayoutParagraphStyleProperty());
    const Ref<KRSStyle> layout = page.sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                                QStringLiteral("test-layout"), QString(), layoutMap.get(), false);
    const Ref<KRSStyle> otherLayout = page.sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                                     QStringLiteral("test-other-layout"), QString(),
                                                                     layoutMap.get(), false);
    const Ref<KRSStyle> otherParagraph = page.sheet->createStyleOfClass(
        KRWPParagraphStyle::staticClass(), QString(), QStringLiteral("test-other-paragraph"), QString(), nullptr, false);
    ASSERT_TRUE(layout && otherLayout && paragraph && otherParagraph);
    const Ref<MutableDictionary> graphicMap = MutableDictionary::make();
    graphicMap->setObject(layout, KRDLayoutStyleProperty);
    const Ref<KRDGraphicStyle> graphic
        = RZDrawableStorage::createChildOfDefaultGraphicStyleOfType(4, *page.sheet, graphicMap.get());
    ASSERT_TRUE(graphic);
    page.sheet->addStyle(graphic.get());
    // The text starts in another paragraph style than the drawable's.
    const Ref<KRDShapeInfo> shape = KRDShapeInfo::shapeInfoWithPathSource(
        KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 100, 100))).get(),
        KRDAffineGeometry::create(Size::make(100, 100), Size::make(100, 100), true, false, Point::zero(), 0, false, false).get(),
        graphic.get(), otherLayout.get(), otherParagraph.get());
    ASSERT_TRUE(shape);
    KRWPStorage* text = shape->textStorage();
    ASSERT_TRUE(text);
    text->addObject(otherParagraph.get(), kParagraphTable, Range::make(0, 1));
    // A text box keeps its layout style in its frame: its text has none of its own yet.
    ASSERT_EQ(text->layoutStyleNoAssertAtCharIndex(0, nullptr), nullptr);
    ASSERT_EQ(text->paragraphStyleAtCharIndex(0), otherParagraph.get());

    RZDrawableStorage::pFixLayoutStyleForDrawable(*shape);
    EXPECT_EQ(text->layoutStyleNoAssertAtCharIndex(0, nullptr), layout.get());
    EXPECT_EQ(text->paragraphStyleAtCharIndex(0), paragraph.get());

    // A drawable without text is left alone.
    const Ref<RZStorageTestDrawable> plain = RZStorageTestDrawable::make();
    RZDrawableStorage::pFixLayoutStyleForDrawable(*plain);
}

namespace {

/// Takes the styles out of the drawables of every layer element: a storage's archive alone holds
/// no stylesheet to resolve them in, and a drawable read without one gets its kind's default.
void dropDrawableStyles(xmlNodePtr storageNode)
{
    for (xmlNodePtr layer = storageNode->children; layer; layer = layer->next) {
        for (xmlNodePtr drawable = layer->type == XML_ELEMENT_NODE ? layer->children : nullptr; drawable;
             drawable = drawable->next) {
            for (xmlNodePtr child = drawable->children; child;) {
                xmlNodePtr next = child->next;
                if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST "style") == 0) {
                    xmlUnlinkNode(child);
                    xmlFreeNode(child);
                }
                child = next;
            }
        }
    }
}

} // namespace

TEST(RZDrawableStorageTest, ATextBoxIsMarkedFitsItsRegionAndStaysATextBoxThroughTheArchive)
{
    LoadedPage written;
    const Ref<KRAppShapeInfo> box = objectCast<KRAppShapeInfo>(written.storage().textBoxDrawable(101));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTextBox());
    EXPECT_FALSE(box->isLinkable());
    EXPECT_FALSE(box->canMask());
    EXPECT_TRUE(box->canAutoSizeVerticallyWhileEditing());
    EXPECT_EQ(box->size(), Size::make(100, 100));
    EXPECT_EQ(box->style()->parentIdentifier(), defaultGraphicStyle(*written.sheet, 101)->identifier());
    const Ref<KRAppShapeInfo> plain = objectCast<KRAppShapeInfo>(written.storage().rectangleDrawable());
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isTextBox());
    EXPECT_TRUE(objectCast<KRAppShapeInfo>(box->copyForDowngrade())) << "a copy for an older document keeps the class";

    written.storage().addDrawable(box.get(), 2, nullptr);
    written.storage().addDrawable(plain.get(), 2, nullptr);
    // Regions grow to fit all text boxes unless the user says otherwise.
    EXPECT_EQ(written.info().fittedRegionForDrawable(*box), written.region(2)->regionTag());
    EXPECT_EQ(written.info().fittedRegionForDrawable(*plain), RZPageRegionTagUndefined);

    const QByteArray text = writeStorage(written.storage());
    EXPECT_EQ(text.count("kr:textbox=\"true\""), 1) << text.toStdString();
    EXPECT_FALSE(text.contains("linkable")) << "NO is left out";

    LoadedPage read;
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    ASSERT_TRUE(unarchiver);
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    dropDrawableStyles(unarchiver->rootNode());
    ASSERT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
    const Ref<MutableArray> header = read.storage().drawablesInLayer(2);
    ASSERT_EQ(header->count(), 2u);
    const Ref<KRAppShapeInfo> readBox = objectCast<KRAppShapeInfo>(header->objectAtIndex(0));
    const Ref<KRAppShapeInfo> readPlain = objectCast<KRAppShapeInfo>(header->objectAtIndex(1));
    ASSERT_TRUE(readBox && readPlain);
    EXPECT_TRUE(readBox->isTextBox());
    EXPECT_FALSE(readPlain->isTextBox());
}

TEST(RZDrawableStorageTest, AShapeStoredAsLinkableReadsAsATextBoxInEitherNamespace)
{
    LoadedPage written;
    const Ref<KRDDrawableInfo> shape = written.storage().rectangleDrawable();
    written.storage().addDrawable(shape.get(), 1, nullptr);
    const QByteArray text = writeStorage(written.storage());
    ASSERT_TRUE(text.contains("<kr:drawable-shape")) << text.toStdString();
    struct Case {
        const char* attribute;
        bool textBox;
    };
    const Case cases[] = {
        {"kr:linkable=\"true\"", true},
        {"mw:linkable=\"true\" xmlns:mw=\"http://developer.vantor.com/namespaces/mw\"", true},
        {"mw:textbox=\"true\" xmlns:mw=\"http://developer.vantor.com/namespaces/mw\"", true},
        {"kr:textbox=\"false\"", false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.attribute);
        QByteArray changed = text;
        changed.replace("<kr:drawable-shape", QByteArray("<kr:drawable-shape ") + testCase.attribute);
        LoadedPage read;
        archivetest::TextUnarchiver reader;
        KRAXMLUnarchiver* unarchiver = reader.open(changed);
        ASSERT_TRUE(unarchiver);
        unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
        dropDrawableStyles(unarchiver->rootNode());
        ASSERT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
        ASSERT_EQ(read.storage().drawablesInLayer(1)->count(), 1u);
        const Ref<KRAppShapeInfo> readShape
            = objectCast<KRAppShapeInfo>(read.storage().drawablesInLayer(1)->objectAtIndex(0));
        ASSERT_TRUE(readShape);
        EXPECT_EQ(readShape->isTextBox(), testCase.textBox);
    }
}

TEST(RZDrawableStorageTest, TextBoxChainsReadWaitInOrderUntilLinkedAndAnEmptyChainFailsTheRead)
{
    LoadedPage written;
    const Ref<KRDDrawableInfo> first = written.storage().textBoxDrawable(4);
    const Ref<KRDDrawableInfo> second = written.storage().textBoxDrawable(4);
    ASSERT_TRUE(first && second);
    first->setPosition(Point::make(10, 0));
    second->setPosition(Point::make(20, 0));
    written.storage().addDrawables(*arrayOf({first.get(), second.get()}), 1, nullptr);
    const QByteArray text = writeStorage(written.storage());
    EXPECT_FALSE(text.contains("textbox-chain")) << "no shape links here, so no chain is written";

    // A chain of an older document: the second box before the first, and one box without order.
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    ASSERT_TRUE(unarchiver);
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    xmlNodePtr root = unarchiver->rootNode();
    dropDrawableStyles(root);
    xmlNodePtr body = childNamed(root, "main-layer");
    ASSERT_TRUE(body);
    std::vector<xmlNodePtr> boxes;
    for (xmlNodePtr child = body->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            boxes.push_back(child);
    }
    ASSERT_EQ(boxes.size(), 2u);
    xmlNodePtr chain = xmlNewChild(root, root->ns, BAD_CAST "textbox-chain", nullptr);
    const std::pair<xmlNodePtr, const char*> members[] = {{boxes[0], "1"}, {boxes[1], "0"}, {boxes[0], nullptr}};
    for (const auto& [box, order] : members) {
        xmlNodePtr copy = xmlAddChild(chain, xmlCopyNode(box, 1));
        xmlUnsetNsProp(copy, xmlSearchNs(copy->doc, copy, BAD_CAST "rz"), BAD_CAST "order");
        if (order)
            xmlSetProp(copy, BAD_CAST "order", BAD_CAST order);
    }

    LoadedPage read;
    ASSERT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, root));
    EXPECT_EQ(read.storage().drawables().count(), 2u) << "the chain's boxes are not added again";
    const MutableArray* pending = read.storage().pendingTextBoxChainArchives();
    ASSERT_TRUE(pending);
    ASSERT_EQ(pending->count(), 1u);
    const Ref<KRAppTextBoxChainArchive> archive = objectCast<KRAppTextBoxChainArchive>(pending->objectAtIndex(0));
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->textBoxes().count(), 3u);
    std::vector<float> positions;
    for (const Ref<Object>& box : archive->textBoxes().objects()) {
        const Ref<KRAppShapeInfo> shape = objectCast<KRAppShapeInfo>(box);
        ASSERT_TRUE(shape);
        EXPECT_TRUE(shape->isTextBox());
        positions.push_back(shape->position().x);
    }
    EXPECT_EQ(positions, (std::vector<float>{10, 20, 10})) << "unordered first, then by order";

    read.storage().linkTextBoxChains();
    EXPECT_EQ(read.storage().pendingTextBoxChainArchives(), nullptr);

    // A chain element without boxes turns the read to NO; what was read stays.
    xmlNodePtr emptyChain = xmlNewChild(root, root->ns, BAD_CAST "textbox-chain", nullptr);
    xmlUnlinkNode(emptyChain);
    xmlAddPrevSibling(chain, emptyChain);
    LoadedPage damaged;
    {
        ScopedLogLevel quiet(0);
        EXPECT_FALSE(damaged.storage().readFromXMLUnarchiver(*unarchiver, root));
    }
    EXPECT_EQ(damaged.storage().drawables().count(), 2u);
    ASSERT_TRUE(damaged.storage().pendingTextBoxChainArchives());
    EXPECT_EQ(damaged.storage().pendingTextBoxChainArchives()->count(), 0u) << "reading stopped at the empty chain";
}

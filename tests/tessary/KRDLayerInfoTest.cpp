#include "KRDLayerInfo.h"

#include "KRDAlignmentGuideInfo.h"
#include "KRDBuildableDrawableStorage.h"
#include "KRDPageInfo.h"
#include "KRDProxyLayerInfo.h"

#include "TessaryTestDrawable.h"

#include "Exception.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "Range.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

QString layerTestReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return QString();
}

std::vector<KRDDrawableInfo*> layerTestOrder(const KRDLayer& layer)
{
    std::vector<KRDDrawableInfo*> order;
    for (std::uint32_t z = 0; z < layer.maxDrawableZOrder(); ++z)
        order.push_back(layer.drawableAtZOrder(z));
    return order;
}

/// A layer with three drawables a, b, c back to front.
struct LayerTestFixture {
    Ref<KRDLayerInfo> layer = KRDLayerInfo::make(str(QStringLiteral("body")));
    Ref<TessaryTestDrawable> a = TessaryTestDrawable::make();
    Ref<TessaryTestDrawable> b = TessaryTestDrawable::make();
    Ref<TessaryTestDrawable> c = TessaryTestDrawable::make();
    LayerTestFixture()
    {
        layer->addDrawable(*a);
        layer->addDrawable(*b);
        layer->addDrawable(*c);
    }
    std::vector<KRDDrawableInfo*> abc() const { return {a.get(), b.get(), c.get()}; }
};

} // namespace

TEST(KRDLayerInfoTest, InsertingAtTheCountAppendsAndAboveItRaisesBeforeAnythingChanges)
{
    LayerTestFixture f;
    const Ref<TessaryTestDrawable> d = TessaryTestDrawable::make();
    EXPECT_EQ(layerTestReason([&] { f.layer->insertDrawable(*d, 4); }),
        "[KRDLayerInfo insertDrawable:zOrder:] -- zOrder is out of bounds.");
    EXPECT_EQ(layerTestOrder(*f.layer), f.abc());
    EXPECT_EQ(d->layer(), nullptr) << "the drawable's link stays as it was";
    EXPECT_EQ(layerTestReason([&] { f.layer->insertDrawable(*f.b, 0); }),
        "[KRDLayerInfo insertDrawable:zOrder:] -- drawable already contained in receiver.");

    f.layer->insertDrawable(*d, 3);
    EXPECT_EQ(layerTestOrder(*f.layer), (std::vector<KRDDrawableInfo*>{f.a.get(), f.b.get(), f.c.get(), d.get()}));
    EXPECT_EQ(d->layer(), f.layer.get());
    const Ref<TessaryTestDrawable> e = TessaryTestDrawable::make();
    f.layer->insertDrawable(*e, 0);
    EXPECT_EQ(f.layer->drawableAtZOrder(0), e.get());
    EXPECT_EQ(f.layer->maxDrawableZOrder(), 5u);
}

TEST(KRDLayerInfoTest, MovingReordersAndRefusesStrangersAndTheCount)
{
    struct Case {
        const char* what;
        int drawable; // index into a, b, c; 3 is a stranger
        std::uint32_t zOrder;
        std::vector<int> expected;
        const char* report;
    };
    const std::vector<Case> cases = {
        {"to the front", 0, 2, {1, 2, 0}, nullptr},
        {"to the back", 2, 0, {2, 0, 1}, nullptr},
        {"its own place", 1, 1, {0, 1, 2}, nullptr},
        {"the count", 0, 3, {0, 1, 2}, "Cannot move drawable to z order exceeding drawables in layer."},
        {"a stranger", 3, 0, {0, 1, 2}, "Cannot move drawable not contained in the layer."},
    };
    for (const Case& c : cases) {
        LayerTestFixture f;
        const Ref<TessaryTestDrawable> stranger = TessaryTestDrawable::make();
        KRDDrawableInfo* const all[] = {f.a.get(), f.b.get(), f.c.get(), stranger.get()};
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        f.layer->moveDrawable(*all[c.drawable], c.zOrder);
        std::vector<KRDDrawableInfo*> expected;
        for (int index : c.expected)
            expected.push_back(all[index]);
        EXPECT_EQ(layerTestOrder(*f.layer), expected) << c.what;
        if (c.report)
            EXPECT_TRUE(log.messages().join('\n').contains(QString::fromUtf8(c.report))) << c.what;
        else
            EXPECT_TRUE(log.messages().isEmpty()) << c.what;
        for (KRDDrawableInfo* drawable : {f.a.get(), f.b.get(), f.c.get()})
            EXPECT_EQ(drawable->layer(), f.layer.get()) << c.what;
    }

    const Ref<KRDLayerInfo> single = KRDLayerInfo::make();
    const Ref<TessaryTestDrawable> only = TessaryTestDrawable::make();
    single->addDrawable(*only);
    single->moveDrawable(*only, 0);
    EXPECT_EQ(single->drawableAtZOrder(0), only.get());
}

TEST(KRDLayerInfoTest, ReorderingKeepsTheLinksAndRefusesAnotherSetOfDrawables)
{
    LayerTestFixture f;
    f.layer->setZOrderingOfDrawables(Array::make({f.c, f.a, f.b}).get());
    EXPECT_EQ(layerTestOrder(*f.layer), (std::vector<KRDDrawableInfo*>{f.c.get(), f.a.get(), f.b.get()}));
    for (KRDDrawableInfo* drawable : {f.a.get(), f.b.get(), f.c.get()})
        EXPECT_EQ(drawable->layer(), f.layer.get());

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    f.layer->setZOrderingOfDrawables(Array::make({f.a, f.b}).get());
    f.layer->setZOrderingOfDrawables(Array::make({f.a, f.a, f.b}).get());
    // The same drawables as a set, one of them twice: taking it would list that one twice.
    f.layer->setZOrderingOfDrawables(Array::make({f.a, f.b, f.c, f.a}).get());
    f.layer->setZOrderingOfDrawables(nullptr);
    const QString messages = log.messages().join('\n');
    EXPECT_EQ(messages.count(QStringLiteral("orderedDrawables does not contain the same drawables as the receiver.")), 3);
    EXPECT_TRUE(messages.contains(QStringLiteral("[KRDLayerInfo setZOrderingOfDrawables] -- orderedDrawables is nil.")));
    EXPECT_EQ(layerTestOrder(*f.layer), (std::vector<KRDDrawableInfo*>{f.c.get(), f.a.get(), f.b.get()}))
        << "a list that repeats one drawable and drops another changes nothing";
}

TEST(KRDLayerInfoTest, TheListsHandedOutAreCopiesAndTheLinksFollowTheLists)
{
    LayerTestFixture f;
    Ref<MutableArray> drawables = f.layer->drawables();
    drawables->removeAllObjects();
    EXPECT_EQ(f.layer->maxDrawableZOrder(), 3u);
    const Ref<KRDAlignmentGuideInfo> guide = KRDAlignmentGuideInfo::make();
    f.layer->addGuide(*guide);
    EXPECT_EQ(guide->layer(), f.layer.get());
    f.layer->guides()->removeObject(guide.get());
    EXPECT_TRUE(f.layer->hasGuides());

    // An equal guide (same type and offset) stays out and knows it; removing it leaves the one in.
    const Ref<KRDAlignmentGuideInfo> twin = KRDAlignmentGuideInfo::make();
    f.layer->addGuide(*twin);
    EXPECT_EQ(twin->layer(), nullptr);
    f.layer->removeGuide(*twin);
    EXPECT_EQ(guide->layer(), f.layer.get());
    ASSERT_EQ(f.layer->guides()->count(), 1u);
    EXPECT_EQ(f.layer->guides()->anyObject().get(), guide.get());
    f.layer->addGuide(*guide);
    EXPECT_EQ(f.layer->guides()->count(), 1u) << "adding a guide already in changes nothing";
    f.layer->removeGuide(*guide);
    EXPECT_EQ(guide->layer(), nullptr);
    EXPECT_FALSE(f.layer->hasGuides());

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    f.layer->addDrawable(*f.b);
    EXPECT_EQ(f.layer->maxDrawableZOrder(), 3u) << "a drawable is listed once";
    const Ref<TessaryTestDrawable> stranger = TessaryTestDrawable::make();
    const Ref<KRDLayerInfo> other = KRDLayerInfo::make();
    other->addDrawable(*stranger);
    f.layer->removeDrawable(*stranger);
    EXPECT_EQ(stranger->layer(), other.get()) << "a stranger's link is left alone";
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("drawable already contained in receiver.")));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("drawable not contained in receiver.")));

    f.layer->removeDrawable(*f.a);
    EXPECT_EQ(f.a->layer(), nullptr);
    EXPECT_EQ(f.layer->indexOfDrawableIdenticalTo(f.a.get()), Range::NotFound);
    EXPECT_EQ(f.layer->layerDrawablesCountInDrawables(*Array::make({f.a, f.b, f.c, stranger})), 2u);

    f.layer->setDrawables(*Array::make({stranger, f.c, stranger}));
    EXPECT_EQ(f.b->layer(), nullptr);
    EXPECT_EQ(stranger->layer(), f.layer.get());
    EXPECT_EQ(layerTestOrder(*f.layer), (std::vector<KRDDrawableInfo*>{stranger.get(), f.c.get()})) << "each listed once";
    EXPECT_EQ(f.c->layer(), f.layer.get()) << "kept across the replacement";
    EXPECT_EQ(f.layer->drawableEnumerator().size(), 2u);

    const Ref<TessaryTestDrawable> survivor = TessaryTestDrawable::make();
    {
        const Ref<KRDLayerInfo> gone = KRDLayerInfo::make();
        gone->addDrawable(*survivor);
    }
    EXPECT_EQ(survivor->layer(), nullptr) << "no link to a layer that is gone";
}

TEST(KRDLayerInfoTest, EveryPageChangeIsPostedOnTheProcessCentre)
{
    int posted = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRDLayerPageChangedNotification, nullptr, [&](Notification&) { ++posted; });
    const Ref<KRDLayerInfo> layer = KRDLayerInfo::make();
    EXPECT_EQ(posted, 1) << "making a layer clears its page";
    const Ref<KRDPageInfo> page = KRDPageInfo::make(Size::make(10, 10));
    page->addLayer(*layer);
    EXPECT_EQ(layer->page(), page.get());
    layer->setPage(page.get());
    EXPECT_EQ(posted, 3) << "also for the same page";
    page->removeLayer(*layer);
    EXPECT_EQ(layer->page(), nullptr);
    EXPECT_EQ(posted, 4);

    {
        const Ref<KRDPageInfo> gone = KRDPageInfo::make(Size::make(10, 10));
        gone->addLayer(*layer);
    }
    EXPECT_EQ(layer->page(), nullptr) << "no link to a page that is gone";
}

TEST(KRDLayerInfoTest, AProxySendsEverythingToItsConcreteLayerAndReportsWithoutOne)
{
    const Ref<KRDLayerInfo> concrete = KRDLayerInfo::make(str(QStringLiteral("master")));
    const Ref<KRDProxyLayerInfo> proxy = KRDProxyLayerInfo::make(str(QStringLiteral("master")), concrete);
    const Ref<KRDPageInfo> page = KRDPageInfo::make(Size::make(10, 10));
    page->addLayer(*proxy);
    EXPECT_EQ(proxy->page(), page.get());
    EXPECT_EQ(concrete->page(), nullptr) << "the proxy's page is its own";

    const Ref<TessaryTestDrawable> drawable = TessaryTestDrawable::make();
    proxy->addDrawable(*drawable);
    EXPECT_EQ(drawable->layer(), concrete.get()) << "drawables belong to the concrete layer";
    EXPECT_EQ(proxy->maxDrawableZOrder(), 1u);
    EXPECT_EQ(proxy->drawableAtZOrder(0), drawable.get());
    EXPECT_TRUE(page->containsDrawables());
    EXPECT_EQ(page->layerForType(str(QStringLiteral("master")).get()), static_cast<KRDLayer*>(proxy.get()));

    const Ref<KRDProxyLayerInfo> empty = KRDProxyLayerInfo::make();
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    empty->addDrawable(*drawable);
    EXPECT_EQ(empty->maxDrawableZOrder(), 0u);
    EXPECT_FALSE(empty->hasDrawables());
    EXPECT_FALSE(empty->guides());
    EXPECT_EQ(empty->layerDrawablesCountInDrawables(*Array::make({drawable})), 0u);
    const QString messages = log.messages().join('\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("[KRDProxyLayerInfo addDrawable:] -- concreteLayer is nil.")));
    EXPECT_TRUE(messages.contains(QStringLiteral("[KRDProxyLayerInfo maxDrawableZOrder] -- concreteLayer is nil.")));
    EXPECT_TRUE(messages.contains(QStringLiteral("-[KRDProxyLayerInfo hasDrawables] has nil concreteLayer")));
    EXPECT_TRUE(messages.contains(QStringLiteral("[KRDProxyLayerInfo guides] -- concreteLayer is nil.")));
    EXPECT_TRUE(messages.contains(QStringLiteral("invalid nil value for variable/parameter mConcreteLayer")));
    EXPECT_EQ(drawable->layer(), concrete.get());
}

TEST(KRDPageInfoTest, LayersAreListedOnceAndCallerErrorsRaiseBeforeAnythingChanges)
{
    const Ref<KRDPageInfo> page = KRDPageInfo::make(Size::make(800, 600));
    const Ref<KRDLayerInfo> back = KRDLayerInfo::make(str(QStringLiteral("back")));
    const Ref<KRDLayerInfo> front = KRDLayerInfo::make(str(QStringLiteral("front")));
    page->addLayer(*back);
    EXPECT_EQ(layerTestReason([&] { page->addLayer(*back); }), "[KRDPageInfo addLayer:] -- layer already contained in receiver.");
    EXPECT_EQ(layerTestReason([&] { page->insertLayer(*front, 2); }),
        "[KRDPageInfo insertLayer:zOrder:] -- zOrder is out of bounds.");
    EXPECT_EQ(front->page(), nullptr);
    EXPECT_EQ(layerTestReason([&] { page->insertLayer(*back, 0); }),
        "[KRDPageInfo insertLayer:zOrder:] -- layer already contained in receiver.");
    EXPECT_EQ(layerTestReason([&] { page->removeLayer(*front); }),
        "[KRDPageInfo removeLayer:] -- layer not contained in receiver.");
    EXPECT_EQ(page->maxLayerZOrder(), 1u);
    page->insertLayer(*front, 1);
    EXPECT_EQ(page->layerAtZOrder(1), static_cast<KRDLayer*>(front.get()));
    EXPECT_EQ(page->layerForType(str(QStringLiteral("front")).get()), static_cast<KRDLayer*>(front.get()));
    EXPECT_EQ(page->layerForType(str(QStringLiteral("side")).get()), nullptr);
    page->layers()->removeAllObjects();
    EXPECT_EQ(page->maxLayerZOrder(), 2u);
    EXPECT_FALSE(page->containsDrawables());
    EXPECT_FALSE(page->containsGuides());
    const Ref<KRDAlignmentGuideInfo> guide = KRDAlignmentGuideInfo::make();
    front->addGuide(*guide);
    EXPECT_TRUE(page->containsGuides());
}

namespace {

/// A storage that is a model object, as the page's storage is, so that it can travel in a user info.
class PageTestStorage : public Object, public KRDDrawableStorage {
    TV_OBJECT(PageTestStorage)
public:
    static Ref<PageTestStorage> make() { return Ref<PageTestStorage>::adopt(new PageTestStorage); }
    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override { return nullptr; }
    KRSStylesheet* stylesheet() const override { return nullptr; }
    NotificationCenter* notificationCenter() const override { return center.get(); }
    Ref<NotificationCenter> center = NotificationCenter::make();

protected:
    PageTestStorage() = default;
    ~PageTestStorage() override = default;
};

} // namespace

TV_DEFINE_CLASS(PageTestStorage, Object)

TEST(KRDPageInfoTest, ASizeChangeNamesTheSidesThatChangedAndTheStorageGoesDown)
{
    const Ref<PageTestStorage> storage = PageTestStorage::make();
    QStringList keys;
    NotificationToken token = storage->center->addObserver(KRDPropertiesChangedNotification, nullptr, [&](Notification& n) {
        Ref<Set> changed = n.userInfo()->objectForKeyAs<Set>(KRDPropertiesChangedNotificationPropertiesKey);
        QStringList names;
        for (Object* key : *changed)
            names << key->description();
        names.sort();
        keys << names.join(',');
    });
    const Ref<KRDPageInfo> page = KRDPageInfo::make(Size::make(800, 600));
    page->setSize(Size::make(900, 600));
    EXPECT_TRUE(keys.isEmpty()) << "no storage, no notification";
    EXPECT_EQ(page->size(), Size::make(900, 600));
    page->setStorage(storage.get());
    page->setSize(Size::make(900, 700));
    page->setSize(Size::make(900, 700));
    page->setSize(Size::make(1000, 800));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("height"), QStringLiteral("height,width")}));

    const Ref<KRDLayerInfo> layer = KRDLayerInfo::make();
    const Ref<KRDLayerInfo> master = KRDLayerInfo::make();
    const Ref<TessaryTestDrawable> own = TessaryTestDrawable::make();
    const Ref<TessaryTestDrawable> shared = TessaryTestDrawable::make();
    const Ref<KRDAlignmentGuideInfo> guide = KRDAlignmentGuideInfo::make();
    layer->addDrawable(*own);
    layer->addGuide(*guide);
    master->addDrawable(*shared);
    page->addLayer(*layer);
    page->addLayer(*KRDProxyLayerInfo::make(nullptr, master));
    page->setStorageOnChildrenAfterLoad(storage.get());
    EXPECT_EQ(own->storage(), storage.get());
    EXPECT_EQ(guide->storage(), storage.get());
    EXPECT_EQ(shared->storage(), nullptr) << "a proxy layer's drawables belong to the master's storage";
}

TEST(KRDBuildableDrawableStorageTest, NotificationsCarryTheStorageAndTheIndices)
{
    const Ref<PageTestStorage> storage = PageTestStorage::make();
    std::vector<Ref<Dictionary>> infos;
    NotificationToken token = storage->center->addObserver(
        KRDMotionPathsAddedNotification, nullptr, [&](Notification& n) { infos.push_back(Ref<Dictionary>::retain(n.userInfo())); });
    KRDPostBuildableDSNotificationWithAffectedIndex(KRDMotionPathsAddedNotification, nullptr, storage.get(), 3);
    KRDPostBuildableDSNotificationWithAffectedIndex(KRDMotionPathsAddedNotification, nullptr, storage.get(), Range::NotFound);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0]->objectForKey(KRDAffectedStorageKey).get(), storage.get());
    Ref<Array> indices = infos[0]->objectForKeyAs<Array>(KRDAffectedIndicesKey);
    ASSERT_TRUE(indices);
    ASSERT_EQ(indices->count(), 1u);
    EXPECT_EQ(indices->objectAtIndexAs<Number>(0)->unsignedIntValue(), 3u);
    EXPECT_FALSE(infos[1]->objectForKey(KRDAffectedIndicesKey));
    EXPECT_EQ(infos[1]->objectForKey(KRDAffectedStorageKey).get(), storage.get());

    int onProcessCentre = 0;
    NotificationToken fallback = NotificationCenter::defaultCenter().addObserver(
        KRDMotionPathsDeletedNotification, nullptr, [&](Notification& n) {
            ++onProcessCentre;
            EXPECT_FALSE(n.userInfo()->objectForKey(KRDAffectedStorageKey));
        });
    KRDPostBuildableDSNotification(KRDMotionPathsDeletedNotification, nullptr, nullptr);
    EXPECT_EQ(onProcessCentre, 1);
}

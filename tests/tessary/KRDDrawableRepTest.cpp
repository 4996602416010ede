#include "KRDDrawableRep.h"

#include "KRDAffineGeometry.h"
#include "KRDAlignmentGuideRep.h"
#include "KRDDrawableInfo.h"
#include "KRDDrawableLayoutManager.h"
#include "KRDGenericLayoutManager.h"
#include "KRDGuideController.h"
#include "KRDPageRep.h"

#include "Array.h"
#include "Exception.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

/// The view class of the test drawables, made through its class's factory.
class RepTestRep : public KRDDrawableRep {
    TV_OBJECT(RepTestRep)
public:
    int setUps = 0;

protected:
    friend struct RepTestRepFactory;
    RepTestRep() = default;
    ~RepTestRep() override = default;
    void initWithDrawableInfo(KRDDrawableInfo& info) override
    {
        KRDDrawableRep::initWithDrawableInfo(info);
        ++setUps;
    }
};

struct RepTestRepFactory {
    RepTestRepFactory()
    {
        RepTestRep::staticClass().setFactory([] { return Ref<Object>(Ref<RepTestRep>::adopt(new RepTestRep)); });
    }
};

/// A view class that forgot its factory.
class RepTestOrphanRep : public KRDDrawableRep {
    TV_OBJECT(RepTestOrphanRep)
protected:
    RepTestOrphanRep() = default;
    ~RepTestOrphanRep() override = default;
};

/// A drawable at a position; `named` tells whether its class names its view class.
class RepTestDrawable : public KRDDrawableInfo {
    TV_OBJECT(RepTestDrawable)
public:
    static Ref<RepTestDrawable> make(Point position, bool named = true)
    {
        Ref<RepTestDrawable> drawable = Ref<RepTestDrawable>::adopt(new RepTestDrawable);
        drawable->initWithGeometry(KRDAffineGeometry::create(Size::make(10, 10), Size::make(10, 10), true, false,
            position, 0, false, false).get(), nullptr);
        drawable->m_named = named;
        return drawable;
    }
    bool acceptsNilStyles() const override { return true; }
    const Class& preferredRepClass() const override
    {
        return m_named ? RepTestRep::staticClass() : KRDDrawableInfo::preferredRepClass();
    }

protected:
    RepTestDrawable() = default;
    ~RepTestDrawable() override = default;

private:
    bool m_named = true;
};

QString repTestReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return QString();
}

} // namespace

TV_DEFINE_CLASS(RepTestRep, KRDDrawableRep)
TV_DEFINE_CLASS(RepTestOrphanRep, KRDDrawableRep)
TV_DEFINE_CLASS(RepTestDrawable, KRDDrawableInfo)

TEST(KRDDrawableRepTest, ADrawableMakesViewsOfItsPreferredClass)
{
    static RepTestRepFactory factory;
    const Ref<RepTestDrawable> drawable = RepTestDrawable::make(Point());
    const Ref<KRDDrawableRep> rep = drawable->createDrawableRep();
    ASSERT_TRUE(rep);
    ASSERT_TRUE(objectCast<RepTestRep>(rep.get()));
    EXPECT_EQ(objectCast<RepTestRep>(rep.get())->setUps, 1);
    EXPECT_EQ(rep->info(), drawable.get());
    EXPECT_TRUE(rep->isUserModifiable());
    drawable->setIsLocked(true);
    EXPECT_FALSE(rep->isUserModifiable()) << "the view follows its drawable's lock";

    EXPECT_EQ(repTestReason([] { RepTestDrawable::make(Point(), false)->createDrawableRep(); }),
        "Concrete subclass RepTestDrawable must implement -preferredRepClass.");

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRDDrawableRep::repWithDrawableInfo(RepTestOrphanRep::staticClass(), *drawable));
    EXPECT_FALSE(KRDDrawableRep::repWithDrawableInfo(KRDAffineGeometry::staticClass(), *drawable));
    EXPECT_EQ(log.messages().filter(QStringLiteral("makes no drawable reps")).size(), 2);
    EXPECT_TRUE(KRDDrawableRep::repWithDrawableInfo(*drawable)) << "the base class makes plain views";
}

TEST(KRDDrawableRepTest, ALayoutManagerIsMadeOnceAndForgetsItsDrawable)
{
    Ref<RepTestDrawable> drawable = RepTestDrawable::make(Point());
    KRDDrawableLayoutManager* manager = drawable->layoutManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager, drawable->layoutManager());
    EXPECT_EQ(manager->drawableInfo(), drawable.get());
    const Ref<Object> kept = Ref<Object>::retain(dynamic_cast<KRDGenericLayoutManager*>(manager));
    ASSERT_TRUE(kept);
    drawable = nullptr;
    EXPECT_EQ(manager->drawableInfo(), nullptr) << "a manager kept elsewhere does not point at a freed drawable";
}

TEST(KRDDrawableRepTest, RepsSortByTheirDrawablesFromTopToBottomThenLeftToRight)
{
    static RepTestRepFactory factory;
    const struct {
        Point a, b;
        int order;
    } cases[] = {
        {Point::make(10, 5), Point::make(0, 20), -1},
        {Point::make(0, 20), Point::make(10, 5), 1},
        {Point::make(0, 5), Point::make(10, 5), -1},
        {Point::make(10, 5), Point::make(0, 5), 1},
        {Point::make(3, 4), Point::make(3, 4), 0},
        {Point::make(-1, -2), Point::make(0, 0), -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "(" << row.a.x << ", " << row.a.y << ") vs (" << row.b.x << ", " << row.b.y << ")");
        const Ref<KRDDrawableRep> a = RepTestDrawable::make(row.a)->createDrawableRep();
        const Ref<KRDDrawableRep> b = RepTestDrawable::make(row.b)->createDrawableRep();
        EXPECT_EQ(SortRepsByPosition(a.get(), b.get(), nullptr), row.order);
    }

    std::vector<Ref<KRDDrawableRep>> reps;
    for (Point at : {Point::make(0, 20), Point::make(10, 5), Point::make(0, 5)})
        reps.push_back(RepTestDrawable::make(at)->createDrawableRep());
    std::sort(reps.begin(), reps.end(),
        [](const Ref<KRDDrawableRep>& a, const Ref<KRDDrawableRep>& b) { return SortRepsByPosition(a.get(), b.get(), nullptr) < 0; });
    EXPECT_EQ(reps[0]->info()->position(), Point::make(0, 5));
    EXPECT_EQ(reps[1]->info()->position(), Point::make(10, 5));
    EXPECT_EQ(reps[2]->info()->position(), Point::make(0, 20));
}

TEST(KRDDrawableRepTest, APlainViewHitsTheRectangleItsGeometryPlaces)
{
    // A 10 × 10 drawable at (100, 100) turned by 45 degrees about its centre (105, 105): a
    // diamond whose corners lie about 7.07 from the centre along the axes.
    const Ref<RepTestDrawable> drawable = RepTestDrawable::make(Point{100, 100});
    drawable->setAngleAboutFixedPointInDegrees(45);
    const Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(*drawable);
    ASSERT_TRUE(rep);

    const struct {
        const char* what;
        Point point;
        bool contains;
    } cases[] = {
        {"the centre", {105, 105}, true},
        {"beyond the unturned square, inside the diamond", {111.5f, 105}, true},
        {"a corner of the unturned square, outside the diamond", {100.5f, 100.5f}, false},
        {"beyond the diamond's corner", {112.5f, 105}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rep->containsPoint(c.point), c.contains);
        bool untouched = true;
        EXPECT_EQ(rep->containsPoint(c.point, &untouched), c.contains);
        EXPECT_TRUE(untouched) << "a plain view never says a click went through";
    }
    EXPECT_TRUE(rep->intersectsRect(Rect::makeXYWH(110, 104, 5, 2))) << "over the diamond's right corner";
    EXPECT_FALSE(rep->intersectsRect(Rect::makeXYWH(100, 100, 1, 1))) << "in the unturned square's corner only";

    // A page placed along the canvas moves the canvas point onto the page first.
    const Ref<KRDPageRep> page = KRDPageRep::create(nullptr, nullptr);
    page->setPageOrigin(Point{300, 0});
    rep->setPage(page.get());
    EXPECT_TRUE(rep->containsPoint(Point{405, 105}));
    EXPECT_FALSE(rep->containsPoint(Point{105, 105}));
    EXPECT_TRUE(rep->intersectsRect(Rect::makeXYWH(404, 104, 2, 2)));
}

TEST(KRDDrawableRepTest, APlainViewMovesItsDrawableAndAnswersTheNeutralDecisions)
{
    const Ref<RepTestDrawable> drawable = RepTestDrawable::make(Point{20, 30});
    const Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(*drawable);
    ASSERT_TRUE(rep);
    rep->offsetBy(Size{5, -10});
    EXPECT_EQ(drawable->position(), (Point{25, 20}));
    const Ref<KRDPageRep> page = KRDPageRep::create(nullptr, nullptr);
    page->setPageOrigin(Point{200, 100});
    rep->setPage(page.get());
    rep->offsetBy(Size{1, 2});
    EXPECT_EQ(drawable->position(), (Point{26, 22})) << "the offset is the same on any page";

    EXPECT_FALSE(rep->isEditable()) << "a plain drawable has no content to edit";
    EXPECT_TRUE(rep->shouldShowRelativeGuides());
    EXPECT_TRUE(rep->shouldDrawSelectionBorder());
    Ref<Array> guides = rep->dynamicGuides();
    ASSERT_TRUE(guides);
    EXPECT_EQ(guides->count(), 0u);
    EXPECT_FALSE(rep->canSetColor());
}

TEST(KRDDrawableRepTest, AViewOffersGuidesAtItsCentresAndEdgesAsTheGuideControllerAsks)
{
    struct SwitchesOff {
        ~SwitchesOff()
        {
            KRDGuideController::setShouldAlignCenters(false);
            KRDGuideController::setShouldAlignEdges(false);
        }
    } restore;
    // Bounds from (10.4, 20.6) to (20.4, 30.6): every guide sits at a rounded position.
    const Ref<RepTestDrawable> drawable = RepTestDrawable::make(Point{10.4f, 20.6f});
    const Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(*drawable);
    ASSERT_TRUE(rep);

    const auto described = [&rep] {
        QStringList guides;
        const Ref<Array> array = rep->dynamicGuides();
        for (std::size_t index = 0; array && index < array->count(); ++index) {
            const auto* guide = objectCast<KRDAlignmentGuideRep>(array->objectAtIndex(index).get());
            guides << (guide ? QStringLiteral("%1@%2[%3,%4]%5")
                                   .arg(guide->guideType() == KRDAlignmentGuideRep::kVertical ? "x" : "y")
                                   .arg(guide->offset())
                                   .arg(guide->start())
                                   .arg(guide->end())
                                   .arg(guide->dynamic() ? "" : " persistent")
                             : QStringLiteral("?"));
        }
        return guides.join(QLatin1Char(' '));
    };

    const struct {
        bool centers, edges;
        const char* guides;
    } cases[] = {
        {false, false, ""},
        {true, false, "x@15[21,31] y@26[10,20]"},
        {false, true, "x@10[21,31] x@20[21,31] y@21[10,20] y@31[10,20]"},
        {true, true, "x@15[21,31] y@26[10,20] x@10[21,31] x@20[21,31] y@21[10,20] y@31[10,20]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guides);
        KRDGuideController::setShouldAlignCenters(c.centers);
        KRDGuideController::setShouldAlignEdges(c.edges);
        EXPECT_EQ(described(), QString::fromLatin1(c.guides));
    }
}

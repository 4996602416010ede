#include "KRDDrawableRep.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDDrawableLayoutManager.h"
#include "KRDGenericLayoutManager.h"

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

#include "Object.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

static_assert(!std::is_constructible_v<Ref<Object>, Object*>, "a Ref is never made implicitly from a raw pointer");
static_assert(!std::is_constructible_v<Ref<Object>, int>, "a Ref is not constructible from int");
static_assert(!std::is_copy_constructible_v<Object>, "objects are copied only through copy()");
static_assert(!std::is_destructible_v<Object>, "nobody deletes or stack-allocates a shared object");

namespace {

std::atomic<int> gCreated{0};
std::atomic<int> gDestroyed{0};

class Counted : public Object {
    TV_OBJECT(Counted)
public:
    Counted() { ++gCreated; }
    Ref<Counted> self; // for the self-reference case
    int value = 0;

protected:
    ~Counted() override { ++gDestroyed; }
};
TV_DEFINE_CLASS(Counted, Object)

class Derived : public Counted {
    TV_OBJECT(Derived)
};
TV_DEFINE_CLASS(Derived, Counted)

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCreated = 0;
        gDestroyed = 0;
    }
};

} // namespace

TEST_F(ObjectTest, CountStartsAtOneAndLastReleaseDestroys)
{
    {
        Ref<Counted> a = makeRef<Counted>();
        EXPECT_EQ(a->refCount(), 1);
        Ref<Counted> b = a;
        EXPECT_EQ(a->refCount(), 2);
        Ref<Object> c = std::move(b);
        EXPECT_TRUE(b.isNull());
        EXPECT_EQ(a->refCount(), 2);
        c.reset();
        EXPECT_EQ(a->refCount(), 1);
        EXPECT_EQ(gDestroyed, 0);
    }
    EXPECT_EQ(gCreated, 1);
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(ObjectTest, AdoptAndRetainDifferInCount)
{
    Counted* raw = makeRef<Counted>().leak();
    EXPECT_EQ(raw->refCount(), 1);
    Ref<Counted> retained = Ref<Counted>::retain(raw);
    EXPECT_EQ(raw->refCount(), 2);
    Ref<Counted> adopted = Ref<Counted>::adopt(raw);
    EXPECT_EQ(raw->refCount(), 2);
    retained.reset();
    adopted.reset();
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(ObjectTest, ResetPublishesNullBeforeReleasing)
{
    // The object holds the only reference to itself; resetting that member from inside must not
    // touch the member again after the object is gone.
    Ref<Counted> object = makeRef<Counted>();
    object->self = object;
    Counted* raw = object.get();
    object.reset();
    EXPECT_EQ(gDestroyed, 0);
    raw->self.reset();
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(ObjectTest, WeakRefDiesWithLastStrongReference)
{
    WeakRef<Counted> weak;
    {
        Ref<Counted> strong = makeRef<Counted>();
        weak = WeakRef<Counted>(strong);
        Ref<Counted> locked = weak.lock();
        ASSERT_TRUE(locked);
        EXPECT_EQ(locked.get(), strong.get());
        EXPECT_FALSE(weak.expired());
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weak.lock().isNull());
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(ObjectTest, SeveralWeakRefsAndOutOfScopeTarget)
{
    Ref<Counted> strong = makeRef<Counted>();
    std::vector<WeakRef<Counted>> weaks(5, WeakRef<Counted>(strong));
    WeakRef<Object> asObject(strong);
    strong.reset();
    for (const auto& weak : weaks)
        EXPECT_TRUE(weak.lock().isNull());
    EXPECT_TRUE(asObject.lock().isNull());
}

TEST_F(ObjectTest, LockRacingLastReleaseNeverResurrects)
{
    for (int round = 0; round < 200; ++round) {
        Ref<Counted> strong = makeRef<Counted>();
        WeakRef<Counted> weak(strong);
        std::atomic<bool> go{false};
        std::thread locker([&] {
            while (!go) {
            }
            for (int i = 0; i < 50; ++i) {
                if (Ref<Counted> locked = weak.lock()) {
                    EXPECT_GE(locked->refCount(), 1);
                }
            }
        });
        go = true;
        strong.reset();
        locker.join();
        EXPECT_TRUE(weak.lock().isNull());
    }
    EXPECT_EQ(gCreated, gDestroyed);
}

TEST_F(ObjectTest, ClassRecordsKnowNamesAndInheritance)
{
    Ref<Object> object = makeRef<Derived>();
    EXPECT_EQ(object->className(), QStringLiteral("Derived"));
    EXPECT_TRUE(object->isKindOfClass(Counted::staticClass()));
    EXPECT_TRUE(object->isKindOfClass(Object::staticClass()));
    EXPECT_FALSE(object->isMemberOfClass(Counted::staticClass()));
    EXPECT_EQ(Class::named(QStringLiteral("Counted")), &Counted::staticClass());
    EXPECT_EQ(Class::named(QStringLiteral("NoSuchClass")), nullptr);
    EXPECT_TRUE(objectCast<Counted>(object));
    EXPECT_FALSE(objectCast<Derived>(Ref<Object>(makeRef<Counted>())));
}

TEST_F(ObjectTest, SelectorsAreInterned)
{
    Selector a("setValue:forKey:");
    Selector b(QStringLiteral("setValue:forKey:"));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == Selector("setValue:"));
    EXPECT_EQ(a.argumentCount(), 2);
    EXPECT_EQ(a.name(), QStringLiteral("setValue:forKey:"));
    EXPECT_TRUE(Selector().isNull());
}

TEST_F(ObjectTest, MethodsAreInheritedAndReplaceable)
{
    Class base("RuntimeTestBase", &Object::staticClass());
    Class sub("RuntimeTestSub", &base);
    EXPECT_EQ(Class::named(QStringLiteral("RuntimeTestSub")), &sub);
    Selector ping("ping");
    base.addMethod(ping, [](Object&, const Arguments&) { return Ref<Object>(makeRef<Counted>()); });
    EXPECT_TRUE(sub.instancesRespondTo(ping));
    EXPECT_FALSE(sub.definesMethod(ping));

    int calls = 0;
    Class::Implementation old = sub.replaceMethod(ping, [&](Object& self, const Arguments& args) {
        ++calls;
        return Ref<Object>();
    });
    ASSERT_TRUE(old) << "replacing answers the implementation the class used before, inherited or not";
    EXPECT_TRUE(sub.definesMethod(ping));
    EXPECT_EQ(sub.definingClass(ping), &sub);
    EXPECT_EQ(base.definingClass(ping), &base);
    EXPECT_EQ(base.definingClass(Selector("pong")), nullptr);
    EXPECT_TRUE(base.implementation(ping)) << "the superclass keeps its own";
    sub.implementation(ping)(*makeRef<Counted>(), {});
    EXPECT_EQ(calls, 1);
}

TEST_F(ObjectTest, ALocalClassLeavesTheRegistryWhenItGoes)
{
    {
        Class local("RuntimeTestLocal", &Object::staticClass());
        EXPECT_EQ(Class::named(QStringLiteral("RuntimeTestLocal")), &local);
    }
    EXPECT_EQ(Class::named(QStringLiteral("RuntimeTestLocal")), nullptr);
}

TEST_F(ObjectTest, PerformRunsMethodsAndRaisesForUnknownSelectors)
{
    Selector bump("bump:");
    Counted::staticClass().addMethod(bump, [](Object& self, const Arguments& args) {
        auto& counted = static_cast<Counted&>(self);
        counted.value += int(args.size());
        return Ref<Object>::retain(&self);
    });
    Ref<Counted> object = makeRef<Counted>();
    EXPECT_TRUE(object->respondsToSelector(bump));
    Ref<Object> result = object->perform(bump, {Ref<Object>(makeRef<Counted>())});
    EXPECT_EQ(result.get(), object.get());
    EXPECT_EQ(object->value, 1);

    try {
        object->perform(Selector("noSuchMethod"));
        FAIL() << "an unknown selector raises";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("NSInvalidArgumentException"));
        EXPECT_TRUE(exception.reason().startsWith(QStringLiteral("-[Counted noSuchMethod]: unrecognized selector")));
    }
}

TEST_F(ObjectTest, PerformOnNilAnswersNullAndTellsTheHook)
{
    QString heard;
    NilReceiverHook previous = setNilReceiverHook([&](Selector selector) { heard = selector.name(); });
    EXPECT_TRUE(performSelector(nullptr, Selector("doSomething:")).isNull());
    EXPECT_EQ(heard, QStringLiteral("doSomething:"));
    setNilReceiverHook(previous);
}

TEST_F(ObjectTest, DefaultEqualityIsIdentity)
{
    Ref<Counted> a = makeRef<Counted>();
    Ref<Counted> b = makeRef<Counted>();
    EXPECT_TRUE(a->isEqual(a.get()));
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_TRUE(objectsEqual(nullptr, nullptr));
    EXPECT_FALSE(objectsEqual(a.get(), nullptr));
    EXPECT_TRUE(a->description().startsWith(QStringLiteral("<Counted: 0x")));
    EXPECT_THROW(a->copy(), Exception);
}

namespace {
// Looks at a weak reference to itself from inside its own destructor.
class WatchesItselfDying : public Object {
    TV_OBJECT(WatchesItselfDying)
public:
    WeakRef<WatchesItselfDying> weakSelf;
    bool* seen = nullptr; // expired, destroyed

protected:
    ~WatchesItselfDying() override
    {
        seen[0] = weakSelf.expired();
        seen[1] = weakSelf.isDestroyed();
    }
};
TV_DEFINE_CLASS(WatchesItselfDying, Object)
} // namespace

TEST_F(ObjectTest, WeakRefTellsADestructorUnderWayFromAFinishedOne)
{
    bool seen[2] = {false, true};
    Ref<WatchesItselfDying> object = makeRef<WatchesItselfDying>();
    object->seen = seen;
    object->weakSelf = WeakRef<WatchesItselfDying>(object);
    WeakRef<WatchesItselfDying> weak(object);
    EXPECT_FALSE(weak.isDestroyed());
    object.reset();
    EXPECT_TRUE(seen[0]) << "expired before the destructor runs";
    EXPECT_FALSE(seen[1]) << "not destroyed while the destructor runs";
    EXPECT_TRUE(weak.isDestroyed());
    EXPECT_TRUE(WeakRef<WatchesItselfDying>().isDestroyed());
}

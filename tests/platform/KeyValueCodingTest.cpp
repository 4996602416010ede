#include "KeyValueCoding.h"

#include "Array.h"
#include "KeyValueObserving.h"
#include "MutableDictionary.h"
#include "Null.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The inner object of the key paths: "b" is its stored part plus a bonus, so "b" depends on
// "bonus".
class KvcTestInner : public Object {
    TV_OBJECT(KvcTestInner)
public:
    static Ref<KvcTestInner> make(int b) { return Ref<KvcTestInner>::adopt(new KvcTestInner(b)); }
    int b() const { return m_b + m_bonus; }
    void setB(int b) { m_b = b - m_bonus; }
    int bonus() const { return m_bonus; }
    void setBonus(int bonus) { m_bonus = bonus; }

protected:
    explicit KvcTestInner(int b) : m_b(b) {}
    ~KvcTestInner() override = default;

private:
    int m_b;
    int m_bonus = 0;
};

TV_DEFINE_CLASS(KvcTestInner, Object)

class KvcTestCyclic : public KvcTestInner {
    TV_OBJECT(KvcTestCyclic)
public:
    static Ref<KvcTestInner> make() { return Ref<KvcTestInner>::adopt(new KvcTestCyclic); }

protected:
    KvcTestCyclic() : KvcTestInner(0) {}
    ~KvcTestCyclic() override = default;
};

TV_DEFINE_CLASS(KvcTestCyclic, KvcTestInner)

class KvcTestOuter : public Object {
    TV_OBJECT(KvcTestOuter)
public:
    static Ref<KvcTestOuter> make() { return Ref<KvcTestOuter>::adopt(new KvcTestOuter); }
    Ref<KvcTestInner> a() const { return m_a; }
    void setA(Ref<KvcTestInner> a) { m_a = std::move(a); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    float scale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }
    unsigned count() const { return m_count; }
    void setCount(unsigned count) { m_count = count; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

protected:
    KvcTestOuter() = default;
    ~KvcTestOuter() override = default;

private:
    Ref<KvcTestInner> m_a;
    bool m_visible = false;
    float m_scale = 1.0f;
    unsigned m_count = 0;
    QString m_name;
};

TV_DEFINE_CLASS(KvcTestOuter, Object)

// A class that keeps every key it does not know in a side table, as metadata-backed models do.
class KvcTestOpen : public Object {
    TV_OBJECT(KvcTestOpen)
public:
    static Ref<KvcTestOpen> make() { return Ref<KvcTestOpen>::adopt(new KvcTestOpen); }
    Ref<Object> valueForUndefinedKey(const QString& key)
    {
        askedKeys.push_back(key.toStdString());
        return m_extra->objectForKey(key);
    }
    void setValueForUndefinedKey(Object* value, const QString& key) { m_extra->setObject(Ref<Object>::retain(value), key); }
    std::vector<std::string> askedKeys;

protected:
    KvcTestOpen() = default;
    ~KvcTestOpen() override = default;

private:
    Ref<MutableDictionary> m_extra = MutableDictionary::make();
};

TV_DEFINE_CLASS(KvcTestOpen, Object)

[[maybe_unused]] const bool kvcTestProperties = [] {
    KeyValueCoding::addProperty<KvcTestInner>("b", &KvcTestInner::b, &KvcTestInner::setB);
    KeyValueCoding::addProperty<KvcTestInner>("bonus", &KvcTestInner::bonus, &KvcTestInner::setBonus);
    setKeyPathsForValuesAffectingKey(KvcTestInner::staticClass(), "b", {"bonus"});
    KeyValueCoding::addProperty<KvcTestOuter>("a", &KvcTestOuter::a, &KvcTestOuter::setA);
    KeyValueCoding::addGetter<KvcTestOuter>("isVisible", &KvcTestOuter::isVisible);
    KeyValueCoding::addSetter<KvcTestOuter>("visible", &KvcTestOuter::setVisible);
    KeyValueCoding::addProperty<KvcTestOuter>("scale", &KvcTestOuter::scale, &KvcTestOuter::setScale);
    KeyValueCoding::addProperty<KvcTestOuter>("count", &KvcTestOuter::count, &KvcTestOuter::setCount);
    KeyValueCoding::addProperty<KvcTestOuter>("name", &KvcTestOuter::name, &KvcTestOuter::setName);
    KeyValueCoding::addUndefinedKeySteps<KvcTestOpen>(&KvcTestOpen::valueForUndefinedKey, &KvcTestOpen::setValueForUndefinedKey);
    return true;
}();

int kvcInt(const Ref<Object>& value)
{
    auto number = objectCast<Number>(value);
    return number ? number->intValue() : -999;
}

struct KvoTestNotice {
    QString keyPath;
    Ref<Object> oldValue;
    Ref<Object> newValue;
    bool prior = false;
};

class KvoTestRecorder : public KeyValueObserver {
public:
    std::vector<KvoTestNotice> notices;
    std::function<void()> onNotice;

    void observeValueForKeyPath(const QString& keyPath, Object*, const Dictionary& change, void*) override
    {
        notices.push_back({keyPath, change.objectForKey(KeyValueChangeKey::Old), change.objectForKey(KeyValueChangeKey::New),
                           change.containsKey(KeyValueChangeKey::NotificationIsPrior)});
        if (onNotice)
            onNotice();
    }
};

constexpr unsigned kvoOldAndNew = KeyValueObservingOption::Old | KeyValueObservingOption::New;

TEST(KeyValueCodingTest, TypedPropertiesBoxAndUnbox)
{
    Ref<KvcTestOuter> outer = KvcTestOuter::make();
    setValueForKey(outer.get(), Number::fromBool(true), "visible");
    setValueForKey(outer.get(), Number::fromDouble(2.5), "scale");
    setValueForKey(outer.get(), String::make("7"), "count");
    setValueForKey(outer.get(), String::make("Home"), "name");
    EXPECT_TRUE(outer->isVisible());
    EXPECT_EQ(outer->scale(), 2.5f);
    EXPECT_EQ(outer->count(), 7u);
    EXPECT_EQ(outer->name(), "Home");

    // "visible" is read through its "isVisible" getter.
    auto visible = objectCast<Number>(valueForKey(outer.get(), "visible"));
    ASSERT_TRUE(visible);
    EXPECT_TRUE(visible->isBool());
    EXPECT_EQ(objectCast<Number>(valueForKey(outer.get(), "scale"))->type(), Number::Type::Float);
    EXPECT_EQ(objectCast<String>(valueForKey(outer.get(), "name"))->string(), "Home");

    setValueForKey(outer.get(), nullptr, "name");
    EXPECT_TRUE(outer->name().isNull());
    EXPECT_FALSE(valueForKey(outer.get(), "name"));
    EXPECT_FALSE(valueForKey(nullptr, "name"));
}

TEST(KeyValueCodingTest, RefusesValuesASetterCannotTake)
{
    Ref<KvcTestOuter> outer = KvcTestOuter::make();
    struct Case {
        const char* key;
        Ref<Object> value;
    };
    const Case cases[] = {
        {"count", nullptr},                 // nil for a scalar
        {"count", Array::make()},           // neither number nor string
        {"name", Number::fromInt(3)},       // a number for a string
        {"a", String::make("not an inner")}, // the wrong object class
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        try {
            setValueForKey(outer.get(), c.value, c.key);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.name(), ExceptionName::InvalidArgument);
        }
    }
    EXPECT_EQ(outer->count(), 0u);
    EXPECT_FALSE(outer->a());
}

TEST(KeyValueCodingTest, UnknownKeyReachesTheUndefinedKeyStep)
{
    Ref<KvcTestOpen> open = KvcTestOpen::make();
    setValueForKey(open.get(), String::make("/Sites/home"), "RZMetaSiteLocalPath");
    EXPECT_EQ(objectCast<String>(valueForKey(open.get(), "RZMetaSiteLocalPath"))->string(), "/Sites/home");
    EXPECT_EQ(open->askedKeys, std::vector<std::string>{"RZMetaSiteLocalPath"});

    Ref<KvcTestOuter> outer = KvcTestOuter::make();
    try {
        valueForKey(outer.get(), "colour");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "NSUnknownKeyException");
        EXPECT_TRUE(e.reason().contains("valueForUndefinedKey:"));
        EXPECT_TRUE(e.reason().endsWith("not key value coding-compliant for the key colour."));
    }
    EXPECT_THROW(setValueForKey(outer.get(), Number::fromInt(1), "colour"), Exception);
}

TEST(KeyValueCodingTest, KeyPathsDictionariesAndArrays)
{
    Ref<KvcTestOuter> outer = KvcTestOuter::make();
    EXPECT_FALSE(valueForKeyPath(outer.get(), "a.b"));
    setValueForKeyPath(outer.get(), Number::fromInt(5), "a.b"); // nil on the way: nothing happens
    outer->setA(KvcTestInner::make(4));
    EXPECT_EQ(kvcInt(valueForKeyPath(outer.get(), "a.b")), 4);
    setValueForKeyPath(outer.get(), Number::fromInt(9), "a.b");
    EXPECT_EQ(outer->a()->b(), 9);

    Ref<MutableDictionary> dictionary = MutableDictionary::make({{"outer", outer}});
    EXPECT_EQ(kvcInt(valueForKeyPath(dictionary.get(), "outer.a.b")), 9);
    setValueForKey(dictionary.get(), Number::fromInt(1), "one");
    EXPECT_EQ(kvcInt(dictionary->objectForKey("one")), 1);
    setValueForKey(dictionary.get(), nullptr, "one");
    EXPECT_FALSE(dictionary->containsKey("one"));

    Ref<Array> inners = Array::make({KvcTestInner::make(1), KvcTestInner::make(2)});
    auto values = objectCast<Array>(valueForKey(inners.get(), "b"));
    ASSERT_TRUE(values);
    ASSERT_EQ(values->count(), 2u);
    EXPECT_EQ(kvcInt(values->objectAtIndex(1)), 2);
    setValueForKey(inners.get(), Number::fromInt(6), "b");
    EXPECT_EQ(inners->objectAtIndexAs<KvcTestInner>(0)->b(), 6);
    EXPECT_EQ(inners->objectAtIndexAs<KvcTestInner>(1)->b(), 6);
}

TEST(KeyValueObservingTest, KeyPathObserverHearsInnerChangesReplacementsAndDependents)
{
    Ref<KvcTestOuter> outer = KvcTestOuter::make();
    Ref<KvcTestInner> first = KvcTestInner::make(1);
    outer->setA(first);
    KvoTestRecorder recorder;
    addObserver(outer.get(), &recorder, "a.b", kvoOldAndNew);

    setValueForKey(first.get(), Number::fromInt(2), "b");
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].keyPath, "a.b");
    EXPECT_EQ(kvcInt(recorder.notices[0].oldValue), 1);
    EXPECT_EQ(kvcInt(recorder.notices[0].newValue), 2);

    // "b" depends on "bonus".
    setValueForKey(first.get(), Number::fromInt(10), "bonus");
    ASSERT_EQ(recorder.notices.size(), 2u);
    EXPECT_EQ(kvcInt(recorder.notices[1].oldValue), 2);
    EXPECT_EQ(kvcInt(recorder.notices[1].newValue), 12);

    // Replacing the inner object moves the watch to the new one.
    Ref<KvcTestInner> second = KvcTestInner::make(30);
    setValueForKey(outer.get(), second, "a");
    ASSERT_EQ(recorder.notices.size(), 3u);
    EXPECT_EQ(kvcInt(recorder.notices[2].oldValue), 12);
    EXPECT_EQ(kvcInt(recorder.notices[2].newValue), 30);
    setValueForKey(first.get(), Number::fromInt(50), "b");
    EXPECT_EQ(recorder.notices.size(), 3u);
    setValueForKey(second.get(), Number::fromInt(31), "b");
    ASSERT_EQ(recorder.notices.size(), 4u);
    EXPECT_EQ(kvcInt(recorder.notices[3].newValue), 31);

    // Without an inner object the value is nil, given as Null.
    setValueForKey(outer.get(), nullptr, "a");
    ASSERT_EQ(recorder.notices.size(), 5u);
    EXPECT_EQ(recorder.notices[4].newValue.get(), Null::null());

    removeObserver(outer.get(), &recorder, "a.b");
    EXPECT_FALSE(hasKeyValueObservers(outer.get()));
    setValueForKey(outer.get(), first, "a");
    EXPECT_EQ(recorder.notices.size(), 5u);
}

TEST(KeyValueObservingTest, NestedAnnouncementsGiveOneNotice)
{
    Ref<KvcTestInner> inner = KvcTestInner::make(1);
    KvoTestRecorder recorder;
    addObserver(inner.get(), &recorder, "b", kvoOldAndNew);
    changeValueForKey(inner.get(), "b", [&] { setValueForKey(inner.get(), Number::fromInt(4), "b"); });
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(kvcInt(recorder.notices[0].oldValue), 1);
    EXPECT_EQ(kvcInt(recorder.notices[0].newValue), 4);
    removeObserver(inner.get(), &recorder, "b");
}

TEST(KeyValueObservingTest, InitialAndPriorNotices)
{
    Ref<KvcTestInner> inner = KvcTestInner::make(3);
    KvoTestRecorder recorder;
    addObserver(inner.get(), &recorder, "b", kvoOldAndNew | KeyValueObservingOption::Initial | KeyValueObservingOption::Prior);
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(kvcInt(recorder.notices[0].newValue), 3);
    EXPECT_FALSE(recorder.notices[0].oldValue);

    setValueForKey(inner.get(), Number::fromInt(8), "b");
    ASSERT_EQ(recorder.notices.size(), 3u);
    EXPECT_TRUE(recorder.notices[1].prior);
    EXPECT_EQ(kvcInt(recorder.notices[1].oldValue), 3);
    EXPECT_FALSE(recorder.notices[1].newValue);
    EXPECT_FALSE(recorder.notices[2].prior);
    EXPECT_EQ(kvcInt(recorder.notices[2].newValue), 8);
    removeObserver(inner.get(), &recorder, "b");
}

TEST(KeyValueObservingTest, ObserverRemovingItselfWhileHearingIsSafe)
{
    Ref<KvcTestOuter> outer = KvcTestOuter::make();
    outer->setA(KvcTestInner::make(1));
    KvoTestRecorder leaving;
    KvoTestRecorder staying;
    addObserver(outer.get(), &leaving, "a.b", kvoOldAndNew);
    addObserver(outer.get(), &staying, "a.b", kvoOldAndNew);
    leaving.onNotice = [&] { removeObserver(outer.get(), &leaving, "a.b"); };

    setValueForKey(outer.get(), KvcTestInner::make(2), "a");
    EXPECT_EQ(leaving.notices.size(), 1u);
    EXPECT_EQ(staying.notices.size(), 1u);
    setValueForKey(outer->a().get(), Number::fromInt(3), "b");
    EXPECT_EQ(leaving.notices.size(), 1u);
    EXPECT_EQ(staying.notices.size(), 2u);

    removeObserver(outer.get(), &staying, "a.b");
    try {
        removeObserver(outer.get(), &staying, "a.b");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), ExceptionName::Range);
    }
}

TEST(KeyValueObservingTest, DependencyCycleEndsAndStillNotifies)
{
    // "b" and "bonus" of this subclass depend on each other, which a class should not say but may.
    setKeyPathsForValuesAffectingKey(KvcTestCyclic::staticClass(), "bonus", {"b"});
    Ref<KvcTestInner> inner = KvcTestCyclic::make();
    KvoTestRecorder recorder;
    addObserver(inner.get(), &recorder, "b", kvoOldAndNew);
    setValueForKey(inner.get(), Number::fromInt(3), "bonus");
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(kvcInt(recorder.notices[0].newValue), 3);
    removeObserver(inner.get(), &recorder, "b");
}

} // namespace

#include "QPClassAdditions.h"
#include "QPEnumerationMap.h"
#include "QPMutableArrayAdditions.h"
#include "QPNoCopyDictionary.h"
#include "QPPair.h"
#include "QPRectWrapper.h"

#include "MutableString.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

Ref<Object> text(const char* value)
{
    return String::make(QString::fromUtf8(value));
}

TEST(QPPairTest, PointerMembersComeBackAsThePointers)
{
    int a = 0;
    int b = 0;
    const Ref<QPPair> pair = QPPair::pairWithFirstPointer(&a, text("x"));
    EXPECT_EQ(pair->firstPointer(), &a);
    EXPECT_TRUE(pair->firstIsPointer());
    EXPECT_TRUE(pair->first().isNull());
    EXPECT_EQ(pair->second()->description(), QStringLiteral("x"));
    EXPECT_TRUE(pair->isEqual(QPPair::pairWithFirstPointer(&a, text("x")).get()));
    EXPECT_FALSE(pair->isEqual(QPPair::pairWithFirstPointer(&b, text("x")).get()));
    const Ref<QPPair> both = QPPair::pairWithFirstPointerAndSecondPointer(&a, &b);
    EXPECT_EQ(both->secondPointer(), &b);
    EXPECT_TRUE(both->isEqual(QPPair::pairWithFirstPointerAndSecondPointer(&a, &b).get()));
    EXPECT_EQ(QPPair::pairWithFirstAndSecondPointer(text("y"), &b)->secondPointer(), &b);
}

TEST(QPPairTest, EqualityHashAndDescription)
{
    const Ref<QPPair> one = QPPair::pairWithFirst(text("a"), text("b"));
    const Ref<QPPair> two = QPPair::pairWithFirst(text("a"), text("b"));
    EXPECT_TRUE(one->isEqual(two.get()));
    EXPECT_EQ(one->hash(), two->hash());
    EXPECT_FALSE(one->isEqual(QPPair::pairWithFirst(text("b"), text("a")).get()));
    EXPECT_FALSE(one->isEqual(text("a").get()));
    EXPECT_EQ(one->description(), QStringLiteral("(a,b)"));

    const Ref<QPPair> half = QPPair::pairWithFirst(text("a"), nullptr);
    EXPECT_FALSE(half->isEqual(half.get()));
    EXPECT_FALSE(half->isEqual(QPPair::pairWithFirst(text("a"), nullptr).get()));
    EXPECT_EQ(half->hash(), text("a")->hash());
}

TEST(QPNoCopyDictionaryTest, KeepsTheKeyItselfAndFindsItByValue)
{
    const Ref<QPNoCopyDictionary> map = QPNoCopyDictionary::create();
    const Ref<MutableString> key = MutableString::make(QStringLiteral("k"));
    map->setObject(text("v"), Ref<Object>(key));
    map->setObject(text("w"), text("second"));
    EXPECT_EQ(map->objectForKey(QStringLiteral("k"))->description(), QStringLiteral("v"));
    EXPECT_EQ(map->allKeys()->objectAtIndex(0).get(), key.get());

    const Ref<QPMapKeyEnumerator> keys = map->keyEnumerator();
    EXPECT_EQ(keys->nextObject().get(), key.get());
    EXPECT_EQ(keys->nextObject()->description(), QStringLiteral("second"));
    EXPECT_TRUE(keys->nextObject().isNull());
    map->removeObjectForKey(QStringLiteral("k"));
    EXPECT_EQ(map->count(), 1u);
}

TEST(QPEnumerationMapTest, ValuesAndStringsBothWays)
{
    const QPEnumerationStruct records[] = {{1, QStringLiteral("left")}, {0, QStringLiteral("none")}};
    const Ref<QPEnumerationMap> folded = QPEnumerationMap::create(records, 2);
    EXPECT_EQ(folded->valueForString(QStringLiteral("Left")), 1);
    EXPECT_EQ(folded->valueForString(QStringLiteral("LEFT")), 1);
    EXPECT_EQ(folded->valueForString(QStringLiteral("none")), 0);
    EXPECT_EQ(folded->stringForValue(0), QStringLiteral("none"));
    EXPECT_EQ(folded->valueForString(QStringLiteral("right")), -130883970);
    EXPECT_TRUE(folded->stringForValue(7).isNull());

    const Ref<QPEnumerationMap> exact = QPEnumerationMap::create(records, 2, true);
    EXPECT_EQ(exact->valueForString(QStringLiteral("left")), 1);
    EXPECT_EQ(exact->valueForString(QStringLiteral("Left")), QPEnumerationMap::NotFound);
}

TEST(QPRectWrapperTest, RectangleHelpers)
{
    const Ref<QPRectWrapper> wrapper = QPRectWrapper::createWithRect(QPMakeRect(1, 2, 3.5f, 4));
    EXPECT_EQ(wrapper->rect().size.width, 3.5f);
    EXPECT_EQ(wrapper->description(), QStringLiteral("(1.000000,2.000000,3.500000,4.000000)"));
    const Point centre = QPRectCenter(10, 20, 5, -4);
    EXPECT_EQ(centre.x, 12.5f);
    EXPECT_EQ(centre.y, 18.0f);
}

TEST(QPMutableArrayAdditionsTest, StackAtTheEnd)
{
    const Ref<MutableArray> stack = MutableArray::make();
    EXPECT_TRUE(pop(*stack).isNull());
    EXPECT_EQ(stack->count(), 0u);
    EXPECT_TRUE(top(*stack).isNull());
    push(*stack, text("a"));
    push(*stack, text("b"));
    EXPECT_EQ(top(*stack)->description(), QStringLiteral("b"));
    EXPECT_EQ(pop(*stack)->description(), QStringLiteral("b"));
    EXPECT_EQ(stack->count(), 1u);
}

} // namespace

// Class records are looked up by name, so these stay outside the anonymous namespace.
class QPBaseShape : public Object {
    TV_OBJECT(QPBaseShape)

protected:
    ~QPBaseShape() override = default;
};
TV_DEFINE_CLASS(QPBaseShape, Object)
class QPPlainShape : public QPBaseShape {
    TV_OBJECT(QPPlainShape)

protected:
    ~QPPlainShape() override = default;
};
TV_DEFINE_CLASS(QPPlainShape, QPBaseShape)
class QPOwnShape : public QPBaseShape {
    TV_OBJECT(QPOwnShape)

protected:
    ~QPOwnShape() override = default;
};
TV_DEFINE_CLASS(QPOwnShape, QPBaseShape)

namespace {

TEST(QPClassAdditionsTest, OverridesOnlyWhatTheClassDefinesItself)
{
    const Selector draw("qpTestDraw");
    const auto nothing = [](Object&, const Arguments&) -> Ref<Object> { return nullptr; };
    QPBaseShape::staticClass().addMethod(draw, nothing);
    QPOwnShape::staticClass().addMethod(draw, nothing);
    EXPECT_FALSE(overridesClassMethod(QPPlainShape::staticClass(), draw));
    EXPECT_TRUE(overridesClassMethod(QPOwnShape::staticClass(), draw));
    EXPECT_TRUE(overridesClassMethod(QPBaseShape::staticClass(), draw));
    EXPECT_FALSE(overridesClassMethod(QPPlainShape::staticClass(), Selector("qpTestUndefined")));
}

} // namespace

#include "KRUMutablePair.h"
#include "KRUPair.h"
#include "KRUPairNonRetainedSecond.h"

#include "Archiver.h"
#include "Array.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "MutableString.h"
#include "String.h"
#include "Unarchiver.h"

#include <gtest/gtest.h>

namespace {

/// Counts its live instances, to see copies made and released.
class Tally : public Object {
    TV_OBJECT(Tally)
public:
    static Ref<Tally> make() { return Ref<Tally>::adopt(new Tally); }
    static int live;
    Ref<Object> copy() const override { return make(); }

protected:
    Tally() { ++live; }
    ~Tally() override { --live; }
};
int Tally::live = 0;
TV_DEFINE_CLASS(Tally, Object)

} // namespace

TEST(KRUPairTest, EqualByElementsAcrossKinds)
{
    const Ref<KRUPair> pair = KRUPair::make(str("a"), str("b"));
    const Ref<KRUPair> twin = KRUPair::make(str("a"), str("b"));
    EXPECT_TRUE(pair->isEqual(twin.get()));
    EXPECT_EQ(pair->hash(), twin->hash());
    EXPECT_TRUE(pair->isEqual(KRUMutablePair::make(str("a"), str("b")).get()));
    const Ref<String> b = str("b");
    EXPECT_TRUE(pair->isEqual(KRUPairNonRetainedSecond::make(str("a"), b.get()).get()));
    EXPECT_FALSE(pair->isEqual(KRUPair::make(str("a"), str("c")).get()));
    EXPECT_FALSE(pair->isEqual(str("a").get()));
    EXPECT_FALSE(pair->isEqual(nullptr));

    // A nil element makes a pair equal to itself only.
    const Ref<KRUPair> halfNil = KRUPair::make(nullptr, str("b"));
    EXPECT_TRUE(halfNil->isEqual(halfNil.get()));
    EXPECT_FALSE(halfNil->isEqual(KRUPair::make(nullptr, str("b")).get()));
    EXPECT_FALSE(KRUPair::make()->isEqual(KRUPair::make().get()));
    EXPECT_FALSE(pair->isEqual(KRUPair::make(str("a"), nullptr).get()));
}

TEST(KRUPairTest, HashAndDescription)
{
    const Ref<String> same = str("x");
    EXPECT_EQ(KRUPair::make(same, same)->hash(), 0u);
    EXPECT_EQ(KRUPair::make(str("a"), nullptr)->hash(), str("a")->hash());
    EXPECT_EQ(KRUPair::make(str("a"), str("b"))->description(), QStringLiteral("a, b"));
    EXPECT_EQ(KRUPair::make()->description(), QStringLiteral("(null), (null)"));
}

TEST(KRUPairTest, WorksAsSetMemberAndDictionaryKey)
{
    Ref<MutableSet> set = MutableSet::make({KRUPair::make(str("a"), str("b"))});
    set->addObject(KRUPair::make(str("a"), str("b")));
    EXPECT_EQ(set->count(), 1u);
    Ref<MutableDictionary> dictionary = MutableDictionary::make();
    dictionary->setObject(str("v"), KRUPair::make(str("a"), str("b")));
    EXPECT_EQ(dictionary->objectForKey(KRUPair::make(str("a"), str("b")).get())->description(), QStringLiteral("v"));
}

TEST(KRUPairTest, CopiesKeepTheClassAndCopyTheElements)
{
    const Ref<MutableString> first = MutableString::make(QStringLiteral("f"));
    const Ref<MutableString> second = MutableString::make(QStringLiteral("s"));
    struct Row {
        const char* name;
        Ref<KRUPair> pair;
        const Class* copyClass;
    };
    const Row rows[] = {
        {"pair", KRUPair::make(first, second), &KRUPair::staticClass()},
        {"mutable pair", KRUMutablePair::make(first, second), &KRUMutablePair::staticClass()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Ref<KRUPair> copy = objectCast<KRUPair>(row.pair->copy());
        const Ref<KRUPair> mutableCopy = objectCast<KRUPair>(row.pair->mutableCopy());
        ASSERT_TRUE(copy && mutableCopy);
        EXPECT_EQ(&copy->objectClass(), row.copyClass);
        EXPECT_EQ(&mutableCopy->objectClass(), &KRUMutablePair::staticClass());
        for (const Ref<KRUPair>& made : {copy, mutableCopy}) {
            EXPECT_NE(made->first().get(), first.get()) << "a mutable element is copied";
            EXPECT_NE(made->second().get(), second.get());
            EXPECT_TRUE(made->isEqual(row.pair.get()));
        }
    }
    // Immutable elements copy as themselves.
    const Ref<String> text = str("t");
    EXPECT_EQ(objectCast<KRUPair>(KRUPair::make(text, nullptr)->copy())->first().get(), text.get());
    EXPECT_EQ(objectCast<KRUPair>(KRUPair::make(text, nullptr)->copy())->second(), nullptr);
}

TEST(KRUPairTest, CopiesOwnTheirElements)
{
    Tally::live = 0;
    {
        const Ref<KRUPair> pair = KRUPair::make(Tally::make(), Tally::make());
        EXPECT_EQ(Tally::live, 2);
        Ref<Object> copy = pair->copy();
        Ref<Object> mutableCopy = pair->mutableCopy();
        EXPECT_EQ(Tally::live, 6);
        EXPECT_EQ(objectCast<KRUPair>(copy)->first()->refCount(), 2) << "the copy's own count and this Ref";
        copy.reset();
        mutableCopy.reset();
        EXPECT_EQ(Tally::live, 2);
    }
    EXPECT_EQ(Tally::live, 0);
}

TEST(KRUPairTest, MutablePairSetsElements)
{
    const Ref<String> a = str("a");
    Ref<KRUMutablePair> pair = KRUMutablePair::make(a, nullptr);
    const int before = a->refCount();
    pair->setFirst(a);
    EXPECT_EQ(a->refCount(), before) << "setting the stored element keeps its count";
    pair->setSecond(a);
    EXPECT_EQ(a->refCount(), before + 1);
    pair->setFirst(str("b"));
    EXPECT_EQ(a->refCount(), before);
    EXPECT_EQ(pair->description(), QStringLiteral("b, a"));
    pair.reset();
    EXPECT_EQ(a->refCount(), before - 1);
}

TEST(KRUPairTest, NonRetainedSecondIsNeverRetainedOrReleased)
{
    Tally::live = 0;
    const Ref<Tally> second = Tally::make();
    const Ref<String> first = str("f");
    const int before = second->refCount();
    const int firstBefore = first->refCount();
    {
        const Ref<KRUPairNonRetainedSecond> pair = KRUPairNonRetainedSecond::make(first, second.get());
        EXPECT_EQ(second->refCount(), before);
        EXPECT_EQ(first->refCount(), firstBefore + 1);
        EXPECT_EQ(pair->second().get(), second.get());
    }
    EXPECT_EQ(second->refCount(), before);
    EXPECT_EQ(first->refCount(), firstBefore);
    EXPECT_EQ(Tally::live, 1);
}

TEST(KRUPairTest, CopyOfNonRetainedSecondKeepsAValidSecond)
{
    Tally::live = 0;
    const Ref<Tally> second = Tally::make();
    const int before = second->refCount();
    const Ref<KRUPairNonRetainedSecond> pair = KRUPairNonRetainedSecond::make(Tally::make(), second.get());
    {
        const Ref<KRUPair> copy = objectCast<KRUPair>(pair->copy());
        ASSERT_TRUE(copy);
        EXPECT_EQ(&copy->objectClass(), &KRUPairNonRetainedSecond::staticClass());
        // The copy's second is alive and the very object the original refers to; no count was
        // taken on it and none will be given back.
        EXPECT_EQ(copy->second().get(), second.get());
        EXPECT_EQ(second->refCount(), before);
        EXPECT_EQ(Tally::live, 3) << "the original's two and the copy of the first";
        EXPECT_NE(copy->first().get(), pair->first().get());
    }
    EXPECT_EQ(second->refCount(), before);
    EXPECT_EQ(Tally::live, 2);

    // The mutable copy owns copies of both elements.
    const Ref<KRUPair> mutableCopy = objectCast<KRUPair>(pair->mutableCopy());
    EXPECT_EQ(&mutableCopy->objectClass(), &KRUMutablePair::staticClass());
    EXPECT_NE(mutableCopy->second().get(), second.get());
    EXPECT_EQ(Tally::live, 4);
    EXPECT_EQ(second->refCount(), before);
}

TEST(KRUPairTest, WithPairTakesTheSameObjects)
{
    const Ref<String> a = str("a");
    const Ref<String> b = str("b");
    const Ref<KRUPair> source = KRUPair::make(a, b);
    const Ref<KRUPair> madeFrom[] = {KRUPair::withPair(*source), KRUMutablePair::withPair(*source),
                                     KRUPairNonRetainedSecond::withPair(*source)};
    for (const Ref<KRUPair>& pair : madeFrom) {
        EXPECT_EQ(pair->first().get(), a.get());
        EXPECT_EQ(pair->second().get(), b.get());
    }
    EXPECT_EQ(&madeFrom[2]->objectClass(), &KRUPairNonRetainedSecond::staticClass());
}

TEST(KRUPairTest, CodesFirstThenSecondWithTheSequentialCoder)
{
    const Ref<String> shared = str("s");
    const Ref<KRUPair> pairs[] = {KRUPair::make(str("a"), shared), KRUMutablePair::make(shared, nullptr)};
    for (const Ref<KRUPair>& pair : pairs) {
        SCOPED_TRACE(pair->className().toStdString());
        const Ref<KRUPair> read = objectCast<KRUPair>(Unarchiver::unarchiveObjectWithData(
            Archiver::archivedDataWithRootObject(pair.get())));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->className(), pair->className());
        EXPECT_TRUE(objectsEqual(read->first().get(), pair->first().get()));
        EXPECT_TRUE(objectsEqual(read->second().get(), pair->second().get()));
    }

    // The two elements are two objects in sequence: a pair of the same object twice reads back so.
    const Ref<KRUPair> twice = objectCast<KRUPair>(Unarchiver::unarchiveObjectWithData(
        Archiver::archivedDataWithRootObject(KRUPair::make(shared, shared).get())));
    EXPECT_EQ(twice->first().get(), twice->second().get());

    // A pair that does not own its second reads back as one that does, so the second lives.
    Ref<String> second = str("kept");
    const QByteArray archive =
        Archiver::archivedDataWithRootObject(KRUPairNonRetainedSecond::make(str("f"), second.get()).get());
    second.reset();
    const Ref<KRUPair> owning = objectCast<KRUPair>(Unarchiver::unarchiveObjectWithData(archive));
    ASSERT_TRUE(owning);
    EXPECT_EQ(&owning->objectClass(), &KRUPair::staticClass());
    ASSERT_TRUE(owning->second());
    EXPECT_EQ(owning->second()->refCount(), 2) << "the pair's own count and this Ref";
    EXPECT_EQ(owning->second()->description(), QStringLiteral("kept"));
}

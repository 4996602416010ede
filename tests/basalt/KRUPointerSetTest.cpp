#include "KRUMutablePointerSet.h"
#include "KRUMutableRetainedPointerSet.h"
#include "KRUPointerSet.h"
#include "KRURetainedPointerSet.h"

#include "Array.h"
#include "Exception.h"
#include "MutableString.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

// Two distinct strings with equal contents.
struct Twins {
    Ref<String> a = String::make(QStringLiteral("same"));
    Ref<String> b = String::make(QStringLiteral("same"));
};

QString nilReason(const std::function<void()>& make)
{
    try {
        make();
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::InvalidArgument);
        return exception.reason();
    }
    ADD_FAILURE() << "no exception";
    return {};
}

} // namespace

TEST(KRUPointerSetTest, KeepsEqualButDistinctObjectsApart)
{
    Twins twins;
    ASSERT_TRUE(twins.a->isEqual(twins.b.get()));
    const Ref<String> third = String::make(QStringLiteral("same"));

    const std::vector<Ref<Set>> sets = {
        KRUPointerSet::make({twins.a, twins.b}),
        KRUMutablePointerSet::make({twins.a, twins.b}),
        KRURetainedPointerSet::make({twins.a, twins.b}),
        KRUMutableRetainedPointerSet::make({twins.a, twins.b}),
        KRUPointerSet::fromArray(*Array::make({twins.a, twins.b, twins.a})),
        KRUMutablePointerSet::withSet(*KRUPointerSet::make({twins.a, twins.b})),
    };
    for (std::size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sets[i]->count(), 2u);
        EXPECT_TRUE(sets[i]->containsObject(twins.a.get()));
        EXPECT_TRUE(sets[i]->containsObject(twins.b.get()));
        EXPECT_FALSE(sets[i]->containsObject(third.get())) << "an equal stranger is no member";
        EXPECT_EQ(sets[i]->member(third.get()), nullptr);
    }
}

TEST(KRUPointerSetTest, MutableSetAddsAndRemovesByIdentity)
{
    Twins twins;
    Ref<KRUMutablePointerSet> set = KRUMutablePointerSet::make();
    set->addObject(twins.a);
    set->addObject(twins.b);
    set->addObject(twins.a);
    EXPECT_EQ(set->count(), 2u);
    set->removeObject(String::make(QStringLiteral("same")).get());
    EXPECT_EQ(set->count(), 2u) << "removing an equal stranger removes nothing";
    set->removeObject(twins.a.get());
    EXPECT_EQ(set->count(), 1u);
    EXPECT_EQ(set->anyObject().get(), twins.b.get());
}

TEST(KRUPointerSetTest, RetainsOnlyWhereTheKindSaysSo)
{
    const Ref<String> member = String::make(QStringLiteral("m"));
    const int before = member->refCount();
    {
        Ref<KRUMutablePointerSet> weak = KRUMutablePointerSet::make({member});
        Ref<KRUPointerSet> weakImmutable = KRUPointerSet::make({member});
        EXPECT_EQ(member->refCount(), before);
        weak->removeObject(member.get());
        EXPECT_EQ(member->refCount(), before);
    }
    EXPECT_EQ(member->refCount(), before);
    {
        Ref<KRUMutableRetainedPointerSet> strong = KRUMutableRetainedPointerSet::make({member});
        Ref<KRURetainedPointerSet> strongImmutable = KRURetainedPointerSet::make({member});
        EXPECT_EQ(member->refCount(), before + 2);
        strong->removeObject(member.get());
        EXPECT_EQ(member->refCount(), before + 1);
    }
    EXPECT_EQ(member->refCount(), before);
}

TEST(KRUPointerSetTest, AnswersThePlatformSetClass)
{
    const Ref<KRUMutablePointerSet> mutableSet = KRUMutablePointerSet::withCapacity(100);
    EXPECT_EQ(&mutableSet->objectClass(), &MutableSet::staticClass());
    EXPECT_TRUE(mutableSet->isKindOfClass(MutableSet::staticClass()));
    EXPECT_TRUE(mutableSet->isKindOfClass(Set::staticClass()));
    EXPECT_EQ(&KRUMutableRetainedPointerSet::staticClass(), &MutableSet::staticClass());
    EXPECT_EQ(&KRUPointerSet::make()->objectClass(), &Set::staticClass());
    EXPECT_EQ(&KRURetainedPointerSet::staticClass(), &Set::staticClass());
}

TEST(KRUPointerSetTest, EveryCapacityGivesAnEmptyIdentitySet)
{
    Twins twins;
    for (unsigned capacity : {0u, 3u, 100u}) {
        SCOPED_TRACE(capacity);
        Ref<KRUMutablePointerSet> set = KRUMutablePointerSet::withCapacity(capacity);
        EXPECT_TRUE(set->isEmpty());
        set->addObject(twins.a);
        set->addObject(twins.b);
        EXPECT_EQ(set->count(), 2u);
    }
}

TEST(KRUPointerSetTest, CopiesKeepIdentity)
{
    Twins twins;
    const Ref<KRUMutablePointerSet> source = KRUMutablePointerSet::make({twins.a, twins.b});
    const Ref<Object> copies[] = {source->copy(), source->mutableCopy(), KRUPointerSet::make({twins.a, twins.b})->mutableCopy(),
                                  KRUMutableRetainedPointerSet::make({twins.a, twins.b})->copy()};
    for (const Ref<Object>& copy : copies) {
        const Ref<Set> set = objectCast<Set>(copy);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->count(), 2u);
        EXPECT_NE(set.get(), source.get());
    }
    EXPECT_EQ(&copies[0]->objectClass(), &Set::staticClass());
    EXPECT_EQ(&copies[1]->objectClass(), &MutableSet::staticClass());
    EXPECT_EQ(&copies[2]->objectClass(), &MutableSet::staticClass());

    // A mutable copy is independent of its source.
    objectCast<MutableSet>(copies[1])->removeObject(twins.a.get());
    EXPECT_EQ(source->count(), 2u);
    // A retained copy keeps its members alive on its own.
    const int before = twins.a->refCount();
    const Ref<Object> retainedCopy = KRURetainedPointerSet::make({twins.a})->mutableCopy();
    EXPECT_EQ(twins.a->refCount(), before + 1);
}

TEST(KRUPointerSetTest, NilObjectRaisesAndMakesNoSet)
{
    const Ref<String> a = String::make(QStringLiteral("a"));
    Object* objects[] = {a.get(), nullptr};
    EXPECT_EQ(nilReason([&] { (void)KRUPointerSet::withObjects(objects, 2); }),
              QStringLiteral("*** -[KRUPointerSet initWithObjects:count:]: attempt to insert nil"));
    EXPECT_EQ(nilReason([&] { (void)KRUMutablePointerSet::withObjects(objects, 2); }),
              QStringLiteral("*** -[KRUMutablePointerSet initWithObjects:count:]: attempt to insert nil"));
    EXPECT_EQ(nilReason([&] { (void)KRUMutableRetainedPointerSet::make({a, nullptr}); }),
              QStringLiteral("*** -[KRUMutableRetainedPointerSet initWithObjects:count:]: attempt to insert nil"));
    // The retaining sets took no count on the objects before the nil.
    const int before = a->refCount();
    nilReason([&] { (void)KRURetainedPointerSet::withObjects(objects, 2); });
    EXPECT_EQ(a->refCount(), before);
}

TEST(KRUPointerSetTest, MutableMemberStaysTheSameObject)
{
    const Ref<MutableString> text = MutableString::make(QStringLiteral("before"));
    Ref<KRUMutablePointerSet> set = KRUMutablePointerSet::make({text});
    text->setString(QStringLiteral("after"));
    EXPECT_TRUE(set->containsObject(text.get())) << "a member whose hash changes is still found by address";
}

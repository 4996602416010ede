#include "KRUCountedPointerSet.h"
#include "KRUCountedRetainedPointerSet.h"

#include "Exception.h"
#include "String.h"

#include <gtest/gtest.h>

TEST(KRUCountedPointerSetTest, CountsByIdentity)
{
    const Ref<String> a = String::make(QStringLiteral("same"));
    const Ref<String> b = String::make(QStringLiteral("same"));
    const Ref<CountedSet> sets[] = {KRUCountedPointerSet::make(), KRUCountedRetainedPointerSet::withCapacity(10)};
    for (const Ref<CountedSet>& set : sets) {
        SCOPED_TRACE(set->className().toStdString());
        set->addObject(a);
        set->addObject(a);
        set->addObject(b);
        EXPECT_EQ(set->count(), 2u);
        EXPECT_EQ(set->countForObject(a.get()), 2u);
        EXPECT_EQ(set->countForObject(b.get()), 1u);
        EXPECT_EQ(set->countForObject(String::make(QStringLiteral("same")).get()), 0u);
        set->removeObject(a.get());
        EXPECT_EQ(set->countForObject(a.get()), 1u);
        set->removeObject(a.get());
        EXPECT_FALSE(set->containsObject(a.get()));
        EXPECT_TRUE(set->containsObject(b.get()));
    }
}

TEST(KRUCountedPointerSetTest, RetainsOnlyInTheRetainedKind)
{
    const Ref<String> a = String::make(QStringLiteral("a"));
    const int before = a->refCount();
    Ref<KRUCountedPointerSet> weak = KRUCountedPointerSet::make();
    weak->addObject(a);
    weak->addObject(a);
    EXPECT_EQ(a->refCount(), before);
    Ref<KRUCountedRetainedPointerSet> strong = KRUCountedRetainedPointerSet::make();
    strong->addObject(a);
    strong->addObject(a);
    EXPECT_EQ(a->refCount(), before + 1);
    strong->removeObject(a.get());
    EXPECT_EQ(a->refCount(), before + 1);
    strong->removeObject(a.get());
    EXPECT_EQ(a->refCount(), before);
}

TEST(KRUCountedPointerSetTest, CopiesKeepClassMembersAndCounts)
{
    const Ref<String> a = String::make(QStringLiteral("same"));
    const Ref<String> b = String::make(QStringLiteral("same"));
    Ref<KRUCountedPointerSet> weak = KRUCountedPointerSet::make();
    Ref<KRUCountedRetainedPointerSet> strong = KRUCountedRetainedPointerSet::make();
    for (const Ref<CountedSet>& set : {Ref<CountedSet>(weak), Ref<CountedSet>(strong)}) {
        set->addObject(a);
        set->addObject(a);
        set->addObject(b);
    }
    const Ref<Object> copies[] = {weak->copy(), weak->mutableCopy(), strong->copy(), strong->mutableCopy()};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Ref<CountedSet> copy = objectCast<CountedSet>(copies[i]);
        ASSERT_TRUE(copy);
        EXPECT_EQ(&copy->objectClass(),
                  i < 2 ? &KRUCountedPointerSet::staticClass() : &KRUCountedRetainedPointerSet::staticClass());
        EXPECT_EQ(copy->count(), 2u);
        EXPECT_EQ(copy->countForObject(a.get()), 2u);
        copy->removeObject(a.get());
    }
    EXPECT_EQ(weak->countForObject(a.get()), 2u) << "copies are independent";
}

TEST(KRUCountedPointerSetTest, CapacityAboveTheLimitRaises)
{
    EXPECT_TRUE(KRUCountedPointerSet::withCapacity(0x0FFFFFFF)->isEmpty());
    for (const auto& make : {std::function<void()>([] { (void)KRUCountedPointerSet::withCapacity(0x10000000); }),
                             std::function<void()>([] { (void)KRUCountedRetainedPointerSet::withCapacity(0xFFFFFFFF); })}) {
        try {
            make();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.name(), ExceptionName::InvalidArgument);
            EXPECT_TRUE(exception.reason() == QStringLiteral("invalid capacity: 268435456")
                        || exception.reason() == QStringLiteral("invalid capacity: 4294967295"))
                << exception.reason().toStdString();
        }
    }
}

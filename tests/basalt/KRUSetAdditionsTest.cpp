#include "KRUMutablePointerSet.h"
#include "KRUMutableSetAdditions.h"
#include "KRUSetAdditions.h"

#include "CollectionTestObjects.h"

#include "Array.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

using collectiontest::describe;
using collectiontest::Mute;

TEST(KRUSetAdditionsTest, AddingAndRemovingOneMember)
{
    const Ref<Set> ab = Set::make({str("a"), str("b")});
    EXPECT_EQ(kruSetByAddingObject(*ab, str("a")).get(), ab.get());
    const Ref<Set> abc = kruSetByAddingObject(*ab, str("c"));
    EXPECT_EQ(abc->count(), 3u);
    EXPECT_FALSE(objectCast<MutableSet>(abc));

    EXPECT_EQ(setByRemovingObject(*ab, str("z").get()).get(), ab.get());
    EXPECT_EQ(describe(setByRemovingObject(*ab, str("a").get()).get()), QStringList{QStringLiteral("b")});
    EXPECT_EQ(setByRemovingObject(*Set::make({str("a")}), str("a").get()), nullptr);

    // The results are ordinary sets, whatever the receiver is.
    const Ref<String> twin = str("a");
    const Ref<Array> members = Array::make({str("a"), str("b")}); // the set does not keep them alive
    const Ref<KRUMutablePointerSet> identity = KRUMutablePointerSet::fromArray(*members);
    const Ref<Set> added = kruSetByAddingObject(*identity, twin);
    EXPECT_EQ(added->count(), 2u) << "the twin is new to the identity set but merges in an ordinary one";
    EXPECT_TRUE(added->containsObject(str("a").get()));
}

TEST(KRUSetAdditionsTest, ContentsCompareByEquality)
{
    const Ref<Array> members = Array::make({str("a"), str("a"), str("b")});
    const Ref<KRUMutablePointerSet> twins = KRUMutablePointerSet::fromArray(*members);
    ASSERT_EQ(twins->count(), 3u);
    EXPECT_TRUE(isEqualToContentsOfSet(*twins, *Set::make({str("a"), str("b")})));
    EXPECT_TRUE(isEqualToContentsOfSet(*Set::make({str("b"), str("a")}), *twins));
    EXPECT_FALSE(isEqualToContentsOfSet(*twins, *Set::make({str("a")})));
    EXPECT_FALSE(twins->isEqualToSet(*Set::make({str("a"), str("b")}))) << "where plain set equality differs";
}

TEST(KRUSetAdditionsTest, ArrayWithoutObjectsInSetIsNilWhenEmpty)
{
    const Ref<Set> abc = Set::make({str("a"), str("b"), str("c")});
    EXPECT_EQ(arrayWithoutObjectsInSet(*abc, abc.get()), nullptr);
    EXPECT_EQ(arrayWithoutObjectsInSet(*Set::make(), nullptr), nullptr);
    EXPECT_EQ(describe(arrayWithoutObjectsInSet(*abc, Set::make({str("b")}).get()).get()),
              (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(describe(arrayWithoutObjectsInSet(*abc, nullptr).get()).size(), 3);
}

TEST(KRUSetAdditionsTest, MembersPerformSelectors)
{
    const Ref<collectiontest::Responder> a = collectiontest::Responder::make(QStringLiteral("a"));
    const Ref<collectiontest::Responder> b = collectiontest::Responder::make(QStringLiteral("b"));
    const Ref<Set> set = Set::make({a, b});
    EXPECT_TRUE(areObjectsKindOfClass(*set, collectiontest::Responder::staticClass()));
    EXPECT_FALSE(areObjectsKindOfClass(*Set::make({a, str("x")}), collectiontest::Responder::staticClass()));

    makeObjectsPerformSelectorWithBool(*set, Selector("setVisible:"), true);
    EXPECT_TRUE(a->visible && b->visible);
    makeObjectsPerformSelectorWithInt(*set, Selector("record:"), -7);
    makeObjectsPerformSelectorWithDouble(*set, Selector("record:"), 2.5);
    makeObjectsPerformSelectorWithObjectWithObject(*set, Selector("record:with:"), str("p").get(), str("q").get());
    EXPECT_EQ(b->calls, (QStringList{QStringLiteral("-7"), QStringLiteral("2.5"), QStringLiteral("p+q")}));

    const Ref<Set> withMute = Set::make({a, Mute::make()});
    makeObjectsPerformSelectorIfImplemented(*withMute, Selector("record:"), str("r").get());
    makeObjectsPerformSelectorIfImplemented(*withMute, Selector("record:"));
    EXPECT_EQ(a->calls.mid(3), (QStringList{QStringLiteral("r"), QStringLiteral("nil")}));

    const Ref<Set> names = Set::make({a, b, collectiontest::Responder::make(QString()), collectiontest::Responder::make(QStringLiteral("a"))});
    const Ref<MutableSet> answers = setByMakingObjectsPerformSelector(*names, Selector("nameOrNil"));
    EXPECT_EQ(answers->count(), 2u);
    EXPECT_TRUE(answers->containsObject(str("b").get()));
}

TEST(KRUSetAdditionsTest, SmartAddStoresNullForNil)
{
    Ref<MutableSet> set = MutableSet::make();
    smartAddObject(*set, nullptr);
    smartAddObject(*set, str("a"));
    EXPECT_EQ(set->count(), 2u);
    EXPECT_TRUE(set->containsObject(Null::null()));
}

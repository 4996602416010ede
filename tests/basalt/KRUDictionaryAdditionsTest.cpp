#include "KRUDictionaryAdditions.h"
#include "KRUMutablePointerSet.h"

#include "CollectionTestObjects.h"

#include "Exception.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include <gtest/gtest.h>

using collectiontest::Mute;

TEST(KRUDictionaryAdditionsTest, BoolValueForKey)
{
    const Ref<Dictionary> dictionary = Dictionary::make({
        {"one", Number::fromInt(1)},
        {"zero", Number::fromDouble(0.0)},
        {"yes", str("YES")},
        {"no", str("no")},
        {"shown", collectiontest::Responder::make(QStringLiteral("r"), true)},
        {"mute", Mute::make()},
    });
    struct Row {
        const char* key;
        bool value;
    };
    const Row rows[] = {{"one", true},   {"zero", false}, {"yes", true}, {"no", false},
                        {"shown", true}, {"mute", false}, {"absent", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(boolValueForKey(*dictionary, QString::fromUtf8(row.key)), row.value);
    }
}

TEST(KRUDictionaryAdditionsTest, SubsetsByKeys)
{
    const Ref<Dictionary> dictionary = Dictionary::make({{"a", Number::fromInt(1)}, {"b", Number::fromInt(2)},
                                                         {"c", Number::fromInt(3)}});
    const Ref<Set> keys = Set::make({str("a"), str("c"), str("stranger")});
    const Ref<MutableDictionary> with = dictionarySubsetWithKeysInSet(*dictionary, keys.get());
    EXPECT_EQ(with->count(), 2u);
    EXPECT_EQ(with->objectForKey(QStringLiteral("c"))->description(), QStringLiteral("3"));
    const Ref<MutableDictionary> without = dictionarySubsetWithoutKeysInSet(*dictionary, keys.get());
    EXPECT_EQ(without->count(), 1u);
    EXPECT_TRUE(without->containsKey(QStringLiteral("b")));
    EXPECT_TRUE(dictionarySubsetWithKeysInSet(*dictionary, nullptr)->isEmpty());
    EXPECT_EQ(dictionarySubsetWithoutKeysInSet(*dictionary, nullptr)->count(), 3u);
    // The set decides what it contains: an identity set knows none of the dictionary's own keys.
    const Ref<String> stranger = str("a");
    EXPECT_TRUE(dictionarySubsetWithKeysInSet(*dictionary, KRUMutablePointerSet::make({stranger}).get())->isEmpty());
}

TEST(KRUDictionaryAdditionsTest, ValuesPerformSelectors)
{
    const Ref<collectiontest::Responder> a = collectiontest::Responder::make(QStringLiteral("a"));
    const Ref<collectiontest::Responder> b = collectiontest::Responder::make(QStringLiteral("b"));
    const Ref<Dictionary> dictionary = Dictionary::make({{"x", a}, {"y", b}});
    makeObjectsPerformSelector(*dictionary, Selector("record:"));
    makeObjectsPerformSelectorWithObject(*dictionary, Selector("record:"), str("1").get());
    makeObjectsPerformSelectorWithObjectWithObject(*dictionary, Selector("record:with:"), str("2").get(), str("3").get());
    EXPECT_EQ(a->calls, (QStringList{QStringLiteral("nil"), QStringLiteral("1"), QStringLiteral("2+3")}));
    EXPECT_EQ(b->calls.size(), 3);

    const Ref<Dictionary> withMute = Dictionary::make({{"x", a}, {"m", Mute::make()}});
    makeObjectsPerformSelectorIfImplemented(*withMute, Selector("setVisible:"));
    EXPECT_THROW(makeObjectsPerformSelector(*withMute, Selector("record:")), Exception);
}

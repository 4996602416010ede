#include "KRUMapKeyEnumerator.h"
#include "KRUNoCopyDictionary.h"
#include "KRUPointerKeyDictionary.h"
#include "KRURetainedPointerKeyDictionary.h"

#include "Array.h"
#include "Format.h"
#include "MutableString.h"
#include "Number.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

/// A key whose hash can be changed while it is stored.
class ChangingKey : public Object {
    TV_OBJECT(ChangingKey)
public:
    static Ref<ChangingKey> make() { return Ref<ChangingKey>::adopt(new ChangingKey); }
    std::size_t hash() const override { return m_hash; }
    bool isEqual(const Object* other) const override { return dynamic_cast<const ChangingKey*>(other) != nullptr; }
    std::size_t m_hash = 1;
protected:
    ~ChangingKey() override = default;
};
TV_DEFINE_CLASS(ChangingKey, Object)

} // namespace

TEST(KRUPointerKeyDictionaryTest, EqualButDistinctKeysAreOneOrTwoKeys)
{
    const Ref<String> a = String::make(QStringLiteral("k"));
    const Ref<String> b = String::make(QStringLiteral("k"));
    struct Row {
        const char* name;
        Ref<MutableDictionary> dictionary;
        std::size_t keys;
    };
    const Row rows[] = {
        {"no-copy", KRUNoCopyDictionary::make(), 1},
        {"pointer-key", KRUPointerKeyDictionary::make(), 2},
        {"retained pointer-key", KRURetainedPointerKeyDictionary::make(), 2},
        {"pointer-key with capacity", KRUPointerKeyDictionary::withCapacity(50), 2},
        {"retained with capacity", KRURetainedPointerKeyDictionary::withCapacity(50), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.dictionary->setObject(Number::fromInt(1), a);
        row.dictionary->setObject(Number::fromInt(2), b);
        EXPECT_EQ(row.dictionary->count(), row.keys);
        EXPECT_EQ(row.dictionary->objectForKey(b.get())->description(), QStringLiteral("2"));
        if (row.keys == 2) {
            EXPECT_EQ(row.dictionary->objectForKey(a.get())->description(), QStringLiteral("1"));
            EXPECT_EQ(row.dictionary->objectForKey(String::make(QStringLiteral("k")).get()), nullptr);
        }
        row.dictionary->removeObjectForKey(a.get());
        EXPECT_EQ(row.dictionary->count(), row.keys - 1);
    }
}

TEST(KRUPointerKeyDictionaryTest, NoCopyDictionaryKeepsTheVeryKeyAndRetainsIt)
{
    const Ref<MutableString> key = MutableString::make(QStringLiteral("key"));
    const int before = key->refCount();
    Ref<KRUNoCopyDictionary> dictionary = KRUNoCopyDictionary::withCapacity(4);
    dictionary->setObject(str("value"), key);
    EXPECT_EQ(key->refCount(), before + 1);
    Ref<KRUMapKeyEnumerator> keys = dictionary->keyEnumerator();
    EXPECT_EQ(keys->nextObject().get(), key.get());
    EXPECT_EQ(keys->nextObject(), nullptr);
    EXPECT_EQ(keys->nextObject(), nullptr) << "an exhausted enumerator stays exhausted";
    dictionary->removeObjectForKey(key.get());
    EXPECT_EQ(key->refCount(), before);
}

TEST(KRUPointerKeyDictionaryTest, PointerKeysAreNotRetainedButValuesAre)
{
    const Ref<String> key = String::make(QStringLiteral("key"));
    const Ref<String> value = String::make(QStringLiteral("value"));
    const int keyCount = key->refCount();
    const int valueCount = value->refCount();
    {
        Ref<KRUPointerKeyDictionary> dictionary = KRUPointerKeyDictionary::make();
        dictionary->setObject(value, key);
        EXPECT_EQ(key->refCount(), keyCount);
        EXPECT_EQ(value->refCount(), valueCount + 1);
        dictionary->removeObjectForKey(key.get());
        EXPECT_EQ(key->refCount(), keyCount);
        EXPECT_EQ(value->refCount(), valueCount);
        dictionary->setObject(value, key);
    }
    EXPECT_EQ(key->refCount(), keyCount) << "the dictionary's end does not release its keys";
    EXPECT_EQ(value->refCount(), valueCount);

    Ref<KRURetainedPointerKeyDictionary> retained = KRURetainedPointerKeyDictionary::make();
    retained->setObject(value, key);
    EXPECT_EQ(key->refCount(), keyCount + 1);
    retained.reset();
    EXPECT_EQ(key->refCount(), keyCount);
}

TEST(KRUPointerKeyDictionaryTest, RetainedKeysAreLookedUpByTheirOwnHash)
{
    const Ref<ChangingKey> key = ChangingKey::make();
    Ref<KRURetainedPointerKeyDictionary> dictionary = KRURetainedPointerKeyDictionary::make();
    dictionary->setObject(str("v"), key);
    EXPECT_TRUE(dictionary->objectForKey(key.get()));
    EXPECT_FALSE(dictionary->objectForKey(ChangingKey::make().get())) << "an equal key is another key";
    key->m_hash = 987654321;
    EXPECT_FALSE(dictionary->objectForKey(key.get()));

    // The pointer-key dictionary hashes by address, so a change of hash does not matter.
    Ref<KRUPointerKeyDictionary> byAddress = KRUPointerKeyDictionary::make();
    byAddress->setObject(str("v"), key);
    key->m_hash = 5;
    EXPECT_TRUE(byAddress->objectForKey(key.get()));
}

TEST(KRUPointerKeyDictionaryTest, CopyIsMutableAndKeepsTheKeyBehaviour)
{
    const Ref<String> a = String::make(QStringLiteral("k"));
    const Ref<String> b = String::make(QStringLiteral("k"));
    Ref<KRURetainedPointerKeyDictionary> source = KRURetainedPointerKeyDictionary::make();
    source->setObject(Number::fromInt(1), a);
    source->setObject(Number::fromInt(2), b);
    const int before = a->refCount();

    const Ref<KRUPointerKeyDictionary> copy = objectCast<KRUPointerKeyDictionary>(source->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(&copy->objectClass(), &KRUPointerKeyDictionary::staticClass());
    EXPECT_EQ(copy->count(), 2u);
    EXPECT_EQ(a->refCount(), before + 1) << "a copy of a retained-key dictionary retains its keys";
    copy->setObject(Number::fromInt(3), a);
    EXPECT_EQ(source->objectForKey(a.get())->description(), QStringLiteral("1"));
    EXPECT_EQ(copy->objectForKey(a.get())->description(), QStringLiteral("3"));

    // The platform dictionary takes the entries over.
    Ref<MutableDictionary> plain = MutableDictionary::make();
    Ref<KRUPointerKeyDictionary> single = KRUPointerKeyDictionary::make();
    single->setObject(Number::fromInt(7), a);
    plain->addEntriesFromDictionary(*single);
    EXPECT_EQ(plain->objectForKey(QStringLiteral("k"))->description(), QStringLiteral("7"));
}

TEST(KRUPointerKeyDictionaryTest, DebugDescriptionAndPointerMap)
{
    const Ref<String> a = String::make(QStringLiteral("a"));
    const Ref<String> b = String::make(QStringLiteral("b"));
    Ref<KRUPointerKeyDictionary> dictionary = KRUPointerKeyDictionary::make();
    dictionary->setObject(str("one"), a);
    dictionary->setObject(str("two"), b);
    const QString expected = formatted("<(KRUPointerKeyDictionary*) %p>{\n\t%p = one\n\t%p = two\n}",
                                       static_cast<const void*>(dictionary.get()), static_cast<const void*>(a.get()),
                                       static_cast<const void*>(b.get()));
    EXPECT_EQ(dictionary->debugDescription(), expected);

    testsupport::CapturedLog log;
    dictionary->printPointerMap();
    const QString hex = QString::number(quintptr(dictionary.get()), 16);
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("===== map of %1 ======").arg(hex));
    EXPECT_EQ(messages[1], QStringLiteral("%1 ==> %2")
                               .arg(QString::number(quintptr(a.get()), 16),
                                    QString::number(quintptr(dictionary->objectForKey(a.get()).get()), 16)));
}

TEST(KRUPointerKeyDictionaryTest, KeyEnumeratorWalksInTableOrder)
{
    const Ref<Array> keys = Array::make({str("x"), str("y"), str("z")});
    Ref<KRUPointerKeyDictionary> dictionary = KRUPointerKeyDictionary::make();
    for (const Ref<Object>& key : *keys)
        dictionary->setObject(str("v"), key);
    Ref<KRUMapKeyEnumerator> enumerator = dictionary->keyEnumerator();
    EXPECT_EQ(enumerator->nextObject().get(), keys->objectAtIndex(0).get());
    const Ref<Array> rest = enumerator->allObjects();
    ASSERT_EQ(rest->count(), 2u);
    EXPECT_EQ(rest->objectAtIndex(1).get(), keys->objectAtIndex(2).get());
    EXPECT_EQ(enumerator->nextObject(), nullptr);
}

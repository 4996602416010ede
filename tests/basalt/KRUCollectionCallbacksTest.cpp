#include "KRUCollectionCallbacks.h"

#include "MutableSet.h"
#include "String.h"

#include <gtest/gtest.h>

TEST(KRUCollectionCallbacksTest, PointerHashDropsTheLowFourBits)
{
    EXPECT_EQ(KRUContainerObjectPointerHash(reinterpret_cast<const void*>(4096)), 256u);
    EXPECT_EQ(KRUContainerObjectPointerHash(reinterpret_cast<const void*>(4100)), 256u);
    EXPECT_EQ(KRUContainerObjectPointerHash(reinterpret_cast<const void*>(4112)), 257u);
}

TEST(KRUCollectionCallbacksTest, RetainAndReleaseBalance)
{
    const Ref<String> value = String::make(QStringLiteral("v"));
    const int before = value->refCount();
    EXPECT_EQ(KRUContainerRetain(nullptr, value.get()), value.get());
    EXPECT_EQ(value->refCount(), before + 1);
    KRUContainerRelease(nullptr, value.get());
    EXPECT_EQ(value->refCount(), before);
    p_obj_retain(nullptr, value.get());
    EXPECT_EQ(value->refCount(), before + 1);
    p_obj_release(nullptr, value.get());
    EXPECT_EQ(value->refCount(), before);
}

TEST(KRUCollectionCallbacksTest, RecordsConfigureTablesAsNamed)
{
    const Ref<String> a = String::make(QStringLiteral("k"));
    const Ref<String> b = String::make(QStringLiteral("k"));
    struct Row {
        const char* name;
        const KeyBehaviour& record;
        std::size_t keys;
        int retainsPerKey;
    };
    const Row rows[] = {
        {"KRUSetObjectPointerCallbacks", KRUSetObjectPointerCallbacks, 2, 1},
        {"p_ns_key_callbacks", p_ns_key_callbacks, 2, 0},
        {"p_uid_key_callbacks", p_uid_key_callbacks, 2, 1},
        {"p_string_key_callbacks", p_string_key_callbacks, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = a->refCount();
        detail::ObjectTable<Ref<Object>> table(row.record);
        table.insert(a.get(), str("1"));
        table.insert(b.get(), str("2"));
        EXPECT_EQ(table.size(), row.keys);
        EXPECT_EQ(a->refCount(), before + row.retainsPerKey);
        EXPECT_EQ(table.find(a.get())->key, a.get()) << "keys are never copied";
    }
    EXPECT_TRUE(p_pointer_equal(nullptr, a.get(), a.get()));
    EXPECT_FALSE(p_pointer_equal(nullptr, a.get(), b.get()));
    EXPECT_TRUE(p_string_key_equal(nullptr, a.get(), b.get()));
    EXPECT_FALSE(p_string_key_equal(nullptr, nullptr, b.get()));
    EXPECT_EQ(p_obj_hash(nullptr, a.get()), a->hash());
    EXPECT_EQ(p_string_key_hash(nullptr, b.get()), a->hash());
}

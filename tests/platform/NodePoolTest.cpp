#include "NodePool.h"

#include "MutableDictionary.h"
#include "String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// A size no table node or object takes, so that no other test's blocks are on this pool's lists:
// what comes back after the ended thread's frees depends only on this test.
using Pool = detail::NodePool<208>;

// Blocks are handed out whole and apart from each other, stay intact while held, and a block
// freed on another thread, one that has ended since, serves again.
TEST(NodePoolTest, BlocksAreDistinctAndServeAgainAfterAnotherThreadFreedThem)
{
    constexpr int count = 300; // several chunks
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < count; ++i) {
        auto* block = static_cast<unsigned char*>(Pool::allocate());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        std::memset(block, i & 0xFF, 208);
        blocks.push_back(block);
    }
    std::set<unsigned char*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        for (int byte = 0; byte < 208; ++byte)
            ASSERT_EQ(blocks[i][byte], (unsigned char)(i & 0xFF)) << "block " << i << " was overwritten";
    }

    std::thread([&] {
        for (unsigned char* block : blocks)
            Pool::deallocate(block);
    }).join();
#if !TOLVANE_NODE_POOL_ENABLED
    return; // sanitizer builds hand every block back to the allocator, which reuses as it likes
#endif

    // This thread may still hold blocks of its own (from earlier runs of this test too); past
    // those, the ended thread's come back. Every block handed out meanwhile is distinct.
    std::vector<unsigned char*> again;
    std::set<unsigned char*> seen;
    std::size_t found = 0;
    while (found < distinct.size() && again.size() < 20 * std::size_t(count)) {
        auto* block = static_cast<unsigned char*>(Pool::allocate());
        ASSERT_TRUE(seen.insert(block).second) << "a block was handed out twice";
        again.push_back(block);
        found += distinct.count(block);
    }
    EXPECT_EQ(found, distinct.size()) << "a block the ended thread freed did not serve again";
    for (unsigned char* block : again)
        Pool::deallocate(block);
}

// Dictionaries made on one thread and released on others keep their entries to the end.
TEST(NodePoolTest, DictionariesMadeAndReleasedOnDifferentThreads)
{
    std::vector<Ref<MutableDictionary>> dictionaries;
    for (int i = 0; i < 50; ++i) {
        Ref<MutableDictionary> dictionary = MutableDictionary::make();
        for (int key = 0; key < 20; ++key)
            dictionary->setObject(str(QString::number(i * 100 + key)), QString::number(key));
        dictionaries.push_back(dictionary);
    }
    std::vector<std::thread> threads;
    for (int part = 0; part < 5; ++part) {
        threads.emplace_back([&, part] {
            for (int i = part * 10; i < part * 10 + 10; ++i) {
                Ref<MutableDictionary> dictionary = MutableDictionary::make();
                dictionary->setObject(str(QStringLiteral("x")), QStringLiteral("y"));
                dictionaries[std::size_t(i)]->removeObjectForKey(QString::number(19));
                dictionaries[std::size_t(i)].reset();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const Ref<MutableDictionary> after = MutableDictionary::make();
    for (int key = 0; key < 20; ++key)
        after->setObject(str(QString::number(key)), QString::number(key));
    ASSERT_EQ(after->count(), 20u);
    for (int key = 0; key < 20; ++key)
        EXPECT_EQ(after->stringForKey(QString::number(key)), QString::number(key));
}

} // namespace

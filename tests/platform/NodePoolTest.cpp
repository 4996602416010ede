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

using Pool = detail::NodePool<48>;

// Blocks are handed out whole and apart from each other, stay intact while held, and a block
// freed on another thread, one that has ended since, serves again.
TEST(NodePoolTest, BlocksAreDistinctAndServeAgainAfterAnotherThreadFreedThem)
{
    constexpr int count = 300; // several chunks
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < count; ++i) {
        auto* block = static_cast<unsigned char*>(Pool::allocate());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        std::memset(block, i & 0xFF, 48);
        blocks.push_back(block);
    }
    std::set<unsigned char*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        for (int byte = 0; byte < 48; ++byte)
            ASSERT_EQ(blocks[i][byte], (unsigned char)(i & 0xFF)) << "block " << i << " was overwritten";
    }

    std::thread([&] {
        for (unsigned char* block : blocks)
            Pool::deallocate(block);
    }).join();

    // This thread may still hold blocks of its own; past those, the ended thread's come back.
    std::set<unsigned char*> again;
    for (int i = 0; i < count + 100; ++i)
        again.insert(static_cast<unsigned char*>(Pool::allocate()));
    EXPECT_EQ(again.size(), std::size_t(count + 100));
    for (unsigned char* block : distinct)
        EXPECT_TRUE(again.count(block)) << "a block the ended thread freed did not serve again";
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

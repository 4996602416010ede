#include "SpellChecker.h"

#include <QSet>

#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(SpellCheckerTest, DocumentTagsAreNeverZeroAndNeverRepeatedAcrossThreads)
{
    constexpr int threadCount = 4;
    constexpr int tagsPerThread = 2000;
    std::mutex lock;
    QSet<int> tags;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            std::vector<int> mine;
            for (int i = 0; i < tagsPerThread; ++i)
                mine.push_back(SpellChecker::uniqueSpellDocumentTag());
            const std::lock_guard<std::mutex> guard(lock);
            for (int tag : mine)
                tags.insert(tag);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(tags.size(), threadCount * tagsPerThread);
    EXPECT_FALSE(tags.contains(0));
}

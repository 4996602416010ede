#include "CofferTestSupport.h"

#include "KRAObjectTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace coffertest;

namespace {

TEST(KRAObjectSetTest, ObjectsStayFoundWhileTheSetGrowsAndOthersLeave)
{
    constexpr int count = 2000;
    std::vector<Ref<TestItem>> items;
    KRAObjectSet set;
    EXPECT_FALSE(set.contains(nullptr));
    EXPECT_FALSE(set.insert(nullptr));
    for (int i = 0; i < count; ++i) {
        items.push_back(TestItem::make());
        const int before = items.back()->refCount();
        EXPECT_TRUE(set.insert(items.back().get()));
        EXPECT_GT(items.back()->refCount(), before);
        EXPECT_FALSE(set.insert(items.back().get())); // a second time changes nothing
    }
    EXPECT_EQ(set.size(), std::size_t(count));

    // A copy is a set of its own.
    const KRAObjectSet saved = set;
    std::vector<bool> left(count, false);
    for (int step = 0; step < count; ++step) {
        const int i = int((std::int64_t(step) * 1237) % count);
        if (i % 3 != 0)
            continue;
        const int before = items[i]->refCount();
        EXPECT_TRUE(set.erase(items[i].get()));
        EXPECT_LT(items[i]->refCount(), before);
        EXPECT_FALSE(set.erase(items[i].get()));
        left[i] = true;
    }
    std::size_t visited = 0;
    set.forEach([&](const Ref<Object>&) { ++visited; });
    EXPECT_EQ(visited, set.size());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(set.contains(items[i].get()), !left[i]);
        EXPECT_TRUE(saved.contains(items[i].get()));
    }
    EXPECT_TRUE(set.insert(items[0].get()));
    EXPECT_TRUE(set.contains(items[0].get()));
}

} // namespace

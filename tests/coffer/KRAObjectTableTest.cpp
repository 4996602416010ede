#include "CofferTestSupport.h"

#include "KRAObjectTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace coffertest;

namespace {

// Removals move later entries of a run back into the hole; a value left behind, or one that did
// not travel with its object, would hand one object another's record.
TEST(KRAObjectTableTest, ValuesTravelWithTheirObjectsThroughGrowthAndRemovals)
{
    constexpr int count = 3000;
    std::vector<Ref<TestItem>> items;
    KRAObjectTable<int> table(4);
    EXPECT_EQ(table.find(nullptr), nullptr);
    EXPECT_FALSE(table.insert(nullptr, 1).second);
    for (int i = 0; i < count; ++i) {
        items.push_back(TestItem::make());
        const auto [value, added] = table.insert(items.back().get(), i);
        ASSERT_TRUE(added);
        EXPECT_EQ(*value, i);
    }
    // A second insertion keeps the first value and answers it.
    const auto [kept, addedAgain] = table.insert(items[7].get(), -1);
    EXPECT_FALSE(addedAgain);
    EXPECT_EQ(*kept, 7);

    std::vector<bool> removed(count, false);
    for (int step = 0; step < count; ++step) {
        const int i = int((std::int64_t(step) * 1237) % count);
        if (i % 2 != 0)
            continue;
        const int before = items[i]->refCount();
        const Ref<Object> taken = table.take(items[i].get());
        EXPECT_EQ(taken.get(), items[i].get());
        EXPECT_EQ(items[i]->refCount(), before); // handed over, not yet released
        EXPECT_FALSE(table.take(items[i].get()));
        removed[i] = true;
    }
    EXPECT_EQ(table.size(), std::size_t(count / 2));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const int* value = table.find(items[i].get());
        if (removed[i]) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, i);
    }
    std::size_t visited = 0;
    table.forEach([&](const Ref<Object>& object, int value) {
        ++visited;
        EXPECT_EQ(object.get(), items[std::size_t(value)].get());
    });
    EXPECT_EQ(visited, table.size());

    // A removed object comes back with the value it is given now.
    EXPECT_TRUE(table.insert(items[0].get(), 42).second);
    EXPECT_EQ(*table.find(items[0].get()), 42);
}

} // namespace

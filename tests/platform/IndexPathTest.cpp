#include "IndexPath.h"

#include "Range.h"

#include <gtest/gtest.h>

namespace {

TEST(IndexPathTest, OrdersIndexByIndexWithPrefixesFirst)
{
    struct Case {
        std::vector<std::uint32_t> a;
        std::vector<std::uint32_t> b;
        int order;
    };
    const Case cases[] = {
        {{1, 2}, {1, 2}, 0},
        {{1}, {1, 0}, -1},
        {{1, 3}, {2}, -1},
        {{2, 0}, {1, 9, 9}, 1},
        {{}, {0}, -1},
    };
    for (const Case& c : cases) {
        Ref<IndexPath> a = IndexPath::make(c.a);
        Ref<IndexPath> b = IndexPath::make(c.b);
        SCOPED_TRACE(a->description().toStdString() + " vs " + b->description().toStdString());
        EXPECT_EQ(a->compare(*b), c.order);
        EXPECT_EQ(b->compare(*a), -c.order);
        EXPECT_EQ(a->isEqual(b.get()), c.order == 0);
        if (c.order == 0) {
            EXPECT_EQ(a->hash(), b->hash());
        }
    }
}

TEST(IndexPathTest, GrowsAndShrinksByCopies)
{
    Ref<IndexPath> path = IndexPath::make({4});
    Ref<IndexPath> longer = path->indexPathByAddingIndex(7);
    EXPECT_EQ(path->length(), 1u);
    EXPECT_EQ(longer->indexes(), (std::vector<std::uint32_t>{4, 7}));
    EXPECT_EQ(longer->indexAtPosition(2), Range::NotFound);
    EXPECT_TRUE(longer->indexPathByRemovingLastIndex()->isEqual(path.get()));
    EXPECT_EQ(IndexPath::make()->indexPathByRemovingLastIndex()->length(), 0u);
}

} // namespace

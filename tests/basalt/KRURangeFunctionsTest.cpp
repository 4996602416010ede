#include "KRURangeFunctions.h"

#include "Array.h"
#include "IndexSet.h"
#include "MutableArray.h"
#include "MutableIndexSet.h"
#include "Value.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t NotFound = Range::NotFound;

std::string text(Range r)
{
    return "{" + std::to_string(r.location) + ", " + std::to_string(r.length) + "}";
}

Ref<MutableArray> rangeArray(const std::vector<Range>& ranges)
{
    Ref<MutableArray> array = MutableArray::make();
    for (Range r : ranges)
        array->addObject(Value::fromRange(r));
    return array;
}

std::vector<Range> rangesOf(const Array& array)
{
    std::vector<Range> result;
    for (const Ref<Object>& object : array)
        result.push_back(objectCast<Value>(object.get())->rangeValue());
    return result;
}

} // namespace

TEST(KRURangeFunctionsTest, IntersectionWithEdge)
{
    const struct {
        Range a, b;
        int edge;
        Range expected;
    } cases[] = {
        {{0, 5}, {5, 3}, 0, {5, 0}},      {{0, 2}, {5, 3}, 0, {NotFound, 0}}, {{0, 2}, {5, 3}, 1, {NotFound, 0}},
        {{0, 2}, {2, 3}, 1, {2, 0}},      {{6, 2}, {2, 4}, 1, {6, 0}},        {{0, 0}, {0, 7}, 0, {0, 0}},
        {{0, 5}, {3, 5}, 0, {3, 2}},      {{0, 5}, {3, 5}, 1, {3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.a) + " " + text(c.b) + " edge " + std::to_string(c.edge));
        EXPECT_EQ(NSIntersectionRangeWithEdge(c.a, c.b, std::int8_t(c.edge)), c.expected);
    }
}

TEST(KRURangeFunctionsTest, IntersectionPinnedStaysInsideA)
{
    const struct {
        Range a, b, expected;
    } cases[] = {
        {{5, 10}, {0, 4}, {5, 0}},  {{5, 10}, {0, 5}, {14, 0}}, {{5, 10}, {20, 3}, {14, 0}},
        {{5, 10}, {8, 20}, {8, 7}}, {{5, 0}, {9, 1}, {5, 0}},   {{5, 10}, {0, 8}, {5, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.a) + " " + text(c.b));
        EXPECT_EQ(NSIntersectionRangePinned(c.a, c.b), c.expected);
    }
}

TEST(KRURangeFunctionsTest, IntersectsInclusiveAndExclusive)
{
    EXPECT_FALSE(NSRangeIntersectsRange({0, 5}, {5, 3}));
    EXPECT_TRUE(NSRangeIntersectsRange({0, 5}, {4, 3}));
    EXPECT_TRUE(NSIntersectsRangeExclusive({3, 5}, {5, 0}));
    EXPECT_FALSE(NSIntersectsRangeExclusive({3, 5}, {8, 2}));
    EXPECT_FALSE(NSIntersectsRangeExclusive({3, 5}, {1, 2}));
}

TEST(KRURangeFunctionsTest, AdjustForReplace)
{
    const struct {
        Range p;
        std::uint32_t newLength;
        Range expected;
    } cases[] = {
        {{2, 3}, 7, {14, 5}}, // before r: shifted
        {{20, 3}, 7, {10, 5}}, // after r: unchanged
        {{12, 2}, 0, {10, 3}}, // inside r: shrinks
        {{8, 4}, 1, {9, 3}},   // over r's start: moves behind the replacement
        {{10, 5}, 2, {10, 2}}, // r itself: covers the replacement
        {{8, 10}, 1, {9, 0}},  // over all of r
        {{12, 6}, 1, {10, 3}}, // from inside r past its end: keeps its start, never wraps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.p) + " by " + std::to_string(c.newLength));
        EXPECT_EQ(NSAdjustRangeForReplace({10, 5}, c.p, {0, c.newLength}), c.expected);
    }
}

TEST(KRURangeFunctionsTest, LocationInRanges)
{
    EXPECT_FALSE(KRULocationInRanges(5, nullptr));
    EXPECT_FALSE(KRULocationInRanges(5, rangeArray({}).get()));
    EXPECT_FALSE(KRULocationInRanges(5, rangeArray({{0, 5}}).get()));
    EXPECT_TRUE(KRULocationInRanges(5, rangeArray({{0, 5}, {5, 1}}).get()));
}

TEST(KRURangeFunctionsTest, CleanupRangesWithMax)
{
    const struct {
        std::vector<Range> before;
        std::vector<Range> after;
    } cases[] = {
        {{{0, 5}, {10, 20}, {40, 5}}, {{0, 5}}},
        {{{0, 5}, {8, 20}}, {{0, 5}, {8, 2}}},
        {{{0, 0}, {3, 2}}, {{3, 2}}},
        {{{20, 5}}, {{10, 0}}},
        {{{2, 20}}, {{2, 8}}},
        {{{0, 4}, {2, 3}, {6, 1}}, {{0, 4}, {6, 1}}}, // overlaps are dropped, not merged
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.size());
        const Ref<MutableArray> array = rangeArray(c.before);
        cleanupRangesWithMaxRange(*array, 10);
        EXPECT_EQ(rangesOf(*array), c.after);
    }
}

TEST(KRURangeFunctionsTest, WrappedCountOfIndexes)
{
    const Ref<MutableIndexSet> set = MutableIndexSet::make();
    for (std::uint32_t index : {1u, 3u, 4u, 9u})
        set->addIndex(index);
    EXPECT_EQ(kruWrappedCountOfIndexesInRange(*set, {3, 7}), 3u);
    EXPECT_EQ(kruWrappedCountOfIndexesInRange(*set, {3, 0}), 0u);
}

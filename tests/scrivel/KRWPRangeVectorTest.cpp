#include "KRWPRangeVector.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Ranges = std::vector<Range>;

KRWPRangeVector vectorOf(const Ranges& ranges)
{
    KRWPRangeVector vector;
    for (const Range& range : ranges)
        vector.addRange(range);
    return vector;
}

std::string show(const Ranges& ranges)
{
    std::string text;
    for (const Range& range : ranges)
        text += "[" + std::to_string(range.location) + ", " + std::to_string(range.end()) + ") ";
    return text;
}

struct EditCase {
    const char* name;
    Ranges start;
    std::function<void(KRWPRangeVector&)> edit;
    Ranges expected;
};

TEST(KRWPRangeVectorTest, EditsFollowTheRules)
{
    const EditCase cases[] = {
        {"add (5, 0) to empty", {}, [](auto& v) { v.addRange({5, 0}); }, {{5, 0}}},
        {"add (5, 0) to non-empty", {{0, 3}}, [](auto& v) { v.addRange({5, 0}); }, {{0, 3}}},
        {"add not-found", {{0, 3}}, [](auto& v) { v.addRange({Range::NotFound, 4}); }, {{0, 3}}},
        {"add [10, 20) between touching ranges", {{0, 10}, {20, 10}}, [](auto& v) { v.addRange({10, 10}); }, {{0, 30}}},
        {"add disjoint in the middle", {{0, 2}, {10, 2}}, [](auto& v) { v.addRange({5, 2}); }, {{0, 2}, {5, 2}, {10, 2}}},
        {"add over several", {{0, 2}, {4, 2}, {8, 2}, {20, 1}}, [](auto& v) { v.addRange({1, 8}); }, {{0, 10}, {20, 1}}},
        {"remove [12, 15) from [10, 20)", {{10, 10}}, [](auto& v) { EXPECT_TRUE(v.removeRange({12, 3})); },
         {{10, 2}, {15, 5}}},
        {"remove the whole range", {{10, 10}}, [](auto& v) { EXPECT_TRUE(v.removeRange({10, 10})); }, {}},
        {"remove outside", {{10, 10}}, [](auto& v) { EXPECT_FALSE(v.removeRange({30, 10})); }, {{10, 10}}},
        {"remove across two", {{0, 5}, {8, 5}}, [](auto& v) { EXPECT_TRUE(v.removeRange({3, 7})); }, {{0, 3}, {10, 3}}},
        {"insertedText at end joins", {{10, 10}}, [](auto& v) { v.insertedTextAtIndex(20, 5); }, {{10, 15}}},
        {"insertedText before moves", {{10, 10}}, [](auto& v) { v.insertedTextAtIndex(3, 5); }, {{15, 10}}},
        {"insertGap at end leaves", {{10, 10}}, [](auto& v) { v.insertGapAtIndex(20, 5); }, {{10, 10}}},
        {"insertGap inside splits", {{10, 10}}, [](auto& v) { v.insertGapAtIndex(15, 5); }, {{10, 5}, {20, 5}}},
        {"insertGap at start moves", {{10, 10}}, [](auto& v) { v.insertGapAtIndex(10, 5); }, {{15, 10}}},
        {"deleted [12, 25)", {{10, 10}, {30, 10}}, [](auto& v) { v.deletedTextAtRange({12, 13}); }, {{10, 2}, {17, 10}}},
        {"deleted joins neighbours", {{0, 5}, {8, 5}}, [](auto& v) { v.deletedTextAtRange({5, 3}); }, {{0, 10}}},
        {"deleted whole member", {{0, 2}, {4, 2}, {9, 1}}, [](auto& v) { v.deletedTextAtRange({3, 4}); },
         {{0, 2}, {5, 1}}},
        {"replaced [3, 4) by two", {{2, 3}}, [](auto& v) { v.replacedTextAtRange({3, 1}, 2); }, {{2, 4}}},
        {"replaced [2, 5) by nothing", {{0, 3}, {4, 1}}, [](auto& v) { v.replacedTextAtRange({2, 3}, 0); },
         {{0, 2}}},
        {"typed at a range's end does not join", {{0, 3}}, [](auto& v) { v.replacedTextAtRange({3, 0}, 2); },
         {{0, 3}}},
        {"typed inside widens", {{0, 3}}, [](auto& v) { v.replacedTextAtRange({1, 0}, 2); }, {{0, 5}}},
        {"remove character inside", {{2, 5}}, [](auto& v) { v.removeCharacterAtIndex(4); }, {{2, 2}, {5, 2}}},
        {"remove the one character", {{2, 1}}, [](auto& v) { v.removeCharacterAtIndex(2); }, {}},
        {"remove first character", {{2, 3}}, [](auto& v) { v.removeCharacterAtIndex(2); }, {{3, 2}}},
        {"intersect with vector", {{0, 10}, {20, 10}},
         [](auto& v) { v.intersectWith(vectorOf({{5, 20}})); }, {{5, 5}, {20, 5}}},
        {"intersect with range", {{0, 10}, {20, 10}}, [](auto& v) { v.intersectWith(Range{8, 4}); }, {{8, 2}}},
        {"diff", {{0, 10}}, [](auto& v) { v.diff(vectorOf({{5, 10}})); }, {{0, 5}, {10, 5}}},
        {"subtract", {{0, 10}}, [](auto& v) { EXPECT_TRUE(v.subtract(vectorOf({{2, 2}, {6, 2}}))); },
         {{0, 2}, {4, 2}, {8, 2}}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        KRWPRangeVector vector = vectorOf(c.start);
        c.edit(vector);
        EXPECT_EQ(show(vector.ranges()), show(c.expected));
    }
}

TEST(KRWPRangeVectorTest, QueriesAnswerAsTheInvariantAllows)
{
    const KRWPRangeVector empty;
    EXPECT_EQ(empty.left(), 0u);
    EXPECT_EQ(empty.right(), 0u);
    EXPECT_EQ(empty.superRange(), (Range{0, 0}));

    const KRWPRangeVector vector = vectorOf({{10, 10}, {30, 5}});
    EXPECT_EQ(vector.superRange(), (Range{10, 25}));
    EXPECT_EQ(vector.characterCount(), 15u);
    EXPECT_EQ(vector.rangeContainingPosition(10, true), Range::notFound());
    EXPECT_EQ(vector.rangeContainingPosition(10, false), (Range{10, 10}));
    EXPECT_EQ(vector.rangeContainingPosition(20, false), Range::notFound());
    EXPECT_TRUE(vector.containsCharacterAtIndex(19));
    EXPECT_FALSE(vector.containsCharacterAtIndex(20));
    EXPECT_TRUE(vector.intersectsRange({5, 6}));
    EXPECT_TRUE(vector.intersectsRange({19, 20}));
    EXPECT_FALSE(vector.intersectsRange({20, 10}));
    EXPECT_FALSE(vector.intersectsRange({0, 10}));
    EXPECT_TRUE(vector.description().contains(QStringLiteral("RangeCount: 2 {[10, 10] [30, 5] }")));
}

} // namespace

#include "KRRBlockAllocator.h"

#include "TestSupport.h"

#include "MutableIndexSet.h"

#include <gtest/gtest.h>

namespace {

struct BlockPlacement {
    unsigned width;
    unsigned height;
    unsigned x;
    unsigned y;
};

} // namespace

TEST(KRRBlockAllocatorTest, PlacesOnShelvesFromTheTop)
{
    Ref<KRRBlockAllocator> allocator = KRRBlockAllocator::create(1024, 1024);
    // The third does not fit beside the first two (300 + 800 > 1024) and opens a row at the first
    // row's lowest edge; the fourth is too tall for the first row, which ends where the second
    // begins, and goes beside the third.
    const BlockPlacement cases[] = {{100, 50, 0, 0}, {200, 80, 100, 0}, {800, 10, 0, 80}, {50, 100, 800, 80}};
    for (const BlockPlacement& c : cases) {
        unsigned x = 99;
        unsigned y = 99;
        ASSERT_TRUE(allocator->allocate(c.width, c.height, &x, &y)) << c.width << " × " << c.height;
        EXPECT_EQ(x, c.x) << c.width << " × " << c.height;
        EXPECT_EQ(y, c.y) << c.width << " × " << c.height;
    }
    ASSERT_EQ(allocator->rowCount(), 2u);
    EXPECT_EQ(allocator->firstRow()->usedBottom, 80u);
    EXPECT_EQ(allocator->firstRow()->next->usedBottom, 180u);
}

TEST(KRRBlockAllocatorTest, ACandidateSkipsPastTheWholeFailedSpan)
{
    Ref<KRRBlockAllocator> allocator = KRRBlockAllocator::create(16, 16);
    unsigned x = 0;
    unsigned y = 0;
    ASSERT_TRUE(allocator->allocate(2, 4, &x, &y)); // columns 0 and 1
    allocator->releaseAllocation(1, 4, 0, 0);        // column 0 free again: {0, 2, 3, …}
    ASSERT_TRUE(allocator->allocate(3, 4, &x, &y));
    EXPECT_EQ(x, 3u) << "column 0 fails, the next try is at 0 + 3, column 2 is never tried";
    EXPECT_EQ(y, 0u);
}

TEST(KRRBlockAllocatorTest, AFullWidthRectangleLeavesNoRoomBesideIt)
{
    Ref<KRRBlockAllocator> allocator = KRRBlockAllocator::create(64, 64);
    unsigned x = 9;
    unsigned y = 9;
    ASSERT_TRUE(allocator->allocate(64, 10, &x, &y));
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(y, 0u);
    ASSERT_TRUE(allocator->allocate(1, 1, &x, &y));
    EXPECT_EQ(y, 10u) << "a new row";
    EXPECT_FALSE(allocator->allocate(64, 60, &x, &y)) << "no room below the last row, and no report";
}

TEST(KRRBlockAllocatorTest, RowsCloseWhenEmptiedButTheFirstStays)
{
    Ref<KRRBlockAllocator> allocator = KRRBlockAllocator::create(100, 100);
    unsigned x = 0;
    unsigned y = 0;
    ASSERT_TRUE(allocator->allocate(60, 10, &x, &y));
    ASSERT_TRUE(allocator->allocate(60, 20, &x, &y));
    ASSERT_EQ(y, 10u);
    ASSERT_TRUE(allocator->allocate(30, 20, &x, &y));
    ASSERT_EQ(x, 60u);
    EXPECT_FALSE(allocator->isEmpty());

    allocator->releaseAllocation(60, 20, 0, 10);
    EXPECT_EQ(allocator->rowCount(), 2u) << "the second row still holds one rectangle";
    allocator->releaseAllocation(30, 20, 60, 10);
    EXPECT_EQ(allocator->rowCount(), 1u);
    EXPECT_FALSE(allocator->isEmpty());
    allocator->releaseAllocation(60, 10, 0, 0);
    EXPECT_TRUE(allocator->isEmpty());
    ASSERT_TRUE(allocator->allocate(5, 5, &x, &y));
    EXPECT_EQ(y, 0u);
    ASSERT_TRUE(allocator->allocate(100, 5, &x, &y));
    EXPECT_EQ(y, 10u) << "a new row opens below the lowest edge the first row ever used, not below 5";
}

TEST(KRRBlockAllocatorTest, MisuseIsReportedAndChangesNothing)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRRBlockAllocator> allocator = KRRBlockAllocator::create(32, 32);
    unsigned x = 0;
    unsigned y = 0;
    EXPECT_FALSE(allocator->allocate(0, 5, &x, &y));
    EXPECT_FALSE(allocator->allocate(33, 5, &x, &y));
    EXPECT_FALSE(allocator->allocate(5, 5, nullptr, &y));
    allocator->releaseAllocation(10, 10, 0, 7);
    allocator->releaseAllocation(0, 10, 0, 0);
    allocator->releaseAllocation(10, 40, 0, 0);
    EXPECT_TRUE(allocator->isEmpty());
    const QString messages = log.messages().join(u'\n');
    for (const char* expected :
         {"trying to allocate a zero-size area", "trying to allocate too big an area",
          "invalid nil value for variable/parameter xPtr", "couldn't release allocation",
          "trying to release a zero-size area", "trying to release too big an area"})
        EXPECT_TRUE(messages.contains(QString::fromLatin1(expected))) << expected;
}

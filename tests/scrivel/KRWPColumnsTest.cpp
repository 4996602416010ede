#include "KRWPColumns.h"

#include <gtest/gtest.h>

TEST(KRWPColumnsTest, OneFullColumnByDefaultAndOnlyConsistentColumnsOtherwise)
{
    Ref<KRWPColumns> single = KRWPColumns::columns();
    EXPECT_EQ(single->columnCount(), 1u);
    EXPECT_TRUE(single->equalWidth());
    EXPECT_EQ(single->widthArray(), std::vector<float>{1.0f});
    EXPECT_TRUE(single->spacingArray().empty());
    EXPECT_TRUE(single->isEqual(KRWPColumns::columns().get()));

    Ref<KRWPColumns> two = KRWPColumns::columnsWithColumnCount(2, false, {0.6f, 0.3f}, {0.1f});
    ASSERT_TRUE(two);
    EXPECT_FALSE(two->isEqual(single.get()));
    EXPECT_EQ(two->description(),
              QStringLiteral("<KRWPColumns: columnCount=2; equalWidth=NO; widthArray=(0.6, 0.3); spacingArray=(0.1)>"));

    const struct {
        const char* what;
        unsigned count;
        std::vector<float> widths;
        std::vector<float> spacings;
    } refused[] = {
        {"no columns", 0, {}, {}},
        {"eleven columns", 11, std::vector<float>(11, 0.05f), std::vector<float>(10, 0.045f)},
        {"a width missing", 2, {0.5f}, {0.1f}},
        {"a gap too many", 2, {0.4f, 0.4f}, {0.1f, 0.1f}},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(KRWPColumns::columnsWithColumnCount(row.count, true, row.widths, row.spacings));
    }
}

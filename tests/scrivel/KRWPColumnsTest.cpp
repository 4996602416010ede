#include "KRWPColumns.h"

#include "ScrivelArchiveSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using scriveltest::ValueDocument;

void expectFractions(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
        EXPECT_NEAR(actual[index], expected[index], 1e-5) << "entry " << index;
}

Ref<KRWPColumns> unequalHalves()
{
    return KRWPColumns::columnsWithColumnCount(2, false, {0.45f, 0.45f}, {0.1f});
}

} // namespace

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

TEST(KRWPColumnsTest, EqualDivisionKeepsGapsWithinThreeQuartersOfTheBody)
{
    Ref<KRWPColumns> three = KRWPColumns::columnsWithColumnCount(3, true);
    ASSERT_TRUE(three);
    expectFractions(three->widthArray(), {0.3f, 0.3f, 0.3f});
    expectFractions(three->spacingArray(), {0.05f, 0.05f});

    Ref<KRWPColumns> four = KRWPColumns::columns();
    four->setColumnCount(4, 0.3f);
    expectFractions(four->spacingArray(), {0.25f, 0.25f, 0.25f});
    expectFractions(four->widthArray(), {0.0625f, 0.0625f, 0.0625f, 0.0625f});

    // Turning equal widths on divides again with the default gap; off keeps the widths.
    Ref<KRWPColumns> unequal = unequalHalves();
    unequal->setEqualWidth(true);
    expectFractions(unequal->widthArray(), {0.475f, 0.475f});
    expectFractions(unequal->spacingArray(), {0.05f});
    unequal->setColumnCount(2, {0.7f, 0.2f}, {0.1f});
    unequal->setEqualWidth(false);
    expectFractions(unequal->widthArray(), {0.7f, 0.2f});

    // Arrays of the wrong size change nothing; a count of one is one full column.
    unequal->setColumnCount(3, {0.3f, 0.3f}, {0.1f});
    EXPECT_EQ(unequal->columnCount(), 2u);
    unequal->setColumnCount(1, {}, {});
    EXPECT_EQ(unequal->columnCount(), 1u);
    expectFractions(unequal->widthArray(), {1.0f});
    EXPECT_TRUE(unequal->spacingArray().empty());

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    four->setColumnCount(11, 0.05f);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Bad columnCount")));
}

TEST(KRWPColumnsTest, ColumnsThatFitAndWhereEachColumnStarts)
{
    const struct {
        float bodyWidth;
        unsigned expected;
    } fits[] = {{500, 10}, {100, 2}, {20, 1}, {0, 1}, {-40, 1}, {72, 2}};
    for (const auto& row : fits) {
        SCOPED_TRACE(row.bodyWidth);
        EXPECT_EQ(KRWPColumns::maxColumnsForBodyWidth(row.bodyWidth), row.expected);
    }

    Ref<KRWPColumns> three = KRWPColumns::columnsWithColumnCount(3, true);
    float width = -1;
    float gap = -1;
    EXPECT_NEAR(three->positionForColumnIndex(2, 360, &width, &gap), 252, 1e-3);
    EXPECT_NEAR(width, 108, 1e-3);
    EXPECT_EQ(gap, 0);
    EXPECT_NEAR(three->positionForColumnIndex(1, 360, nullptr, &gap), 126, 1e-3);
    EXPECT_NEAR(gap, 18, 1e-3);
    EXPECT_EQ(three->gapForColumnIndex(2, 360), 0);
    EXPECT_NEAR(three->gapForColumnIndex(0, 360), 18, 1e-3);
    EXPECT_NEAR(three->widthForColumnIndex(0, 360), 108, 1e-3);
    // Past the last column nothing outside the arrays is read.
    EXPECT_NEAR(three->positionForColumnIndex(7, 360, &width, &gap), 360, 1e-3);
    EXPECT_EQ(width, 0);
}

TEST(KRWPColumnsTest, SettingAWidthTakesFromTheNeighboursDownToThirtySixPoints)
{
    const struct {
        const char* what;
        bool equal;
        unsigned column;
        float points;
        std::vector<float> widths;
        std::vector<float> gaps;
    } rows[] = {
        {"narrowing gives the next column", false, 0, 50, {0.25f, 0.65f}, {0.1f}},
        {"widening leaves the next one 36 points", false, 0, 190, {0.72f, 0.18f}, {0.1f}},
        {"the last column's neighbour is the first", false, 1, 10, {0.72f, 0.18f}, {0.1f}},
        {"equal widths move together", true, 0, 50, {0.25f, 0.25f}, {0.5f}},
        {"equal widths never overflow", true, 1, 150, {0.5f, 0.5f}, {0.0f}},
        {"past the last column nothing changes", false, 2, 50, {0.45f, 0.45f}, {0.1f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Ref<KRWPColumns> columns = KRWPColumns::columnsWithColumnCount(2, row.equal, {0.45f, 0.45f}, {0.1f});
        columns->setWidth(row.points, row.column, 200);
        expectFractions(columns->widthArray(), row.widths);
        expectFractions(columns->spacingArray(), row.gaps);
    }

    // Widening walks on past a column already at the minimum and wraps to the first one.
    Ref<KRWPColumns> three = KRWPColumns::columnsWithColumnCount(3, false, {0.3f, 0.4f, 0.2f}, {0.05f, 0.05f});
    three->setWidth(170, 1, 200);
    expectFractions(three->widthArray(), {0.18f, 0.54f, 0.18f});
}

TEST(KRWPColumnsTest, SettingAGapNeverTakesFromTheColumnBeforeIt)
{
    Ref<KRWPColumns> equal = KRWPColumns::columnsWithColumnCount(2, true, {0.45f, 0.45f}, {0.1f});
    equal->setGap(190, 0, 200);
    expectFractions(equal->spacingArray(), {0.64f});
    expectFractions(equal->widthArray(), {0.18f, 0.18f});

    Ref<KRWPColumns> unequal = unequalHalves();
    unequal->setGap(190, 0, 200);
    expectFractions(unequal->spacingArray(), {0.37f});
    expectFractions(unequal->widthArray(), {0.45f, 0.18f});

    Ref<KRWPColumns> narrower = unequalHalves();
    narrower->setGap(0, 0, 200);
    expectFractions(narrower->spacingArray(), {0.0f});
    expectFractions(narrower->widthArray(), {0.45f, 0.55f});

    Ref<KRWPColumns> lastGap = unequalHalves();
    lastGap->setGap(30, 1, 200);
    EXPECT_TRUE(lastGap->isEqual(unequalHalves().get()));
}

TEST(KRWPColumnsTest, CopiesAreIndependentAndEqualColumnsHashAlike)
{
    Ref<KRWPColumns> original = unequalHalves();
    Ref<KRWPColumns> copy = objectCast<KRWPColumns>(original->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_TRUE(copy->isEqual(original.get()));
    EXPECT_EQ(copy->hash(), original->hash());
    copy->setWidth(50, 0, 200);
    EXPECT_FALSE(copy->isEqual(original.get()));
    expectFractions(original->widthArray(), {0.45f, 0.45f});
    EXPECT_FALSE(KRWPColumns::columnsWithColumnCount(2, true, {0.45f, 0.45f}, {0.1f})->isEqual(original.get()));
}

TEST(KRWPColumnsTest, ArchiveWritesNumberedColumnsAndReadsThemInIndexOrder)
{
    ValueDocument document;
    Ref<KRWPColumns> three = KRWPColumns::columnsWithColumnCount(3, false, {0.5f, 0.2f, 0.2f}, {0.05f, 0.05f});
    const QByteArray text = document.write(three.get());
    EXPECT_FALSE(text.contains("equal-columns")) << text.constData();
    EXPECT_TRUE(text.contains("<kr:column kr:index=\"1\" kr:width=\"0.5\" kr:spacing=\"0.05000000074505806\"/>"))
        << text.constData();
    EXPECT_TRUE(text.contains("<kr:column kr:index=\"3\" kr:width=\"0.20000000298023224\"/>")) << text.constData();
    Ref<KRWPColumns> back = objectCast<KRWPColumns>(document.roundTrip(three.get()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(three.get())) << back->description().toStdString();

    const QByteArray single = document.write(KRWPColumns::columns().get());
    EXPECT_TRUE(single.contains("kr:equal-columns=\"true\"")) << single.constData();
    EXPECT_FALSE(single.contains("kr:column ")) << single.constData();

    const struct {
        const char* what;
        const char* content;
        std::vector<float> widths;
        std::vector<float> gaps;
        bool equal;
    } rows[] = {
        {"numbered 2, 1; one without index",
         "><kr:column kr:index=\"2\" kr:width=\"0.3\"/><kr:column kr:width=\"0.9\"/>"
         "<kr:column kr:index=\"1\" kr:width=\"0.6\" kr:spacing=\"0.1\"/>",
         {0.6f, 0.3f},
         {0.1f},
         false},
        {"no children", " kr:equal-columns=\"true\">", {1.0f}, {}, true},
        {"children that name no column", "><kr:other/><kr:column kr:width=\"0.5\"/>", {1.0f}, {}, false},
        {"defaults of a numbered column", "><kr:column kr:index=\"1\"/>", {1.0f}, {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Ref<KRWPColumns> read = objectCast<KRWPColumns>(
            document.read(ValueDocument::wrap(row.content), KRWPColumns::staticClass()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->columnCount(), unsigned(row.widths.size()));
        EXPECT_EQ(read->equalWidth(), row.equal);
        expectFractions(read->widthArray(), row.widths);
        expectFractions(read->spacingArray(), row.gaps);
    }
    EXPECT_EQ(document.assertionCount(), 0);

    // More columns than a layout can hold are cut to ten, with a report.
    QByteArray eleven = ">";
    for (int index = 1; index <= 11; ++index)
        eleven += QByteArray("<kr:column kr:index=\"") + QByteArray::number(index) + "\" kr:width=\"0.05\"/>";
    Ref<KRWPColumns> cut =
        objectCast<KRWPColumns>(document.read(ValueDocument::wrap(eleven), KRWPColumns::staticClass()));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->columnCount(), 10u);
    EXPECT_EQ(cut->widthArray().size(), 10u);
    EXPECT_EQ(cut->spacingArray().size(), 9u);
    EXPECT_EQ(document.assertionCount(), 1);
}

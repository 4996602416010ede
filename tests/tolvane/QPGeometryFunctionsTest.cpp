#include "QPApplicationKind.h"
#include "QPGeometryFunctions.h"
#include "QPParagraphStyleAdditions.h"

#include "BezierPath.h"
#include "Dictionary.h"
#include "ParagraphStyle.h"
#include "TextBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct QPRgbHslCase {
    const char* name;
    float red, green, blue;
    float hue, saturation, lightness;
};

constexpr QPRgbHslCase qpRgbHslCases[] = {
    {"pure red", 1, 0, 0, 0, 1, 0.5f},
    {"red with blue above green keeps its negative hue", 1, 0, 0.5f, -30, 1, 0.5f},
    {"pure green", 0, 1, 0, 120, 1, 0.5f},
    {"pure blue", 0, 0, 1, 240, 1, 0.5f},
    {"grey has no hue or saturation", 0.25f, 0.25f, 0.25f, 0, 0, 0.25f},
    {"light colour, red and blue both largest, reads as red", 1, 0.5f, 1, -60, 1, 0.75f},
    {"dark colour uses the lower saturation", 0.25f, 0, 0, 0, 1, 0.125f},
};

} // namespace

TEST(QPGeometryFunctionsTest, RgbToHsl)
{
    for (const QPRgbHslCase& row : qpRgbHslCases) {
        SCOPED_TRACE(row.name);
        float h = -1, s = -1, l = -1;
        QPRgbToHsl(row.red, row.green, row.blue, &h, &s, &l);
        EXPECT_NEAR(h, row.hue, 1e-4);
        EXPECT_NEAR(s, row.saturation, 1e-6);
        EXPECT_NEAR(l, row.lightness, 1e-6);
    }
}

TEST(QPGeometryFunctionsTest, HslToRgb)
{
    struct Case {
        const char* name;
        float hue, saturation, lightness;
        float red, green, blue;
    };
    const Case cases[] = {
        {"hue 120 is pure green", 120, 1, 0.5f, 0, 1, 0},
        {"hue 0 is pure red", 0, 1, 0.5f, 1, 0, 0},
        {"hue 240 is pure blue", 240, 1, 0.5f, 0, 0, 1},
        {"lightness 0 is black whatever the hue", 200, 1, 0, 0, 0, 0},
        {"saturation 0 is the grey of the lightness", 77, 0, 0.3f, 0.3f, 0.3f, 0.3f},
        {"light magenta", 300, 1, 0.75f, 1, 0.5f, 1},
        {"a negative hue wraps into the channels", -30, 1, 0.5f, 1, 0, 0.5f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        float r = -1, g = -1, b = -1;
        QPHslToRgb(row.hue, row.saturation, row.lightness, &r, &g, &b);
        EXPECT_NEAR(r, row.red, 1e-5);
        EXPECT_NEAR(g, row.green, 1e-5);
        EXPECT_NEAR(b, row.blue, 1e-5);
    }
}

TEST(QPGeometryFunctionsTest, RgbSurvivesTheRoundTripThroughHsl)
{
    for (const QPRgbHslCase& row : qpRgbHslCases) {
        SCOPED_TRACE(row.name);
        float h, s, l, r, g, b;
        QPRgbToHsl(row.red, row.green, row.blue, &h, &s, &l);
        QPHslToRgb(h, s, l, &r, &g, &b);
        EXPECT_NEAR(r, row.red, 1e-5);
        EXPECT_NEAR(g, row.green, 1e-5);
        EXPECT_NEAR(b, row.blue, 1e-5);
    }
}

TEST(QPGeometryFunctionsTest, TolerantComparisonAndHashing)
{
    struct Case {
        const char* name;
        double a, b;
        bool nearlyEqual;
    };
    const Case cases[] = {
        {"(1e8, 1e8 + 5)", 1e8, 1e8 + 5, true},
        {"(1e8, 1e8 + 11)", 1e8, 1e8 + 11, false},
        {"(0, 0)", 0, 0, true},
        {"(0, 1e-300): 0 equals only 0", 0, 1e-300, false},
        {"(-2, -2.0000001)", -2, -2.0000001, true},
        {"(1, 1.000001)", 1, 1.000001, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QPNearlyEqual(row.a, row.b), row.nearlyEqual);
    }
    EXPECT_TRUE(QPNearlyEqualFloat(1e8f, 1e8f + 8));
    EXPECT_FALSE(QPNearlyEqualFloat(0, 1e-30f));
    EXPECT_TRUE(QPNearlyEqualWithin(1, 1.5, 0.5));
    EXPECT_FALSE(QPNearlyEqualWithin(1, 1.5, 0.49));

    EXPECT_EQ(QPHashInt(1), 0x9E3779B1u);
    EXPECT_EQ(QPHashInt(0), 0u);
    EXPECT_EQ(QPHashInt(2), 0x3C6EF362u) << "the product wraps modulo 2^32";
    int something = 0;
    EXPECT_TRUE(QPIsNonNull(&something));
    EXPECT_FALSE(QPIsNonNull(nullptr));
}

TEST(QPGeometryFunctionsTest, Rectangles)
{
    struct Case {
        const char* name;
        Rect result, expected;
    };
    const Rect r = Rect::makeXYWH(10, 20, 30, 40);
    const Case cases[] = {
        {"centred at (5, 5)", QPRectCenteredAt(5, 5, 4, 6), Rect::makeXYWH(3, 2, 4, 6)},
        {"scaled by (2, 0.5)", QPRectScaled(r, 2, 0.5f), Rect::makeXYWH(20, 10, 60, 20)},
        {"scaled uniformly by 3", QPRectScaledUniformly(r, 3), Rect::makeXYWH(30, 60, 90, 120)},
        {"negative width standardized about its centre", QPRectStandardized(Rect::makeXYWH(10, 0, -4, 2)),
         Rect::makeXYWH(6, 0, 4, 2)},
        {"standardized leaves a positive rectangle", QPRectStandardized(r), r},
        {"rotated by 90 about its centre", QPRectRotated90(r), Rect::makeXYWH(5, 25, 40, 30)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.result, row.expected);
    }
}

TEST(QPGeometryFunctionsTest, LineEndOutlines)
{
    struct Case {
        const char* name;
        std::int32_t kind, widthIndex, lengthIndex;
        std::size_t elements;
        float width, height;
    };
    constexpr float scale = 1.6666666f;
    const Case cases[] = {
        {"medium triangle", QPLineEndTriangle, 1, 1, 4, 2.58f * scale, 2.58f * scale},
        {"small by large triangle", QPLineEndTriangle, 0, 2, 4, 1.57f * scale, 4.64f * scale},
        {"notched triangle", QPLineEndNotchedTriangle, 1, 1, 5, 2.58f * scale, 2.58f * scale},
        {"diamond", QPLineEndDiamond, 2, 0, 5, 4.64f * scale, 1.57f * scale},
        {"oval", QPLineEndOval, 1, 2, 6, 2.58f * scale, 4.64f * scale},
        {"none", QPLineEndNone, 1, 1, 0, 0, 0},
        {"unknown kind", 9, 1, 1, 0, 0, 0},
        {"index out of range", QPLineEndTriangle, 3, 1, 0, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Ref<BezierPath> path = QPLineEndPath(row.kind, row.widthIndex, row.lengthIndex);
        EXPECT_EQ(path->elementCount(), row.elements);
        const Rect bounds = path->bounds();
        EXPECT_NEAR(bounds.size.width, row.width, 1e-4);
        EXPECT_NEAR(bounds.size.height, row.height, 1e-4);
    }

    EXPECT_NEAR(QPLineEndPath(QPLineEndTriangle, 1, 1)->bounds().size.width, 4.3f, 1e-5);
    // The notch sits on the origin: the outline reaches from -L/3 to 2L/3.
    const Rect notched = QPLineEndPath(QPLineEndNotchedTriangle, 1, 1)->bounds();
    EXPECT_NEAR(notched.minY(), -2.58f / 3 * scale, 1e-4);
    // The diamond and the oval are centred on the end point.
    EXPECT_NEAR(QPLineEndPath(QPLineEndDiamond, 1, 1)->bounds().midY(), 0, 1e-5);
}

TEST(QPGeometryFunctionsTest, OpenArrowIsAChevronWhoseInnerVertexSitsOnTheOrigin)
{
    const Ref<BezierPath> arrow = QPLineEndPath(QPLineEndOpenArrow, 1, 1);
    ASSERT_FALSE(arrow->isEmpty());
    const std::vector<BezierPath::Element>& elements = arrow->elements();
    EXPECT_EQ(elements.front().type, BezierPath::ElementType::MoveTo);
    EXPECT_EQ(elements.back().type, BezierPath::ElementType::ClosePath);
    // Start at the tip (0, L), moved down by the inner vertex's height, then scaled.
    const float l = 4.5f;
    const double a = 2 * std::atan((std::sqrt((l - 0.5) * (l - 0.5) + 2.25 * 1.25) - (l - 0.5)) / 1.25);
    const double inner = l - 1 / std::sin(a);
    EXPECT_NEAR(elements.front().points[0].y, (l - inner) * 1.6666666, 1e-4);
    EXPECT_NEAR(elements.front().points[0].x, 0, 1e-6);
    bool innerVertexAtOrigin = false;
    for (const BezierPath::Element& element : elements) {
        if (element.type == BezierPath::ElementType::LineTo && std::abs(element.points[0].x) < 1e-6
            && std::abs(element.points[0].y) < 1e-4)
            innerVertexAtOrigin = true;
    }
    EXPECT_TRUE(innerVertexAtOrigin);
    // Symmetric about the y axis, as wide as the table's 4.5 plus nothing beyond the barb ends.
    const Rect bounds = arrow->bounds();
    // The barb ends are cubic approximations of half circles, split at different angles on each side.
    EXPECT_NEAR(bounds.minX(), -bounds.maxX(), 1e-3);
    EXPECT_NEAR(bounds.size.width, 4.5 * 1.6666666, 1e-3);
}

TEST(QPGeometryFunctionsTest, LineEndOffsetsAndBounds)
{
    struct Case {
        const char* name;
        std::int32_t kind, widthIndex, lengthIndex;
        float offset;
        Rect bounds;
    };
    const Case cases[] = {
        {"triangle", QPLineEndTriangle, 0, 1, 0, Rect::makeXYWH(-0.785f, -2.58f, 1.57f, 2.58f)},
        {"diamond", QPLineEndDiamond, 1, 2, 2.32f, Rect::makeXYWH(-1.29f, 2.32f - 4.64f, 2.58f, 4.64f)},
        {"oval", QPLineEndOval, 1, 0, 0.785f, Rect::makeXYWH(-1.29f, 0.785f - 1.57f, 2.58f, 1.57f)},
        {"open arrow", QPLineEndOpenArrow, 2, 0, 0, Rect::makeXYWH(-3, -3.5f, 6, 3.5f)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FLOAT_EQ(QPLineEndOffset(row.kind, 99, row.lengthIndex), row.offset);
        const Rect bounds = QPLineEndBounds(row.kind, row.widthIndex, row.lengthIndex);
        EXPECT_FLOAT_EQ(bounds.minX(), row.bounds.minX());
        EXPECT_FLOAT_EQ(bounds.minY(), row.bounds.minY());
        EXPECT_FLOAT_EQ(bounds.size.width, row.bounds.size.width);
        EXPECT_FLOAT_EQ(bounds.size.height, row.bounds.size.height);
    }
}

TEST(QPGeometryFunctionsTest, ApplicationKindIsKeptOnceSet)
{
    EXPECT_EQ(QPApplicationKind(), 0u) << "no application object answers in the tests";
    constexpr std::uint32_t kind = 'Q' << 24 | 'V' << 16 | 'R' << 8 | 'N';
    QPSetApplicationKind(kind);
    EXPECT_EQ(QPApplicationKind(), kind);
    QPSetApplicationKind(0);
}

TEST(QPGeometryFunctionsTest, ShiftingLayoutMovesIndentsAndTabStops)
{
    const Ref<Dictionary> options = Dictionary::make();
    const auto makeStyle = [&] {
        Ref<MutableParagraphStyle> style = MutableParagraphStyle::make();
        style->setFirstLineHeadIndent(20);
        style->setHeadIndent(15);
        style->setTailIndent(-5);
        style->setTabStops({{TextAlignment::Left, 30, nullptr}, {TextAlignment::Right, 100, options}});
        return style;
    };

    const Ref<MutableParagraphStyle> unchanged = makeStyle();
    shiftLayoutRight(*unchanged, 0.05f);
    EXPECT_TRUE(unchanged->isEqual(makeStyle().get())) << "a shift under 0.1 does nothing";

    const Ref<MutableParagraphStyle> shifted = makeStyle();
    shiftLayoutRight(*shifted, -10);
    EXPECT_EQ(shifted->firstLineHeadIndent(), 10);
    EXPECT_EQ(shifted->headIndent(), 5);
    EXPECT_EQ(shifted->tailIndent(), -5) << "the tail indent is not touched";
    const std::vector<TextTab> expected = {{TextAlignment::Left, 20, nullptr}, {TextAlignment::Right, 90, options}};
    EXPECT_EQ(shifted->tabStops(), expected);
    EXPECT_FALSE(shifted->isEqual(makeStyle().get()));
}

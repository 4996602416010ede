#include "KRWPContainer.h"

#include "KRWPTextConstants.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelContainerDrawingFixture.h"

#include "KRRShape.h"
#include "KRRShapePainter.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"

#include "BezierPath.h"
#include "Color.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

/// A fill that remembers the rectangles it was asked to paint.
class RecordingFill : public Object, public KRRShapePainter {
    TV_OBJECT(RecordingFill)
public:
    static Ref<RecordingFill> make() { return Ref<RecordingFill>::adopt(new RecordingFill); }
    void paintShape(KRRShape& shape) override { painted.push_back(shape.transformedPath()->bounds()); }
    void paintRect(const Rect& rect) override { painted.push_back(rect); }

    std::vector<Rect> painted;

protected:
    RecordingFill() = default;
    ~RecordingFill() override = default;
};

TV_DEFINE_CLASS(RecordingFill, Object)

using Properties = std::initializer_list<std::pair<QString, Ref<Object>>>;

const Rect kDecoratedFrame = Rect::makeXYWH(30, 30, 160, 200);

class KRWPContainerParagraphDecorationsTest : public scriveltest::ContainerDrawingTest {
protected:
    /// Gives the paragraph at the index a style of its own.
    void styleParagraph(std::uint32_t index, Properties more)
    {
        storage->setVisibleParagraphStyle(
            scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("paragraph-%1").arg(++made),
                                                QStringLiteral("DejaVuSans"), 12, more),
            storage->paragraphRangeAtCharIndex(index));
    }

    void relayout() { manager->layoutAll(0); }

    /// The y of the middle of the ink in the column, weighted by coverage.
    static float inkCentre(const scriveltest::DrawingBitmap& bitmap, int x, int fromRow, int toRow)
    {
        float sum = 0;
        float weight = 0;
        for (int y = fromRow; y < toRow; ++y) {
            const float a = float(bitmap.alpha(x, y));
            sum += a * (float(y) + 0.5f);
            weight += a;
        }
        return weight > 0 ? sum / weight : -1;
    }

    Ref<KRRStroke> blackStroke(float width) { return KRRStroke::create(Color::black().get(), width, 0, 0, KRRStrokePattern::solidPattern().get()); }
};

TEST_F(KRWPContainerParagraphDecorationsTest, LikeParagraphsShareOneBlockAndOthersStartTheirOwn)
{
    const Ref<RecordingFill> fill = RecordingFill::make();
    const Ref<RecordingFill> other = RecordingFill::make();
    const Ref<Object> boxed = Number::fromInt(4);
    struct Case {
        const char* name;
        Object* fills[3];
        bool boxedMiddle;
        std::size_t blocks;
    };
    const Case cases[] = {
        {"equal fills join, an unfilled paragraph ends the block", {fill.get(), fill.get(), nullptr}, false, 1},
        {"a boxed paragraph splits like fills", {fill.get(), fill.get(), fill.get()}, true, 3},
        {"another fill starts another block", {fill.get(), other.get(), fill.get()}, false, 3},
        {"the null object paints nothing and ends the block", {fill.get(), gNull, fill.get()}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(QStringLiteral("First\nSecond\nThird"), kDecoratedFrame);
        const std::uint32_t starts[] = {0, 6, 13};
        for (int i = 0; i < 3; ++i) {
            if (!c.fills[i])
                continue;
            if (i == 1 && c.boxedMiddle)
                styleParagraph(starts[i], {{KRWPFillProperty(), Ref<Object>::retain(c.fills[i])},
                                           {KRWPParagraphBordersProperty(), boxed},
                                           {KRWPStrokeProperty(), blackStroke(1)}});
            else
                styleParagraph(starts[i], {{KRWPFillProperty(), Ref<Object>::retain(c.fills[i])}});
        }
        relayout();
        ASSERT_EQ(container->countLines(), 3u);
        fill->painted.clear();
        other->painted.clear();
        scriveltest::DrawingBitmap bitmap(220, 260);
        drawInto(bitmap, [&](KRWPDrawingState& state) { container->drawParagraphBackground(kDecoratedFrame, &state); });
        EXPECT_EQ(fill->painted.size() + other->painted.size(), c.blocks);
    }

    // The joined block runs from the container's top to the second paragraph's last line.
    layOut(QStringLiteral("First\nSecond\nThird"), kDecoratedFrame);
    styleParagraph(0, {{KRWPFillProperty(), fill}});
    styleParagraph(6, {{KRWPFillProperty(), fill}});
    relayout();
    fill->painted.clear();
    scriveltest::DrawingBitmap bitmap(220, 260);
    drawInto(bitmap, [&](KRWPDrawingState& state) { container->drawParagraphBackground(kDecoratedFrame, &state); });
    ASSERT_EQ(fill->painted.size(), 1u);
    EXPECT_FLOAT_EQ(fill->painted[0].minY(), kDecoratedFrame.minY());
    EXPECT_FLOAT_EQ(fill->painted[0].maxY(), container->paragraphRectForRange(line(1).range()).maxY());
    EXPECT_GT(fill->painted[0].maxY(), line(1).baseline());
}

TEST_F(KRWPContainerParagraphDecorationsTest, AdjacentEqualFillsLeaveNoSeamAndBlackAndWhiteNoFill)
{
    layOut(QStringLiteral("First\nSecond\nThird"), kDecoratedFrame);
    styleParagraph(0, {{KRWPFillProperty(), Color::calibratedRGB(1, 0, 0)}});
    styleParagraph(6, {{KRWPFillProperty(), Color::calibratedRGB(1, 0, 0)}});
    relayout();
    scriveltest::DrawingBitmap bitmap(220, 260);
    drawInto(bitmap, [&](KRWPDrawingState& state) { container->drawParagraphBackground(kDecoratedFrame, &state); });
    // Right of the text, every row from the top to the second paragraph's baseline is red.
    const int x = int(kDecoratedFrame.maxX()) - 5;
    const int bottom = int(std::floor(line(1).baseline()));
    for (int y = int(kDecoratedFrame.minY()); y < bottom; ++y) {
        ASSERT_EQ(bitmap.alpha(x, y), 255) << "row " << y;
        ASSERT_EQ(qRed(bitmap.pixel(x, y)), 255) << "row " << y;
    }
    EXPECT_EQ(bitmap.alpha(x, int(line(2).boundsRect().midY())), 0) << "the third paragraph has no fill";
    EXPECT_EQ(bitmap.alpha(x, int(kDecoratedFrame.minY()) - 1), 0) << "nothing above the container";

    scriveltest::DrawingBitmap grey(220, 260);
    drawInto(grey, [&](KRWPDrawingState& state) {
        state.mBlackAndWhite = true;
        container->drawParagraphBackground(kDecoratedFrame, &state);
    });
    EXPECT_EQ(grey.alpha(x, int(line(0).boundsRect().midY())), 0);
}

TEST_F(KRWPContainerParagraphDecorationsTest, RulesStandTheirDistanceOffTheLine)
{
    struct Case {
        const char* name;
        int kind;
        int type;
        bool above;
        float distance;
    };
    const Case cases[] = {
        {"above in a text box", KRWPStorageKindTextBox, 1, true, 6},
        {"above in a cell", KRWPStorageKindCell, 1, true, 0},
        {"below in a text box", KRWPStorageKindTextBox, 2, false, 6},
        {"both, the one above", KRWPStorageKindTextBox, 3, true, 6},
        {"both, the one below", KRWPStorageKindTextBox, 3, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storageKind = c.kind;
        layOut(QStringLiteral("Ruled"), kDecoratedFrame,
               {{KRWPParagraphBordersProperty(), Number::fromInt(c.type)}, {KRWPStrokeProperty(), blackStroke(2)}});
        ASSERT_EQ(container->countLines(), 1u);
        scriveltest::DrawingBitmap bitmap(220, 260);
        drawInto(bitmap, [&](KRWPDrawingState& state) { container->drawParagraphSeparators(kDecoratedFrame, &state); });
        const KRWPLineFragment& first = line(0);
        const KRWPHeightInfo& heights = first.heightInfo();
        const float top =
            first.baseline() - std::max(heights.mAscent + heights.mLeadingAbove, heights.mAttachmentHeight);
        const float bottom = first.baseline() + heights.mDescent;
        // Right of the text: only the rule is there.
        const int x = int(kDecoratedFrame.maxX()) - 5;
        if (c.above) {
            // 2-point stroke: its middle one point further off than the distance.
            EXPECT_NEAR(inkCentre(bitmap, x, 0, int(std::floor(top)) + 1), top - (c.distance + 1), 0.3f);
        } else {
            EXPECT_NEAR(inkCentre(bitmap, x, int(std::ceil(bottom)), 260), bottom + c.distance + 1, 0.3f);
        }
        EXPECT_EQ(bitmap.alpha(int(kDecoratedFrame.minX()) - 2, int(std::round(c.above ? top - c.distance - 1
                                                                              : bottom + c.distance + 1))),
                  0)
            << "the rule keeps to the container's width";
    }
}

TEST_F(KRWPContainerParagraphDecorationsTest, ABoxStandsItsDistanceAndHalfItsStrokeOutsideTheParagraph)
{
    layOut(QStringLiteral("Boxed"), kDecoratedFrame,
           {{KRWPParagraphBordersProperty(), Number::fromInt(4)}, {KRWPStrokeProperty(), blackStroke(2)}});
    scriveltest::DrawingBitmap bitmap(220, 260);
    drawInto(bitmap, [&](KRWPDrawingState& state) { container->drawParagraphBorders(kDecoratedFrame, &state); });
    const int y = int(line(0).boundsRect().midY());
    // Grown by 6 and then by half the stroke, so the stroke's middle is 7 points out.
    float sum = 0;
    float weight = 0;
    for (int x = 0; x < int(kDecoratedFrame.minX()); ++x) {
        sum += float(bitmap.alpha(x, y)) * (float(x) + 0.5f);
        weight += float(bitmap.alpha(x, y));
    }
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(sum / weight, kDecoratedFrame.minX() - 7, 0.3f);
    EXPECT_EQ(bitmap.alpha(int(kDecoratedFrame.minX()) + 2, y), 0) << "the box is not filled";
}

} // namespace

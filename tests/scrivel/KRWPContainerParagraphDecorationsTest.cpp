#include "KRWPContainer.h"

#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPPadding.h"
#include "KRWPLayoutManager.h"
#include "KRWPSelection.h"
#include "KRWPTextConstants.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelContainerDrawingFixture.h"

#include "KRRShape.h"
#include "KRRShapePainter.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"

#include "KRUTextWrapController.h"

#include "BezierPath.h"
#include "Color.h"
#include "MutableDictionary.h"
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

/// A controller editing the text of one layout manager, so that its selection shows there.
class EditingTestController : public KRWPController {
    TV_OBJECT(EditingTestController)
public:
    static Ref<EditingTestController> make(KRWPStorage* text)
    {
        Ref<EditingTestController> controller = Ref<EditingTestController>::adopt(new EditingTestController);
        text->setController(controller.get());
        return controller;
    }
    KRWPLayoutManager* activeLayoutManager() const override { return active; }
    KRWPLayoutManager* active = nullptr;

protected:
    EditingTestController() = default;
    ~EditingTestController() override = default;
};

TV_DEFINE_CLASS(EditingTestController, KRWPController)

/// A wrap controller whose clipping path keeps decorations to one rectangle; text never wraps.
class ClippingWrapController : public KRUTextWrapController {
public:
    Ref<Object> beginWrappingToContainer(Object*, bool* hasWrapables, bool) override
    {
        if (hasWrapables)
            *hasWrapables = false;
        return nullptr;
    }
    std::uint32_t splitLine(const Rect& line, std::vector<Rect>* spans, Object*, const std::vector<Ref<Object>>&,
                            bool, bool* canvasCausedWrap, float* skipHint, Object*) override
    {
        spans->push_back(line);
        if (canvasCausedWrap)
            *canvasCausedWrap = false;
        if (skipHint)
            *skipHint = 0;
        return 1;
    }
    float nextUnobstructedSpanStartingAt(const Rect& rect, const std::vector<Ref<Object>>&, Object*) override
    {
        return rect.minY();
    }
    void endWrappingToContainer(Object*, Object*) override {}
    Ref<BezierPath> clippingPathForContainer(Object* container) override
    {
        ++asked;
        return BezierPath::bezierPathWithRect(allowed);
    }

    Rect allowed;
    int asked = 0;
};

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

    Ref<KRRStroke> blackStroke(float width)
    {
        return KRRStroke::create(Color::black().get(), width, 0, 0, KRRStrokePattern::solidPattern().get());
    }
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

TEST_F(KRWPContainerParagraphDecorationsTest, DecorationsLeaveWhatTheTextWrapsAroundUncovered)
{
    layOut(QStringLiteral("First\nSecond"), kDecoratedFrame,
           {{KRWPFillProperty(), Color::calibratedRGB(1, 0, 0)},
            {KRWPParagraphBordersProperty(), Number::fromInt(1)},
            {KRWPStrokeProperty(), blackStroke(2)}});
    styleParagraph(6, {{KRWPFillProperty(), Color::calibratedRGB(0, 0, 1)},
                       {KRWPParagraphBordersProperty(), Number::fromInt(1)},
                       {KRWPStrokeProperty(), blackStroke(2)}});
    relayout();
    ClippingWrapController wrap;
    // An object covers the container's left half.
    wrap.allowed = Rect::makeXYWH(kDecoratedFrame.midX(), 0, 200, 260);
    document->services.wrap = &wrap;
    scriveltest::DrawingBitmap bitmap(220, 260);
    drawInto(bitmap, [&](KRWPDrawingState& state) {
        container->drawParagraphBackground(kDecoratedFrame, &state);
        container->drawParagraphSeparators(kDecoratedFrame, &state);
    });
    document->services.wrap = nullptr;
    EXPECT_EQ(wrap.asked, 2) << "once per layer";
    const int y = int(line(0).boundsRect().midY());
    EXPECT_EQ(bitmap.alpha(int(kDecoratedFrame.minX()) + 3, y), 0) << "the fill leaves the object alone";
    EXPECT_EQ(bitmap.alpha(int(kDecoratedFrame.maxX()) - 3, y), 255);
    EXPECT_EQ(qBlue(bitmap.pixel(int(kDecoratedFrame.maxX()) - 3, int(line(1).boundsRect().midY()))), 255)
        << "the second block is clipped the same way";
}

TEST_F(KRWPContainerParagraphDecorationsTest, AFillReachesIntoTheFramesInsets)
{
    // A text box of one column with 10 points of padding on the left and 6 on the right.
    Ref<MutableDictionary> padded = MutableDictionary::make();
    padded->setObject(KRWPPadding::make(0, 10, 0, 6), KRWPPaddingProperty());
    auto* layout = objectCast<KRWPLayoutStyle>(sheet->createStyleOfClass(
        KRWPLayoutStyle::staticClass(), QString(), QStringLiteral("padded-layout"),
        KRWPLayoutStyle::defaultStyleIdentifier(), padded.get(), false).get());
    ASSERT_TRUE(layout);
    Ref<KRWPFrame> frame = KRWPFrame::create(
        layout,
        scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("filled"), QStringLiteral("DejaVuSans"), 12,
                                            {{KRWPFillProperty(), Color::calibratedRGB(1, 0, 0)}}),
        KRWPStorageKindTextBox);
    ASSERT_TRUE(frame);
    frame->setSize(Size::make(150, 60));
    frame->storage()->insertString(QStringLiteral("Filled"), 0);
    frame->setDisableLayout(false);
    frame->layoutWithFlags(0);
    KRWPContainer* box = frame->container();
    ASSERT_EQ(box->countLines(), 1u);
    const Size insets = layout->adjustedInsets();
    ASSERT_GT(insets.width, 0);

    const Rect bounds = box->frameBounds();
    scriveltest::DrawingBitmap bitmap(220, 260);
    {
        CurrentGraphicsContextScope current(bitmap.context(), true);
        // Placed away from the bitmap's edge, so that the insets lie inside it.
        bitmap.context()->translateCTM(30, 30);
        KRWPDrawingState state;
        box->setUpDrawingState(&state, nullptr, nullptr);
        box->drawParagraphBackground(bounds, &state);
    }
    const int y = 30 + int(box->lineFragmentAtIndex(0)->boundsRect().midY());
    const std::vector<int> filled = bitmap.inkedColumns(y);
    ASSERT_FALSE(filled.empty());
    // The only column is the first and the last: the block takes in both side insets.
    EXPECT_EQ(filled.front(), 30 + int(std::lround(bounds.minX() - insets.width)));
    EXPECT_EQ(filled.back() + 1, 30 + int(std::lround(bounds.maxX() + insets.width)));
    frame->layoutManager()->cleanup();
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

    // The wrap clip of the boxes does not stay behind for the layers drawn after them.
    ClippingWrapController wrap;
    wrap.allowed = Rect::makeXYWH(kDecoratedFrame.midX(), 0, 200, 260);
    document->services.wrap = &wrap;
    scriveltest::DrawingBitmap after(220, 260);
    drawInto(after, [&](KRWPDrawingState& state) {
        container->drawParagraphBorders(kDecoratedFrame, &state);
        after.context()->setFillColor(*Color::black());
        after.context()->fillRect(Rect::makeXYWH(0, 0, 10, 10));
    });
    document->services.wrap = nullptr;
    EXPECT_EQ(wrap.asked, 1);
    EXPECT_EQ(after.alpha(5, 5), 255);
    EXPECT_EQ(after.alpha(int(kDecoratedFrame.minX()) - 7, y), 0) << "the left side is clipped away";
}

class KRWPContainerLayersTest : public KRWPContainerParagraphDecorationsTest {
protected:
    Ref<KRWPController> makeController(KRWPStorage* text) override { return EditingTestController::make(text); }
};

TEST_F(KRWPContainerLayersTest, FillsGoWithTheTextLayerAndDecorationsAvoidBeingCoveredByThem)
{
    const struct {
        std::uint32_t flags;
        int mode;
        bool fill;
        bool selection;
    } rows[] = {
        {0x3, 1, true, true},
        // Over a fill the decorations join the text layer, which would otherwise cover them.
        {0x3, 2, true, true},
        {0x3, 3, false, false},
        // The frame view's flags draw the text pass alone.
        {0xA, 1, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "flags " << row.flags << " mode " << row.mode);
        layOut(QStringLiteral("Alpha beta"), kDecoratedFrame, {{KRWPFillProperty(), Color::calibratedRGB(1, 0, 0)}});
        static_cast<EditingTestController*>(controller.get())->active = manager.get();
        controller->setActive(true);
        controller->selectRange({0, 5});
        ASSERT_TRUE(controller->selection());
        container->setRenderingMode(row.mode);
        scriveltest::DrawingBitmap bitmap(220, 260);
        {
            CurrentGraphicsContextScope current(bitmap.context(), true);
            container->drawRect(kDecoratedFrame, nullptr, nullptr, row.flags);
        }
        const Rect& bounds = line(0).boundsRect();
        const QImage image = bitmap.image();
        const QRgb right = image.pixel(int(kDecoratedFrame.maxX()) - 5, int(bounds.midY()));
        EXPECT_EQ(qAlpha(right) == 255 && qRed(right) == 255 && qGreen(right) == 0, row.fill);
        // Out of focus the selection is grey.
        const Rect selected = line(0).rectForLineRange({0, 5}, container, true);
        int grey = 0;
        for (int y = int(selected.minY()); y < int(selected.maxY()); ++y) {
            for (int x = int(selected.minX()); x < int(selected.maxX()); ++x) {
                const QRgb pixel = image.pixel(x, y);
                grey += qRed(pixel) == 212 && qGreen(pixel) == 212 && qBlue(pixel) == 212 ? 1 : 0;
            }
        }
        EXPECT_EQ(grey > 0, row.selection);
    }
}

} // namespace

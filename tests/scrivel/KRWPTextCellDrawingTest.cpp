#include "KRWPTextCell.h"

#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPFontResolution.h"
#include "KRWPFrame.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextDrawing.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetterFunctions.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include "BitmapContext.h"
#include "Color.h"
#include "Font.h"
#include "GlyphDrawing.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <QImage>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 80;

/// Text services of the program whose cells may be drawn on the fast path.
class CellDrawingServices : public KRUTextServices {
public:
    std::uint32_t applicationKind() const override { return KRWPParagraphStyle::fastPathApplicationKind(); }
};

using CellDrawingDocument = scriveltest::LayoutTestDocument<CellDrawingServices>;

/// A bitmap whose y grows downwards, as a table's cells are drawn.
class CellCanvas {
public:
    CellCanvas() : m_pixels(std::size_t(kWidth) * kHeight, 0u)
    {
        m_context = BitmapContext::make(m_pixels.data(), kWidth, kHeight, kWidth * 4,
                                        BitmapContext::Format::PremultipliedARGB32);
        m_context->translateCTM(0, float(kHeight));
        m_context->scaleCTM(1, -1);
    }
    GraphicsContext* context() const { return m_context.get(); }
    QImage image() const { return m_context->makeImage(); }

    /// The smallest rectangle of pixels holding ink (empty when none).
    QRect inkBounds() const
    {
        const QImage picture = image();
        QRect bounds;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) > 0)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }
    /// The runs of rows holding ink: their first rows.
    std::vector<int> inkRowRuns() const
    {
        const QImage picture = image();
        std::vector<int> starts;
        bool inInk = false;
        for (int y = 0; y < picture.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < picture.width() && !ink; ++x)
                ink = qAlpha(picture.pixel(x, y)) > 0;
            if (ink && !inInk)
                starts.push_back(y);
            inInk = ink;
        }
        return starts;
    }
    /// Whether any inked pixel is only partly covered.
    bool hasPartialCoverage() const
    {
        const QImage picture = image();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int alpha = qAlpha(picture.pixel(x, y));
                if (alpha > 0 && alpha < 255)
                    return true;
            }
        return false;
    }

private:
    std::vector<std::uint32_t> m_pixels;
    Ref<BitmapContext> m_context;
};

class KRWPTextCellDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeLayoutStylesheet(document.get());
    }

    KRWPParagraphStyle* paragraphStyle(float size, std::initializer_list<std::pair<QString, Ref<Object>>> more = {})
    {
        return scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("paragraph-%1").arg(++made),
                                                   QStringLiteral("DejaVuSans"), size, more);
    }

    KRWPLayoutStyle* layoutStyle(int verticalAlignment)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(Number::fromInt(verticalAlignment), KRWPVerticalAlignmentProperty());
        const QString identifier = QStringLiteral("layout-%1").arg(++made);
        return objectCast<KRWPLayoutStyle>(sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), identifier,
                                                                     identifier, QString(), map.get(), false))
            .get();
    }

    /// The width of the text set in the style's fast-drawing font.
    static float advanceOf(const QString& text, KRWPParagraphStyle* style)
    {
        const Ref<Font> font = KRWPFastFindFontForStyle(nullptr, style, 100);
        std::vector<std::uint16_t> glyphs(std::size_t(text.size()));
        KRWPFontGetGlyphsForUnichars(font.get(), reinterpret_cast<const char16_t*>(text.utf16()), glyphs.data(),
                                     glyphs.size());
        float width = 0;
        for (std::uint16_t glyph : glyphs)
            width += advanceOfGlyph(*font, glyph);
        return width;
    }

    Ref<CellDrawingDocument> document = CellDrawingDocument::make();
    Ref<KRSStylesheet> sheet;
    int made = 0;
};

} // namespace

TEST_F(KRWPTextCellDrawingTest, FastDrawingPutsTheCharactersWhereTheAlignmentsSay)
{
    // "H" stands on its baseline and fills its advance but for its side bearings, so its ink
    // shows both where the text starts and where its baseline lies.
    const Rect bounds = Rect::makeXYWH(20, 10, 160, 60);
    struct Case {
        const char* name;
        int alignment;
        int verticalAlignment;
    } cases[] = {
        {"left, top", 0, 0},         {"right, top", 1, 0},       {"centre, middle", 2, 1},
        {"justified as left, bottom", 3, 2}, {"natural as left, top", 4, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        KRWPParagraphStyle* style = paragraphStyle(12, {{KRWPAlignmentProperty(), Number::fromInt(test.alignment)}});
        Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("HH"), nullptr);
        ASSERT_TRUE(cell->canUseFastDraw(style));

        const Ref<Font> font = KRWPFastFindFontForStyle(nullptr, style, 100);
        const KRWPHeightInfo heights = KRWPFontHeightInfoForFont(font.get());
        const float width = advanceOf(QStringLiteral("HH"), style);
        float left = bounds.origin.x;
        if (test.alignment == 1)
            left += bounds.size.width - width;
        else if (test.alignment == 2)
            left += (bounds.size.width - width) / 2;
        float baseline = heights.mAscent + heights.mLeadingAbove;
        const float room = bounds.size.height - heights.mDescent - baseline;
        if (test.verticalAlignment == 1)
            baseline += room / 2;
        else if (test.verticalAlignment == 2)
            baseline += room;
        baseline = std::floor(bounds.origin.y + baseline + 0.5f);

        CellCanvas canvas;
        {
            CurrentGraphicsContextScope current(canvas.context(), true);
            cell->fastDrawInBoundsRect(bounds, bounds, layoutStyle(test.verticalAlignment), style, 0);
        }
        const QRect ink = canvas.inkBounds();
        ASSERT_FALSE(ink.isEmpty());
        // Within the side bearing of "H" (about one and a half points at 12).
        EXPECT_GE(ink.left(), int(left));
        EXPECT_LE(ink.left(), int(left) + 3);
        EXPECT_LE(ink.right(), int(left + width));
        EXPECT_EQ(ink.bottom() + 1, int(baseline)) << "the letters stand on the baseline";
    }
}

TEST_F(KRWPTextCellDrawingTest, FastTextWiderThanItsRectangleStartsAtItsLeftEdge)
{
    KRWPParagraphStyle* style = paragraphStyle(12, {{KRWPAlignmentProperty(), Number::fromInt(1)}});
    const QString text = QStringLiteral("HHHHHHHHHH");
    const float width = advanceOf(text, style);
    const Rect bounds = Rect::makeXYWH(30, 10, width / 2, 40);
    CellCanvas canvas;
    {
        CurrentGraphicsContextScope current(canvas.context(), true);
        KRWPDrawFastTextWithAlignments(reinterpret_cast<const char16_t*>(text.utf16()), std::uint32_t(text.size()),
                                       bounds, style, 0, 0, 0);
    }
    const QRect ink = canvas.inkBounds();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 30);
    EXPECT_LE(ink.left(), 33);
}

TEST_F(KRWPTextCellDrawingTest, FastTextAtOrBelowTheThresholdIsNotAntialiased)
{
    struct Case {
        float size;
        bool antialiased;
    } cases[] = {{9, false}, {9.5f, true}, {8, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.size);
        KRWPParagraphStyle* style = paragraphStyle(test.size);
        Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("Sample text"), nullptr);
        CellCanvas canvas;
        {
            CurrentGraphicsContextScope current(canvas.context(), true);
            cell->fastDrawInBoundsRect(Rect::makeXYWH(5, 5, 190, 40), Rect::makeXYWH(5, 5, 190, 40), nullptr, style, 9);
            EXPECT_TRUE(canvas.context()->shouldAntialias()) << "antialiasing comes back on";
        }
        ASSERT_FALSE(canvas.inkBounds().isEmpty());
        EXPECT_EQ(canvas.hasPartialCoverage(), test.antialiased);
    }
}

TEST_F(KRWPTextCellDrawingTest, FastTextInTheStyleColour)
{
    KRWPParagraphStyle* style = paragraphStyle(14, {{KRWPFontColorProperty(), Color::calibratedRGB(1, 0, 0)}});
    Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("HHH"), nullptr);
    CellCanvas canvas;
    {
        CurrentGraphicsContextScope current(canvas.context(), true);
        cell->fastDrawInBoundsRect(Rect::makeXYWH(5, 5, 190, 40), {}, nullptr, style, 0);
    }
    const QImage picture = canvas.image();
    int solid = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                ++solid;
                EXPECT_EQ(qRed(pixel), 255);
                EXPECT_EQ(qGreen(pixel), 0);
            }
        }
    EXPECT_GT(solid, 0);
}

TEST_F(KRWPTextCellDrawingTest, TabsUncoveredCharactersAndRecordsKeepACellOffTheFastPath)
{
    KRWPParagraphStyle* style = paragraphStyle(12);
    struct Case {
        QString text;
        bool fast;
    } cases[] = {
        {QStringLiteral("plain"), true},
        {QStringLiteral("caf\u00e9"), true},
        {QStringLiteral("a\tb"), false},
        // No face of the test fonts has the ideograph.
        {QStringLiteral("a\u4e00b"), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        EXPECT_EQ(KRWPTextCell::createWithString(test.text, nullptr)->canUseFastDraw(style), test.fast);
    }
    EXPECT_FALSE(KRWPTextCell::createWithString(QStringLiteral("a\nb"), style)->canUseFastDraw(style))
        << "paragraph records";
}

TEST_F(KRWPTextCellDrawingTest, TheInflatedPathDrawsTheLaidOutLinesAndLeavesTheCellAsItWas)
{
    KRWPParagraphStyle* style = paragraphStyle(12);
    KRWPLayoutStyle* layout = layoutStyle(0);
    Ref<KRWPFrame> frame = KRWPFrame::create(layout, style, KRWPStorageKindCell);
    frame->setAutoSizeFlags(0);
    frame->setDisableLayout(false);
    Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("first line\nand the second one wraps"), style);
    Ref<KRWPTextCell> before = cell->copyWithStylesheet(sheet.get(), style, false);
    ASSERT_FALSE(cell->canUseFastDraw(style));

    // Narrow enough for the second paragraph to take two lines.
    const Rect bounds = Rect::makeXYWH(40, 8, 110, 70);
    CellCanvas canvas;
    {
        CurrentGraphicsContextScope current(canvas.context(), true);
        const AffineTransform ctm = canvas.context()->ctm();
        cell->drawInWPFrame(frame.get(), bounds, bounds, layout, style, nullptr);
        EXPECT_EQ(canvas.context()->ctm(), ctm) << "the origin is moved back";
    }

    const std::vector<Ref<KRWPLineFragment>>& lines = frame->container()->lineFragmentArray();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->range(), (Range{0, 11}));
    EXPECT_EQ(lines[1]->startCharIndex(), 11u);
    EXPECT_EQ(lines[2]->range().end(), 35u);
    EXPECT_EQ(frame->container()->frameBounds(), Rect::makeXYWH(0, 0, 110, 70)) << "the frame takes the bounds' size";

    // Three bands of ink, each just above its line's baseline, moved to the bounds' origin.
    const std::vector<int> bands = canvas.inkRowRuns();
    ASSERT_EQ(bands.size(), 3u);
    const QRect ink = canvas.inkBounds();
    EXPECT_GE(ink.left(), 40);
    EXPECT_LE(ink.right(), 150);
    EXPECT_GE(ink.top(), 8);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(bands[i], int(lines[i]->baseline()) + 8);
        EXPECT_GT(bands[i], int(lines[i]->boundsRect().origin.y) + 8 - 1);
    }

    EXPECT_FALSE(cell->isInflated());
    EXPECT_TRUE(cell->isEqualToTextCell(before.get()));
    EXPECT_EQ(frame->storage()->length(), 0u) << "the inflation is discarded";
}

TEST_F(KRWPTextCellDrawingTest, TheInflatedPathDrawsOnlyTheUpdateRectangleLines)
{
    KRWPParagraphStyle* style = paragraphStyle(12);
    KRWPLayoutStyle* layout = layoutStyle(0);
    Ref<KRWPFrame> frame = KRWPFrame::create(layout, style, KRWPStorageKindCell);
    frame->setAutoSizeFlags(0);
    frame->setDisableLayout(false);
    Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("top\nmiddle\nbottom"), style);
    const Rect bounds = Rect::makeXYWH(10, 10, 150, 66);
    CellCanvas all;
    {
        CurrentGraphicsContextScope current(all.context(), true);
        cell->drawInWPFrame(frame.get(), bounds, bounds, layout, style, nullptr);
    }
    ASSERT_EQ(all.inkRowRuns().size(), 3u);
    const std::vector<Ref<KRWPLineFragment>>& lines = frame->container()->lineFragmentArray();
    ASSERT_EQ(lines.size(), 3u);
    // An update rectangle that meets the last line's erasable bounds only, in the bounds' space.
    const float from = lines[1]->erasableBounds().maxY() + 0.5f;
    const float to = lines[2]->erasableBounds().maxY();
    ASSERT_LT(from, to);
    CellCanvas part;
    {
        CurrentGraphicsContextScope current(part.context(), true);
        cell->drawInWPFrame(frame.get(), bounds, Rect::makeXYWH(10, 10 + from, 150, to - from), layout, style, nullptr);
    }
    const std::vector<int> bands = part.inkRowRuns();
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0], all.inkRowRuns()[2]);
}

TEST_F(KRWPTextCellDrawingTest, TheInflatedPathAlignsByTheLayoutStyleItIsGiven)
{
    KRWPParagraphStyle* style = paragraphStyle(12);
    Ref<KRWPFrame> frame = KRWPFrame::create(layoutStyle(0), style, KRWPStorageKindCell);
    frame->setAutoSizeFlags(0);
    frame->setDisableLayout(false);
    Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("HH\nHH"), style);
    const Rect bounds = Rect::makeXYWH(10, 4, 150, 72);
    const auto inkFor = [&](int verticalAlignment) {
        CellCanvas canvas;
        CurrentGraphicsContextScope current(canvas.context(), true);
        cell->drawInWPFrame(frame.get(), bounds, bounds, layoutStyle(verticalAlignment), style, nullptr);
        return canvas.inkBounds();
    };
    const QRect top = inkFor(0);
    const QRect bottom = inkFor(2);
    ASSERT_FALSE(top.isEmpty());
    ASSERT_FALSE(bottom.isEmpty());
    EXPECT_EQ(frame->layoutStyle(), frame->getLayoutStyle());
    const Ref<Font> font = KRWPFastFindFontForStyle(nullptr, style, 100);
    const float descent = KRWPFontHeightInfoForFont(font.get()).mDescent;
    // "H" stands on the last baseline, one descent above the bottom of the bounds.
    EXPECT_NEAR(float(bottom.bottom() + 1), bounds.maxY() - descent, 1.0f);
    EXPECT_EQ(bottom.height(), top.height()) << "both lines move together";
    EXPECT_GT(bottom.top(), top.top());
}

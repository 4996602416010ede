#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPDrawableAttachment.h"
#include "KRWPHyperlinkField.h"
#include "KRWPSelection.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelContainerGeometryFixture.h"

#include "AffineTransform.h"
#include "BitmapContext.h"
#include "GraphicsContext.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

/// A drawable in text that the test places: it answers its frame wherever layout put it.
class HitTestGraphic : public KRWPAttachment, public KRWPDrawableAttachment {
    TV_OBJECT(HitTestGraphic)
public:
    static Ref<HitTestGraphic> make(const Rect& frame, bool anchored)
    {
        Ref<HitTestGraphic> graphic = Ref<HitTestGraphic>::adopt(new HitTestGraphic);
        graphic->frame = frame;
        graphic->anchored = anchored;
        return graphic;
    }
    bool isAnchored() const override { return anchored; }
    Size attachmentSize() const override { return Size{8, 8}; }
    void scaleToAlmostMaximumSize(Size, KRWPContainer*, const Font*) override {}
    Rect frameInContainer(KRWPContainer*) const override { return frame; }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

    Rect frame;
    bool anchored = false;

protected:
    HitTestGraphic() = default;
    ~HitTestGraphic() override = default;
};

TV_DEFINE_CLASS(HitTestGraphic, KRWPAttachment)

/// A table laid out one piece per line.
class HitTestTable : public KRWPAttachment {
    TV_OBJECT(HitTestTable)
public:
    static Ref<HitTestTable> make() { return Ref<HitTestTable>::adopt(new HitTestTable); }
    bool isPartitioned() const override { return true; }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

protected:
    HitTestTable() = default;
    ~HitTestTable() override = default;
};

TV_DEFINE_CLASS(HitTestTable, KRWPAttachment)

// "Hello\n" is a paragraph of its own line; the rest wraps over several lines.
const QString kHitText = QStringLiteral("Hello\nThe quick brown fox jumps over the lazy dog");
const Rect kHitFrame = Rect::makeXYWH(10, 20, 150, 200);

class KRWPContainerHitTestingTest : public scriveltest::ContainerGeometryTest {};

} // namespace

TEST_F(KRWPContainerHitTestingTest, ClicksBesideAndAboveLinesFindTheirPlaces)
{
    layOut(kHitText, kHitFrame);
    ASSERT_GE(container->countLines(), 3u);
    ASSERT_EQ(line(0).range(), (Range{0, 6}));
    ASSERT_FALSE(line(1).endsInBreakChar()) << "the second line wraps";
    const float midFirst = line(0).boundsRect().midY();
    const float midSecond = line(1).boundsRect().midY();
    // Right of the glyphs but inside the lines' bounds.
    const float rightOfText = line(0).boundsRect().maxX() - 1;
    ASSERT_GT(rightOfText, line(0).pixelsForCharIndex(5, container) + 5);
    ASSERT_GT(rightOfText, line(1).pixelsForCharIndex(line(1).range().max(), container) + 1);

    const struct {
        const char* what;
        Point point;
        bool pastBreak;
        bool notFound;
        std::uint32_t index;
        bool atEndOfLine;
    } cases[] = {
        {"right of a paragraph's end: before its break", {rightOfText, midFirst}, false, false, 5, false},
        {"the same past breaks: after the break", {rightOfText, midFirst}, true, false, 6, true},
        {"right of a wrapped line: its end", {rightOfText, midSecond}, false, false, line(1).range().max(), true},
        {"above the container: its start", {50, kHitFrame.minY() - 1}, false, false, 0, false},
        {"above the container, not found allowed", {50, kHitFrame.minY() - 1}, false, true, Range::NotFound, false},
        {"on the first glyph", {line(0).pixelsForCharIndex(0, container) + 1, midFirst}, false, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool atEnd = !c.atEndOfLine;
        EXPECT_EQ(container->pointToCharIndex(c.point, c.pastBreak, false, c.notFound, &atEnd), c.index);
        EXPECT_EQ(atEnd, c.atEndOfLine);
    }

    // Right of a line's bounds, above the next line: that line, its end unless not found is allowed.
    const Point pastBounds{line(0).boundsRect().maxX() + 5, midFirst};
    KRWPLineFragment* found = nullptr;
    EXPECT_EQ(container->pointToCharIndex(pastBounds, false, false, &found), 6u);
    EXPECT_EQ(found, container->lineFragmentAtIndex(0));
    EXPECT_EQ(container->pointToCharIndex(pastBounds, false, true, &found), Range::NotFound);
    // Below all lines a click goes to the last line.
    const Point below{rightOfText, container->lineFragmentArray().back()->boundsRect().maxY() + 30};
    EXPECT_EQ(container->pointToCharIndex(below, false, false, false, nullptr), storage->length());
}

TEST_F(KRWPContainerHitTestingTest, TheLastGlyphOfALineAnswersItsCharacter)
{
    layOut(kHitText, kHitFrame);
    const KRWPLineFragment& last = *container->lineFragmentArray().back();
    const std::uint32_t g = storage->length() - 1;
    ASSERT_EQ(storage->characterAtIndex(g), u'g');
    const float y = last.boundsRect().midY();
    const float onG = (last.pixelsForCharIndex(g, container) + last.pixelsForCharIndex(g + 1, container)) / 2;
    EXPECT_EQ(container->charIndexIfPointIsInTrailingGlyph({onG, y}), g);
    EXPECT_EQ(container->charIndexIfPointIsInTrailingGlyph({last.pixelsForCharIndex(g - 1, container) + 1, y}),
              Range::NotFound)
        << "the glyph before it";
}

TEST_F(KRWPContainerHitTestingTest, AnAnchoredDrawableAnswersItsOwnIndexOverText)
{
    layOut(kHitText, kHitFrame);
    const Point overQuick{line(1).pixelsForCharIndex(8, container), line(1).boundsRect().midY()};
    const std::uint32_t underText = container->pointToCharIndex(overQuick, false, false, false, nullptr);
    ASSERT_NE(underText, 0u);

    // A floating drawable anchored at the text's start lies over "quick".
    Ref<HitTestGraphic> graphic = HitTestGraphic::make(Rect::makeXYWH(overQuick.x - 5, overQuick.y - 5, 10, 10), true);
    storage->insertAttachmentOrFootnote(graphic.get(), 0);
    manager->layoutAll(0);
    ASSERT_TRUE(container->anchoredRange().contains(0));
    EXPECT_EQ(container->pointToCharIndex(overQuick, false, false, false, nullptr), 0u);
    std::uint32_t index = 99;
    EXPECT_EQ(container->findAttachmentWithPoint(overQuick, &index), graphic.get());
    EXPECT_EQ(index, 0u);
    std::uint32_t partition = 0;
    EXPECT_EQ(container->attachmentForDropAtPoint(overQuick, &index, &partition), graphic.get());
    EXPECT_EQ(partition, Range::NotFound) << "not a split attachment";

    // Beside it the text answers again.
    const Point beside{overQuick.x + 20, overQuick.y};
    EXPECT_NE(container->pointToCharIndex(beside, false, false, false, nullptr), 0u);
    EXPECT_FALSE(container->findAttachmentWithPoint(beside, &index));
}

TEST_F(KRWPContainerHitTestingTest, OfStackedAttachmentsTheSelectedOneIsHit)
{
    layOut(QStringLiteral("ab cd ef"), kHitFrame);
    // Two inline drawables whose frames overlap; the later one is drawn on top.
    Ref<HitTestGraphic> back = HitTestGraphic::make(Rect::makeXYWH(20, 20, 20, 12), false);
    Ref<HitTestGraphic> front = HitTestGraphic::make(Rect::makeXYWH(30, 20, 20, 12), false);
    storage->insertAttachmentOrFootnote(back.get(), 2);
    storage->insertAttachmentOrFootnote(front.get(), 6);
    manager->layoutAll(0);
    const Point overlap{35, 25};

    std::uint32_t index = 99;
    EXPECT_EQ(container->findAttachmentWithPoint(overlap, &index), front.get()) << "no selection: the front one";
    EXPECT_EQ(index, 6u);
    controller->selectRange({2, 1});
    EXPECT_EQ(container->findAttachmentWithPoint(overlap, &index), back.get());
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(container->findNonDeletedAttachmentWithPoint(overlap, &index), back.get());

    index = 99;
    EXPECT_FALSE(container->findNonDeletedAttachmentWithPoint({100, 25}, &index));
    EXPECT_EQ(index, 99u) << "the index is set only with an attachment";
}

TEST_F(KRWPContainerHitTestingTest, ASmartFieldIsFoundUnderItsText)
{
    layOut(QStringLiteral("see the link here"), kHitFrame);
    Ref<KRWPHyperlinkField> link =
        KRWPHyperlinkField::createWithURL(QUrl(QStringLiteral("http://example.com/")), QString(), nullptr);
    storage->addSmartField(link.get(), Range{8, 4});
    const float y = line(0).boundsRect().midY();
    const float onLink = line(0).pixelsForCharIndex(9, container) + 1;
    EXPECT_EQ(container->smartFieldAtPoint({onLink, y}), link.get());
    EXPECT_FALSE(container->smartFieldAtPoint({line(0).pixelsForCharIndex(1, container) + 1, y}));
    EXPECT_FALSE(container->smartFieldAtPoint({onLink, kHitFrame.minY() - 5})) << "above the text";
}

TEST_F(KRWPContainerHitTestingTest, TheCaretIsOneDevicePixelWideAtEveryScale)
{
    layOut(kHitText, kHitFrame);
    std::vector<std::uint32_t> pixels(64);
    const auto rotatedContext = [&pixels](float scale) {
        Ref<BitmapContext> context =
            BitmapContext::make(pixels.data(), 8, 8, 32, BitmapContext::Format::PremultipliedARGB32);
        context->scaleCTM(scale, scale);
        context->rotateCTM(float(std::numbers::pi / 4));
        return context;
    };
    const struct {
        const char* what;
        float zoom;
        Ref<BitmapContext> context;
        float width;
    } cases[] = {
        {"no canvas, no context", 0, nullptr, 1},
        {"canvas at 100%", 1, nullptr, 1},
        {"canvas at 200%", 2, nullptr, 0.5f},
        // A rotated context has no horizontal extent of (1, 1) to divide by; its x axis still
        // has a length.
        {"no canvas, a context at 2 turned by 45 degrees", 0, rotatedContext(2), 0.5f},
        {"no canvas, a context turned by 45 degrees", 0, rotatedContext(1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        owner.canvas = nullptr;
        if (c.zoom > 0) {
            owner.canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 400, 400));
            owner.canvas->setScale(c.zoom, false);
        }
        if (c.context)
            GraphicsContext::pushCurrent(c.context.get(), true);
        float scale = 0;
        const Rect caret = container->caretRectForCaretAtCharIndex(2, false, false, &scale);
        if (c.context)
            GraphicsContext::popCurrent();
        EXPECT_FLOAT_EQ(caret.size.width, c.width);
        EXPECT_FLOAT_EQ(scale, 1 / c.width);
        EXPECT_FLOAT_EQ(caret.origin.x, line(0).pixelsForCharIndex(2, container));
    }
    owner.canvas = nullptr;
}

TEST_F(KRWPContainerHitTestingTest, TheCaretStaysInsideAFullLineAndRisesWithTheBaseline)
{
    // Right-aligned text ends at the line's right edge.
    layOut(QStringLiteral("abc"), kHitFrame, {{KRWPAlignmentProperty(), Number::fromInt(1)}});
    const Rect& bounds = line(0).boundsRect();
    ASSERT_FLOAT_EQ(line(0).pixelsForCharIndex(3, container), bounds.maxX());
    EXPECT_FLOAT_EQ(container->caretRectForCaretAtCharIndex(3, true, false, nullptr).origin.x, bounds.maxX() - 1);
    EXPECT_FLOAT_EQ(container->caretRectForCaretAtCharIndex(0, false, false, nullptr).origin.x,
                    line(0).pixelsForCharIndex(0, container));

    layOut(QStringLiteral("abcdef"), kHitFrame);
    const Rect plain = container->caretRectForCaretAtCharIndex(2, false, false, nullptr);
    Ref<MutableDictionary> shift = MutableDictionary::make();
    shift->setObject(Number::fromFloat(3), KRWPBaselineShiftProperty());
    storage->mapCharacterStylePropertiesToRange(shift.get(), {0, storage->length()});
    const Rect raised = container->caretRectForCaretAtCharIndex(2, false, false, nullptr);
    EXPECT_FLOAT_EQ(raised.origin.y, plain.origin.y - 3);
    EXPECT_FLOAT_EQ(raised.size.height, plain.size.height);
    EXPECT_FLOAT_EQ(raised.origin.x, plain.origin.x);
}

TEST_F(KRWPContainerHitTestingTest, IndexesKnowTheirPointAndTheirEdges)
{
    layOut(kHitText, kHitFrame);
    ASSERT_GE(container->countLines(), 3u);
    const std::uint32_t lastLine = container->countLines() - 1;
    const std::uint32_t secondStart = line(1).startCharIndex();
    const std::uint32_t secondEnd = line(1).range().max();
    EXPECT_EQ(container->charIndexToPoint(3),
              Point::make(line(0).pixelsForCharIndex(3, container), line(0).baseline()));
    EXPECT_EQ(container->charIndexToPoint(secondStart),
              Point::make(line(1).pixelsForCharIndex(secondStart, container), line(1).baseline()));

    const struct {
        std::uint32_t index;
        bool top, left, bottom, right;
    } cases[] = {
        {0, true, true, false, false},
        {4, true, false, false, false},
        {5, true, false, false, true},       // the break ends the first line
        {secondStart, false, true, false, false},
        {secondEnd, false, false, false, false}, // a wrapped line's end stays on it, past its last character
        {secondEnd - 1, false, false, false, true},
        {storage->length(), false, false, true, false},
        // With the end allowed a wrapped line's start is the end of the line before.
        {container->lineFragmentAtIndex(lastLine)->startCharIndex(), false, false, false, false},
        {container->lineFragmentAtIndex(lastLine)->startCharIndex() + 1, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(container->isCharIndexTopEdge(c.index), c.top);
        EXPECT_EQ(container->isCharIndexLeftEdge(c.index), c.left);
        EXPECT_EQ(container->isCharIndexBottomEdge(c.index), c.bottom);
        EXPECT_EQ(container->isCharIndexRightEdge(c.index), c.right);
    }
}

TEST_F(KRWPContainerHitTestingTest, ADropOnASplitTableGoesToThePieceOfItsLine)
{
    layOut(kHitText, kHitFrame);
    // The second line shows the third piece of a table.
    Ref<HitTestTable> table = HitTestTable::make();
    KRWPLineFragment* second = container->lineFragmentAtIndex(1);
    second->setPartitionedAttachment(table.get(), 2);
    second->setContainsPartitionedAttachment(true);

    std::uint32_t index = 99;
    std::uint32_t partition = 99;
    EXPECT_EQ(container->attachmentForDropAtPoint({50, second->boundsRect().midY()}, &index, &partition), table.get());
    EXPECT_EQ(index, second->startCharIndex());
    EXPECT_EQ(partition, 2u);
    EXPECT_EQ(container->partitionIndexForAttachment(table.get()), 2u);

    index = 99;
    EXPECT_FALSE(container->attachmentForDropAtPoint({50, line(0).boundsRect().midY()}, &index, &partition));
    const float belowAll = container->lineFragmentArray().back()->boundsRect().maxY() + 10;
    EXPECT_FALSE(container->attachmentForDropAtPoint({50, belowAll}, &index, &partition));
    EXPECT_EQ(index, 99u);
    Ref<HitTestGraphic> inText = HitTestGraphic::make(Rect::zero(), false);
    EXPECT_EQ(container->partitionIndexForAttachment(inText.get()), Range::NotFound) << "not a split attachment";
}

// Paragraph fills, box borders and rules of a container. Like paragraphs share one block, so that
// a run of them reads as one shape across lines, columns and containers.

#include "KRWPContainer.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPController.h"
#include "KRWPDrawingState.h"
#include "KRWPFrame.h"
#include "KRWPHeightInfo.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"
#include "KRWPTextConstants.h"
#include "KRWPTextStyleProperties.h"

#include "KRRShape.h"
#include "KRRShapePainter.h"
#include "KRRStroke.h"

#include "KRSStyle.h"

#include "KRURangeFunctions.h"
#include "KRUTextServices.h"
#include "KRUTextWrapController.h"

#include "BezierPath.h"
#include "GraphicsContext.h"
#include "Number.h"
#include "Value.h"

#include <algorithm>

namespace {

/// How far boxes and rules stand off the text; cells are too tight for any.
float paragraphBorderDistance(const KRWPStorage* storage)
{
    return storage && storage->wpKind() == KRWPStorageKindCell ? 0.0f : 6.0f;
}

/// Characters that end a container without ending the flow of the text.
bool isParagraphFlowBreakMarker(char16_t c)
{
    return c == 0x04 || c == 0x05 || c == 0x06 || c == 0x07 || c == 0x0C;
}

/// The top of a line: its baseline less the taller of its text and its attachment.
float paragraphLineTop(const KRWPLineFragment& line, bool attachmentOnlyAgainstAscent)
{
    const KRWPHeightInfo& heights = line.heightInfo();
    const float text = attachmentOnlyAgainstAscent ? heights.mAscent : heights.mAscent + heights.mLeadingAbove;
    return line.baseline() - std::max(text, heights.mAttachmentHeight);
}

Ref<Object> paragraphStyleValue(const KRSStyle* style, const QString& key)
{
    return style ? style->valueForProperty(key) : nullptr;
}

int paragraphBorderTypeOf(const KRSStyle* style)
{
    const Number* number = objectCast<const Number>(paragraphStyleValue(style, KRWPParagraphBordersProperty()).get());
    return number ? number->intValue() : 0;
}

float paragraphFloatValue(const KRSStyle* style, const QString& key, float otherwise)
{
    const Number* number = objectCast<const Number>(paragraphStyleValue(style, key).get());
    return number ? number->floatValue() : otherwise;
}

/// The rule offset, a point or a size value; (0, 0) without one.
Point paragraphRuleOffsetOf(const KRSStyle* style)
{
    const Value* value = objectCast<const Value>(paragraphStyleValue(style, KRWPParagraphRuleOffsetProperty()).get());
    if (!value)
        return Point::zero();
    if (value->kind() == Value::Kind::Size) {
        const Size size = value->sizeValue();
        return Point::make(size.width, size.height);
    }
    return value->pointValue();
}

Ref<KRRStroke> paragraphStrokeOf(const KRSStyle* style)
{
    return Ref<KRRStroke>::retain(objectCast<KRRStroke>(paragraphStyleValue(style, KRWPStrokeProperty()).get()));
}

bool sameParagraphDecoration(const Object* a, const Object* b)
{
    if (a == b)
        return true;
    return a && b && a->isEqual(b);
}

/// The insets and column count of the layout style that governs the container; asked once per
/// drawing, and only when a paragraph needs them.
struct ParagraphLayoutValues {
    bool fetched = false;
    Size insets;
    unsigned columns = 1;
};

} // namespace

void ClipToClippingPathIfNecessary(bool* clipped, KRUTextWrapController* wrapController, KRWPContainer* container)
{
    if (!clipped || *clipped)
        return;
    *clipped = true;
    if (!wrapController)
        return;
    const Ref<BezierPath> path = wrapController->clippingPathForContainer(container);
    GraphicsContext* context = GraphicsContext::current();
    if (path && context)
        context->clipToPath(*path, path->windingRule());
}

namespace {

KRUTextWrapController* paragraphWrapControllerFor(const KRWPDrawingState* state)
{
    const KRWPController* editor = state ? state->mController : nullptr;
    const KRUTextServices* services = editor ? editor->services() : nullptr;
    return services ? services->textWrapController() : nullptr;
}

ParagraphLayoutValues& fetchParagraphLayoutValues(ParagraphLayoutValues& values, const KRWPContainer* container)
{
    if (values.fetched)
        return values;
    values.fetched = true;
    const KRWPStorage* text = container->layoutManager() ? container->layoutManager()->storage() : nullptr;
    const KRWPLayoutStyle* style = container->wpFrame() ? container->wpFrame()->layoutStyle() : nullptr;
    if (!style && text && text->supportsLayoutStyles())
        style = objectCast<KRWPLayoutStyle>(text->layoutStyleAtCharIndex(container->startCharIndex(), nullptr));
    if (style) {
        values.insets = style->adjustedInsets();
        values.columns = std::max(1u, style->columnCount());
    }
    return values;
}

/// The next paragraph start of a walk over the container's paragraphs; a paragraph cut by the
/// container's end without a break goes on past it.
std::uint32_t nextDecoratedParagraphStart(const KRWPStorage* text, Range paragraph, std::uint32_t c, std::uint32_t end)
{
    std::uint32_t next = paragraph.max();
    if (next <= c)
        next = c + 1;
    if (next == end && end != 0 && !KRWPIsBreakCharacter(text->characterAtIndex(end - 1)))
        next = paragraph.max() + 1;
    return next;
}

bool limitIntersectsRange(const KRWPBaseSelection* selection, Range range)
{
    for (std::uint32_t i = 0; i < selection->rangeCount(); ++i) {
        if (NSRangeIntersectsRange(selection->rangeAtIndex(i), range))
            return true;
    }
    return false;
}

} // namespace

void KRWPContainer::drawParagraphBackground(const Rect& rect, KRWPDrawingState* state)
{
    Q_UNUSED(rect);
    KRWPStorage* text = state ? state->mStorage : nullptr;
    GraphicsContext* context = GraphicsContext::current();
    if (m_lines.empty() || !text || !context)
        return;
    if (text->paragraphCount() == 1
        && !paragraphStyleValue(text->visibleParagraphStyleAtCharIndex(0), KRWPFillProperty()))
        return;
    const bool notHeader = text->wpKind() != KRWPStorageKindHeader;
    const Range own = rangeIncludingPartitionedAttachmentAtEnd();
    const std::uint32_t end = own.max();
    const std::uint32_t length = text->length();
    const KRWPBaseSelection* limit = state->mLimitingSelection;
    ParagraphLayoutValues layout;
    bool clipped = false;

    Ref<Object> blockFill;
    bool blockBoxed = false;
    Rect block = Rect::zero();
    bool open = false;
    const auto paint = [&] {
        if (!open)
            return;
        ClipToClippingPathIfNecessary(&clipped, paragraphWrapControllerFor(state), this);
        pDrawParagraphFill(blockFill.get(), block, blockBoxed, state);
        open = false;
        blockFill = nullptr;
    };

    context->saveGState();
    std::uint32_t c = own.location;
    while (true) {
        const Range paragraph = text->paragraphRangeAtCharIndex(c);
        if (limit && !limitIntersectsRange(limit, paragraph)) {
            c = paragraph.max() + 1;
            if (end < c)
                break;
            continue;
        }
        const KRSStyle* style = text->visibleParagraphStyleAtCharIndex(c);
        const Ref<Object> fill = state->mBlackAndWhite ? nullptr : paragraphStyleValue(style, KRWPFillProperty());
        const bool boxed = paragraphBorderTypeOf(style) == 4 && paragraphStrokeOf(style);
        const Range inside = NSIntersectionRangeWithEdge(paragraph, own, true);
        const bool insideEmpty = inside.location == Range::NotFound || inside.length == 0;
        if (insideEmpty && own.length != 0 && c != length)
            break;
        if (fill && inside.location != Range::NotFound) {
            const ParagraphLayoutValues& values = fetchParagraphLayoutValues(layout, this);
            const Size insets = values.insets;
            Rect r = paragraphRectForRange(inside);
            if (notHeader) {
                if (m_columnIndex + 1 == values.columns)
                    r.size.width += insets.width;
                if (m_columnIndex == 0) {
                    r.size.width += insets.width;
                    r.origin.x -= insets.width;
                }
            }
            float top;
            if (inside.location == m_range.location)
                top = notHeader ? m_frameBounds.minY() - insets.height : r.minY();
            else
                top = paragraphRectForRange({inside.location - 1, 0}).maxY();
            if (notHeader && paragraph.max() >= end && end < length)
                r.size.height += std::max(0.0f, m_frameBounds.maxY() - r.maxY() + insets.height);
            const Rect here = Rect::makeXYWH(r.minX(), top, r.width(), r.maxY() - top);
            if (open && sameParagraphDecoration(fill.get(), blockFill.get()) && boxed == blockBoxed) {
                block = unionRect(block, here);
            } else {
                paint();
                blockFill = fill;
                blockBoxed = boxed;
                block = here;
                open = true;
            }
        } else {
            paint();
        }
        c = nextDecoratedParagraphStart(text, paragraph, c, end);
        if (end < c)
            break;
    }

    if (open && (!limit || limit->intersectsRangeWithEdge(Range{end, 0}))) {
        const float insetHeight = fetchParagraphLayoutValues(layout, this).insets.height;
        if (end > 0 && end < length && !isParagraphFlowBreakMarker(text->characterAtIndex(end - 1))) {
            float height = std::max(block.height(), m_frameBounds.maxY() + insetHeight - block.minY());
            if (m_layoutManager) {
                const Rect footnotes = m_layoutManager->footnoteAreaRectForContainer(this);
                if (footnotes.height() > 0)
                    height = std::min(height, footnotes.minY() - block.minY());
            }
            block.size.height = height;
        } else if (end == length) {
            const KRWPLineFragment& last = *m_lines.back();
            const KRWPHeightInfo& heights = last.heightInfo();
            const float room =
                m_frameBounds.maxY() + insetHeight - (last.baseline() + heights.mDescent + heights.mSpaceAfter);
            if (room > 0 && room < heights.mDescent + heights.mLeadingAbove + heights.mAscent)
                block.size.height = m_frameBounds.maxY() + insetHeight - block.minY();
        }
        paint();
    }
    context->restoreGState();
}

void KRWPContainer::pDrawParagraphFill(Object* fill, const Rect& rect, bool hasBorder, KRWPDrawingState* state)
{
    // The border flag only keeps boxed and plain paragraphs from sharing a block.
    Q_UNUSED(hasBorder);
    Q_UNUSED(state);
    if (!fill || fill == gNull)
        return;
    // The block may reach into the insets around the container, never further.
    const Size insets = [this] {
        ParagraphLayoutValues values;
        return fetchParagraphLayoutValues(values, this).insets;
    }();
    const Rect cut = intersectionRect(rect, insetRect(m_frameBounds, -insets.width, -insets.height));
    if (cut.isEmpty())
        return;
    const Ref<KRRShape> shape = KRRShape::shapeWithRect(cut);
    KRRPaintShapeWithPainter(fill, *shape);
}

void KRWPContainer::drawParagraphBorders(const Rect& rect, KRWPDrawingState* state)
{
    Q_UNUSED(rect);
    KRWPStorage* text = state ? state->mStorage : nullptr;
    GraphicsContext* context = GraphicsContext::current();
    if (m_lines.empty() || !text || !context)
        return;
    // The wrap clip and the anti-aliasing of the boxes end with the boxes, so that the layers
    // drawn after them are neither clipped nor smoothed by them.
    context->saveGState();
    const float distance = paragraphBorderDistance(text);
    const bool notHeader = text->wpKind() != KRWPStorageKindHeader;
    const Range own = m_range;
    const std::uint32_t end = own.max();
    const std::uint32_t length = text->length();
    ParagraphLayoutValues layout;
    bool clipped = false;

    Ref<KRRStroke> boxStroke;
    Point boxOffset = Point::zero();
    Rect box = Rect::zero();
    const auto strokeBox = [&] {
        if (!boxStroke)
            return;
        ClipToClippingPathIfNecessary(&clipped, paragraphWrapControllerFor(state), this);
        pDrawParagraphStroke(boxStroke.get(),
                             insetRect(box, -(distance + boxOffset.x), -(distance + boxOffset.y)), state);
        boxStroke = nullptr;
    };

    std::uint32_t c = own.location;
    while (true) {
        const Range paragraph = text->paragraphRangeAtCharIndex(c);
        const KRSStyle* style = text->visibleParagraphStyleAtCharIndex(c);
        const Ref<KRRStroke> stroke = paragraphBorderTypeOf(style) == 4 ? paragraphStrokeOf(style) : nullptr;
        const Point offset = paragraphRuleOffsetOf(style);
        const Range inside = NSIntersectionRangeWithEdge(paragraph, own, true);
        const bool insideEmpty = inside.location == Range::NotFound || inside.length == 0;
        if (insideEmpty && own.length != 0 && c != length)
            break;
        if (stroke && inside.location != Range::NotFound) {
            KRWPLineFragment* first = nullptr;
            KRWPLineFragment* last = nullptr;
            Rect r = pParagraphRectForRange(inside, &first, &last);
            if (first) {
                const float top = paragraphLineTop(*first, false);
                r = Rect::makeXYWH(r.minX(), top, r.width(), r.maxY() - top);
            }
            if (last)
                r.size.height = last->boundsRect().maxY() - last->heightInfo().mSpaceAfter - r.minY();
            if (notHeader && paragraph.max() >= end && end < length) {
                const float insetHeight = fetchParagraphLayoutValues(layout, this).insets.height;
                r.size.height +=
                    std::max(0.0f, stroke->width() * 0.5f + m_frameBounds.maxY() - r.maxY() + insetHeight);
            }
            if (boxStroke && sameParagraphDecoration(stroke.get(), boxStroke.get()) && offset == boxOffset) {
                box = unionRect(box, r);
            } else {
                strokeBox();
                boxStroke = stroke;
                boxOffset = offset;
                box = r;
            }
        } else {
            strokeBox();
        }
        c = nextDecoratedParagraphStart(text, paragraph, c, end);
        if (end < c)
            break;
    }

    if (boxStroke) {
        const float insetHeight = fetchParagraphLayoutValues(layout, this).insets.height;
        if (end > 0 && end < length && !isParagraphFlowBreakMarker(text->characterAtIndex(end - 1))) {
            box.size.height = std::max(box.height(), m_frameBounds.maxY() + insetHeight - box.minY());
        } else if (end == length) {
            const KRWPLineFragment& last = *m_lines.back();
            const KRWPHeightInfo& heights = last.heightInfo();
            const float room =
                m_frameBounds.maxY() + insetHeight - (last.baseline() + heights.mDescent + heights.mSpaceAfter);
            const float tallest = std::max(heights.mAscent, heights.mAttachmentHeight);
            if (room > 0 && room < heights.mDescent + heights.mLeadingAbove + tallest)
                box.size.height = m_frameBounds.maxY() + insetHeight - box.minY();
        }
        strokeBox();
    }
    context->restoreGState();
}

void KRWPContainer::pDrawParagraphStroke(KRRStroke* stroke, const Rect& rect, KRWPDrawingState* state)
{
    Q_UNUSED(state);
    GraphicsContext* context = GraphicsContext::current();
    if (!stroke || !context)
        return;
    const float half = stroke->width() * 0.5f;
    context->setShouldAntialias(true);
    stroke->paintRect(insetRect(rect, -half, -half));
}

void KRWPContainer::drawParagraphSeparators(const Rect& rect, KRWPDrawingState* state)
{
    Q_UNUSED(rect);
    KRWPStorage* text = state ? state->mStorage : nullptr;
    GraphicsContext* context = GraphicsContext::current();
    if (m_lines.empty() || !text || !context)
        return;
    const float distance = paragraphBorderDistance(text);
    bool clipped = false;
    context->saveGState();
    Range tracked = text->paragraphRangeAtCharIndex(m_range.location);
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const Range lineRange = line->range();
        const bool starts = lineRange.location == tracked.location;
        // The last paragraph's range holds the storage's closing marker, which no line shows.
        const bool ends = lineRange.max() >= std::min(tracked.max(), text->length());
        if (!starts && !ends)
            continue;
        const KRSStyle* style = text->visibleParagraphStyleAtCharIndex(lineRange.location);
        const int type = paragraphBorderTypeOf(style);
        const Ref<KRRStroke> stroke = paragraphStrokeOf(style);
        if (type != 0 && stroke) {
            const float firstIndent = paragraphFloatValue(style, KRWPFirstLineIndentProperty(), 0);
            const float leftIndent = paragraphFloatValue(style, KRWPLeftIndentProperty(), 0);
            const float rightIndent = paragraphFloatValue(style, KRWPRightIndentProperty(), 0);
            const float smallerIndent = std::min(firstIndent, leftIndent);
            const float available = m_frameBounds.width() - smallerIndent - rightIndent;
            const float ruleLength = available * paragraphFloatValue(style, KRWPParagraphRuleWidthProperty(), 1);
            const float startX = m_frameBounds.minX() + smallerIndent + (available - ruleLength) * 0.5f;
            const float half = stroke->width() * 0.5f;
            const float offset = paragraphRuleOffsetOf(style).y;
            const auto rule = [&](float y) {
                ClipToClippingPathIfNecessary(&clipped, paragraphWrapControllerFor(state), this);
                const Ref<BezierPath> path = BezierPath::make();
                path->moveToPoint(Point::make(startX, y));
                path->lineToPoint(Point::make(startX + ruleLength, y));
                stroke->paintPath(*path);
            };
            if (starts && (type == 1 || type == 3))
                rule(paragraphLineTop(*line, false) - (distance + offset + half));
            if (ends && (type == 2 || type == 3))
                rule(line->baseline() + line->heightInfo().mDescent + distance + offset + half);
        }
        if (ends)
            tracked = text->paragraphRangeAtCharIndex(lineRange.max());
    }
    context->restoreGState();
}

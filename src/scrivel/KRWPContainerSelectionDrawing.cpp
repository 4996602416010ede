// What a container shows of where the user is: the selection highlight (of text, a list label
// and attachments), the caret, the drop caret, the marked text of an input method and the
// outline of the range a drag would replace.

#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPAttachmentIterator.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPDrawingState.h"
#include "KRWPHeightInfo.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPListLabel.h"
#include "KRWPSelection.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"
#include "KRWPTextDrawing.h"

#include "KRRUtility.h"

#include "KRURangeFunctions.h"

#include "AttributedString.h"
#include "Color.h"
#include "Dictionary.h"
#include "Number.h"
#include "GraphicsContext.h"
#include "SystemColors.h"
#include "Window.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

enum HighlightSelectionType { kHighlightTopicSelection = 2, kHighlightOutlineSelection = 3 };

int highlightSelectionTypeOf(const KRWPBaseSelection* selection)
{
    const KRWPSelection* full = objectCast<const KRWPSelection>(selection);
    return full ? full->selectionType() : 0;
}

/// The colour selections are filled with: a fixed grey when the text is not the focus, else the
/// system's highlight colour.
Ref<Color> highlightFillColor(bool dimmed)
{
    return dimmed ? KRWPDimmedSelectionColor() : KRWPSelectedTextBackgroundColor();
}

/// Moves both ends to the centres of their device pixels and strokes the segment with the width.
void strokeHairlineOnPixelCentres(GraphicsContext* context, Point from, Point to, float width)
{
    const auto centre = [context](Point point) {
        const Point device = context->convertPointToDeviceSpace(point);
        return context->convertPointToUserSpace(
            Point::make(std::floor(device.x) + 0.5f, std::floor(device.y) + 0.5f));
    };
    const Point a = centre(from);
    const Point b = centre(to);
    StrokeLine(a.x, a.y, b.x, b.y, width);
}

} // namespace

Ref<Color> KRWPDimmedSelectionColor()
{
    return Color::calibratedRGB(0.8314f, 0.8314f, 0.8314f, 1);
}

Ref<Color> KRWPSelectedTextBackgroundColor()
{
    return SystemColors::selectedTextBackground();
}

Ref<Color> KRWPDropFeedbackColor()
{
    return Color::calibratedRGB(0, 125.0f / 255.0f, 1, 1);
}

Ref<Color> KRWPMarkedTextColor()
{
    return Color::calibratedRGB(1, 0.866667f, 0.333333f, 1);
}

Ref<KRWPBaseSelection> KRWPContainer::pSelectionWithoutSpecialFields(const KRWPBaseSelection* selection,
                                                                      std::vector<Ref<KRWPSmartField>>* fields) const
{
    KRWPController* editor = controller();
    if (!selection)
        return nullptr;
    if (editor) {
        Ref<KRWPBaseSelection> covered;
        const Range inside = NSIntersectionRangeWithEdge(m_range, selection->superRange(), true);
        std::vector<Ref<KRWPSmartField>> special =
            editor->fieldsWithSpecialSelectionsForRange(inside, selection, &covered);
        if (!special.empty()) {
            Ref<KRWPBaseSelection> reduced = KRWPBaseSelection::make(*selection);
            if (covered)
                reduced->subtractSelection(*covered);
            if (fields)
                *fields = std::move(special);
            return reduced;
        }
    }
    return KRWPBaseSelection::make(*selection);
}

std::vector<Rect> KRWPContainer::selectionRectsForSelection(const KRWPBaseSelection* selection,
                                                            const KRWPDrawingState* state,
                                                            bool forHighlight) const
{
    std::vector<Rect> rects;
    KRWPStorage* text = state && state->mStorage ? state->mStorage
                                                 : (m_layoutManager ? m_layoutManager->storage() : nullptr);
    if (!selection || !text)
        return rects;
    const int type = highlightSelectionTypeOf(selection);
    const KRWPController* editor = controller();
    const std::uint32_t length = text->length();

    std::vector<Range> ranges;
    for (std::uint32_t i = 0; i < selection->rangeCount(); ++i)
        ranges.push_back(selection->rangeAtIndex(i));
    // A selected trailing empty paragraph gets a highlight of its own on the last line.
    const KRWPSelection* full = objectCast<const KRWPSelection>(selection);
    if (full && full->topicTrailingParIsSelected() && length > 0
        && KRWPIsBreakCharacter(text->characterAtIndex(length - 1)))
        ranges.push_back({length, 0});

    const float roundedRight = KRRRound(m_frameBounds.maxX());
    const AffineTransform ctm = state ? state->mTransform : AffineTransform::identity();
    const float fractionX = ctm.tX - std::floor(ctm.tX);
    const float fractionY = ctm.tY - std::floor(ctm.tY);

    for (const Range r : ranges) {
        if (r.max() < m_range.location || m_range.max() < r.location)
            continue;
        for (const Ref<KRWPLineFragment>& line : m_lines) {
            const Range lineRange = line->range();
            const bool overlaps = NSRangeIntersectsRange(r, lineRange) && !r.isEmpty() && !lineRange.isEmpty();
            const std::uint32_t at = lineRange.location;
            const bool emptyLineInside =
                lineRange.isEmpty() && ((at >= r.location && at < r.max()) || at == r.location);
            if (!overlaps && !emptyLineInside)
                continue;
            Rect rect;
            if (line->containsPartitionedAttachment()) {
                rect = line->boundsRect();
            } else {
                rect = line->rectForLineRange(NSIntersectionRangeWithEdge(r, lineRange, true), this, true);
                const bool structured = type == kHighlightTopicSelection || type == kHighlightOutlineSelection;
                if (emptyLineInside && !overlaps && structured)
                    rect.size.width = std::max(rect.size.width, 1.0f);
                rect = integralRect(rect);
            }
            const Rect& bounds = line->boundsRect();
            if (type == kHighlightTopicSelection) {
                float left = bounds.minX();
                if (const KRWPListLabel* label = line->listLabel())
                    left += label->labelIndent() + label->alignmentAdjustment();
                rect = KRRGrowRectToPoint(rect, Point::make(left, rect.minY()));
                rect = KRRGrowRectToPoint(rect, Point::make(bounds.maxX(), rect.minY()));
            } else if (type == kHighlightOutlineSelection && forHighlight && editor && editor->isOutlinerOn()) {
                rect = KRRGrowRectToPoint(rect, Point::make(bounds.maxX(), rect.minY()));
            }
            if (rect.maxX() == roundedRight - 1)
                rect.size.width += 1;
            rect = offsetRect(rect, fractionX, fractionY);
            Rect clip;
            if (state && line->shouldClip(state, 1, &clip))
                rect = intersectionRect(rect, clip);
            if (rect.maxY() > m_frameBounds.maxY())
                rect.size.height = std::max(0.0f, m_frameBounds.maxY() - rect.minY());
            rects.push_back(rect);
        }
    }
    return rects;
}

void KRWPContainer::drawSelection(KRWPBaseSelection* selection, const Rect& rect, KRWPDrawingState* state,
                                  bool isDimmed)
{
    Q_UNUSED(rect);
    GraphicsContext* context = GraphicsContext::current();
    if (!selection || !context)
        return;
    // Fields that highlight themselves are left out of the plain highlight and draw their own.
    std::vector<Ref<KRWPSmartField>> fields;
    const Ref<KRWPBaseSelection> reduced = pSelectionWithoutSpecialFields(selection, &fields);
    const std::vector<Rect> rects = selectionRectsForSelection(fields.empty() ? selection : reduced.get(), state, true);
    context->saveGState();
    context->setShouldAntialias(false);
    context->setFillColor(*highlightFillColor(isDimmed));
    for (const Rect& part : rects)
        context->fillRect(part);
    context->setShouldAntialias(true);
    for (const Ref<KRWPSmartField>& field : fields)
        field->customHiliteWithContainer(this, reduced.get(), field->findRange());
    context->restoreGState();
}

void KRWPContainer::pDrawListSelection(KRWPBaseSelection* selection, const Rect& rect, bool isDimmed)
{
    Q_UNUSED(rect);
    GraphicsContext* context = GraphicsContext::current();
    if (!selection || !context)
        return;
    const std::uint32_t left = selection->left();
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const KRWPListLabel* label = line->listLabel();
        if (!label || line->startCharIndex() != left)
            continue;
        const Rect& bounds = line->boundsRect();
        context->setFillColor(*highlightFillColor(isDimmed));
        context->fillRect(Rect::makeXYWH(bounds.minX() + label->labelIndent() + label->alignmentAdjustment(),
                                         bounds.minY(), label->width(), bounds.height()));
        return;
    }
}

void KRWPContainer::drawAttachmentSelection(KRWPBaseSelection* selection, const Rect& rect, KRWPDrawingState* state,
                                            std::uint32_t flags)
{
    KRWPStorage* text = state ? state->mStorage : nullptr;
    if (!selection || !text)
        return;
    // Inline attachments draw their highlight or handles as part of their line.
    const Range own = rangeIncludingPartitionedAttachmentAtEnd();
    for (std::uint32_t i = 0; i < selection->rangeCount(); ++i) {
        const Range part = intersectionRange(selection->rangeAtIndex(i), own);
        if (part.isEmpty())
            continue;
        for (const Ref<KRWPLineFragment>& line : m_lines) {
            if (NSRangeIntersectsRange(line->rangeIncludingPartialPartitionedAttachment(), part)
                && intersectsRect(line->erasableBounds(), rect))
                line->drawInRect(rect, state, flags);
        }
    }
    if (text->attachmentCount() == 0 || m_anchoredRange.isEmpty())
        return;
    const KRWPController* editor = controller();
    for (std::uint32_t i = 0; i < selection->rangeCount(); ++i) {
        const Range part = intersectionRange(selection->rangeAtIndex(i), m_anchoredRange);
        if (part.isEmpty())
            continue;
        KRWPAttachmentIterator attachments(text, part);
        std::uint32_t charIndex = 0;
        while (KRWPAttachment* attachment = attachments.nextAttachment(&charIndex)) {
            if (!attachment->isAnchored() || text->hiddenTextAtCharIndex(charIndex))
                continue;
            if (editor && editor->isOutlinerOn() && text->paragraphHiddenAtCharIndex(charIndex))
                continue;
            // The erasable bounds of an attachment take in its handles.
            if (!intersectsRect(attachment->erasableBoundsInContainer(this, 0), rect))
                continue;
            if (flags & KRWPLineFragment::DrawAttachmentHandles)
                attachment->drawHandlesInContainer(this, 0, state->mCanvas, rect);
            if (flags & KRWPLineFragment::DrawAttachmentHighlights)
                attachment->drawHighlightInContainer(this, 0, state->mCanvas, rect);
        }
    }
}

void KRWPContainer::drawCaret(bool active, KRWPBaseSelection* selection, KRWPDrawingState* state)
{
    GraphicsContext* context = GraphicsContext::current();
    KRWPController* editor = controller();
    KRWPStorage* text = state ? state->mStorage : nullptr;
    if (!context || !editor || !text || !m_layoutManager)
        return;
    const Range drop = editor->dropRange();
    const bool dropCaret = editor->isTrackingDrag() && drop.location != Range::NotFound && drop.length == 0
                           && containsCharIndex(drop.location) && !text->isPopulatedWithInstructionalText();
    const Window* window = m_layoutManager->window();
    const bool textCaret =
        active && !selection && editor->caretShouldDraw() && window && window->isKeyWindow();
    if (!dropCaret && !textCaret)
        return;

    context->saveGState();
    context->setShouldAntialias(false);
    context->clipToRect(m_frameBounds);
    const std::uint32_t index = dropCaret ? drop.location : editor->insertionCharIndex();
    const bool atEnd = dropCaret ? false : editor->isCaretAtEndOfLine();
    if (m_layoutManager->containerForCaretAtCharIndexWithNoValidation(index, atEnd) == this) {
        float scale = 1;
        const Rect caret = caretRectForCaretAtCharIndex(index, atEnd, dropCaret, &scale);
        const Point top = caret.origin;
        const Point bottom = Point::make(caret.minX(), caret.minY() + caret.height() - 1);
        const float onePixel = std::fabs(context->convertSizeToUserSpace(Size::make(1, 1)).width);
        context->setStrokeColor(*editor->caretColor());
        strokeHairlineOnPixelCentres(context, top, bottom, onePixel);
        editor->setLastCaretDraw();
    }
    context->restoreGState();
}

void KRWPContainer::drawMark(Range markedRange, KRWPDrawingState* state)
{
    GraphicsContext* context = GraphicsContext::current();
    const Range marked = intersectionRange(markedRange, m_range);
    if (!context || marked.isEmpty())
        return;
    const KRWPController* editor = controller();
    const AttributedString* string = editor ? editor->markedString() : nullptr;
    KRWPFrame* frame = wpFrame();
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const Range part = intersectionRange(line->range(), marked);
        if (part.isEmpty())
            continue;
        if (!string) {
            const Rect rect = intersectionRect(line->rectForLineRange(part, this, true), m_frameBounds);
            if (!rect.isEmpty()) {
                context->setFillColor(*KRWPMarkedTextColor());
                context->fillRect(rect);
            }
            continue;
        }
        // The input method's runs, each over the storage characters from the marked range's start.
        std::uint32_t offset = 0;
        while (offset < string->length()) {
            Range run;
            const Ref<Dictionary> attributes = string->attributesAtIndex(offset, &run);
            if (run.length == 0)
                break;
            offset = run.max();
            const Range covered = intersectionRange({markedRange.location + run.location, run.length}, part);
            if (covered.isEmpty() || !attributes)
                continue;
            const Rect rect = line->rectForLineRange(covered, this, true);
            const Ref<Object> backgroundValue = attributes->objectForKey(AttributeName::BackgroundColor);
            const Ref<Object> underlineValue = attributes->objectForKey(AttributeName::UnderlineStyle);
            const Ref<Object> colourValue = attributes->objectForKey(AttributeName::UnderlineColor);
            if (const Color* background = objectCast<const Color>(backgroundValue.get())) {
                context->setFillColor(*background);
                context->fillRect(rect);
            }
            const Number* underline = objectCast<const Number>(underlineValue.get());
            const float thickness = underline ? underline->floatValue() : 0;
            if (thickness == 0 || !state)
                continue;
            const KRWPHeightInfo& heights = line->heightInfo();
            float y = std::min(line->baseline() + heights.mDescent + 2 + thickness * 0.5f, rect.maxY());
            if (y > m_frameBounds.maxY() && frame && frame->shouldConstrainInputMarkInContainer(this))
                y = m_frameBounds.maxY();
            y = std::floor(y) - 1;
            const Color* colour = objectCast<const Color>(colourValue.get());
            context->saveGState();
            context->setStrokeColor(colour ? *colour : *Color::black());
            context->setFillColor(colour ? *colour : *Color::black());
            line->drawAdornmentLineStartingAt(Point::make(rect.minX(), y), rect.width() - 1, thickness, 1, state);
            context->restoreGState();
        }
    }
}

void KRWPContainer::pDrawFramedDropRangeWithDrawingState(KRWPDrawingState* state)
{
    GraphicsContext* context = GraphicsContext::current();
    const KRWPController* editor = controller();
    if (!context || !editor || !editor->isTrackingDrag())
        return;
    context->setStrokeColor(*KRWPDropFeedbackColor());
    context->setFillColor(*KRWPDropFeedbackColor());
    const Range drop = editor->dropRange();
    if (drop.location != Range::NotFound && drop.length > 0)
        pStrokeEdgesForRange(drop, state);
}

namespace {

/// One box of the outline sweep: its horizontal extent and where its sides start.
struct OutlineEdgeBox {
    float x0 = 0;
    float x1 = 0;
    float leftStart = 0;
    float rightStart = 0;
};

float outlineLastBoxRight(const std::vector<OutlineEdgeBox>& boxes)
{
    return boxes.empty() ? FLT_MIN : boxes.back().x1;
}

} // namespace

void KRWPContainer::pStrokeEdgesForRange(Range range, KRWPDrawingState* state)
{
    GraphicsContext* context = GraphicsContext::current();
    const Range q = intersectionRange(range, m_range);
    if (!context || q.isEmpty())
        return;
    context->saveGState();
    context->setShouldAntialias(false);
    // Square ends take each hairline half a pixel past its end points, so that the pixel where
    // two edges meet is filled whichever way the rasteriser rounds a pixel on a segment's end.
    context->setLineCap(BezierPath::LineCap::Square);
    const float w = sOnePixelSize(state);
    const float right = KRRRound(m_frameBounds.maxX());
    const float bottomLimit = KRRRound(m_frameBounds.maxY());
    const auto stroke = [&](float x0, float y0, float x1, float y1) {
        strokeHairlineOnPixelCentres(context, Point::make(x0, y0), Point::make(x1, y1), w);
    };
    const auto closeBoxes = [&](const std::vector<OutlineEdgeBox>& boxes, float x, float y) {
        for (const OutlineEdgeBox& box : boxes) {
            if (box.x1 > x)
                stroke(std::max(x, box.x0), y, box.x1, y);
        }
    };

    // One box per line part, rounded to whole points and kept inside the container.
    std::vector<Rect> rects;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const Range part = intersectionRange(line->range(), q);
        if (part.isEmpty())
            continue;
        Rect rect = line->rectForLineRange(part, this, true);
        if (rect.maxX() == right - 1)
            rect.size.width += 1;
        const float x0 = std::round(rect.minX());
        const float y0 = std::round(rect.minY());
        const float x1 = std::min(std::round(rect.maxX()), right);
        const float y1 = std::min(std::round(rect.maxY()), bottomLimit);
        if (x1 - x0 <= 0)
            continue;
        rects.push_back(Rect::makeXYWH(x0, y0, x1 - x0, y1 - y0));
    }
    if (rects.empty()) {
        context->restoreGState();
        return;
    }
    const float infinity = std::numeric_limits<float>::infinity();

    std::vector<OutlineEdgeBox> row;
    std::vector<OutlineEdgeBox> above;
    std::vector<float> sides;
    float top = -1;
    float previousBottom = -1;
    float rowBottom = -1;
    float uncutBottom = -1;
    for (std::size_t i = 0; i <= rects.size(); ++i) {
        const bool closing = i == rects.size();
        const float bx0 = closing ? infinity : rects[i].minX();
        const float bx1 = closing ? infinity : rects[i].maxX();
        const float by = closing ? infinity : rects[i].minY();
        const float bh = closing ? 0 : rects[i].height();

        if (i == 0 || closing || by != top) {
            // Close the current row.
            closeBoxes(above, outlineLastBoxRight(row), previousBottom - w);
            if (top > previousBottom) {
                const float lastRight = row.empty() ? -infinity : row.back().x1;
                for (const float x : sides) {
                    if (x > lastRight)
                        break;
                    for (const OutlineEdgeBox& box : row) {
                        if (box.x0 <= x && x <= box.x1) {
                            stroke(x, previousBottom, x, top - w);
                            break;
                        }
                    }
                }
            } else if (top < previousBottom) {
                for (const float x : sides) {
                    const bool held = std::any_of(row.begin(), row.end(),
                                                  [x](const OutlineEdgeBox& box) { return box.x0 < x && x < box.x1; });
                    if (!held)
                        stroke(x, previousBottom - w, x, top - w);
                }
            }
            above.clear();
            sides.clear();
            const bool touches = by < uncutBottom + w;
            const float sideEnd = std::min(rowBottom, by) - w;
            for (const OutlineEdgeBox& box : row) {
                stroke(box.x0, box.leftStart, box.x0, sideEnd);
                stroke(box.x1, sideEnd, box.x1, box.rightStart);
                if (touches) {
                    sides.push_back(box.x0);
                    sides.push_back(box.x1);
                }
            }
            std::sort(sides.begin(), sides.end());
            if (touches)
                above = row;
            else
                closeBoxes(row, FLT_MIN, rowBottom);
            row.clear();
            previousBottom = rowBottom;
            top = by;
            if (!closing) {
                uncutBottom = by + bh;
                rowBottom = std::min(uncutBottom, bottomLimit);
            }
        }
        if (closing)
            break;

        // The top edge of the box, where the row above does not cover it.
        OutlineEdgeBox box{bx0, bx1, previousBottom, previousBottom};
        float c = bx0;
        const float lastRight = outlineLastBoxRight(row);
        bool strokedAny = false;
        for (const OutlineEdgeBox& a : above) {
            if (c >= a.x1) {
                if (a.x1 >= lastRight) {
                    if (a.x1 != lastRight)
                        stroke(std::max(lastRight, a.x0), previousBottom - w, a.x1, previousBottom - w);
                    if (previousBottom > top) {
                        stroke(a.x1, previousBottom - w, a.x1, top);
                        if (a.x0 > lastRight)
                            stroke(a.x0, previousBottom - w, a.x0, top);
                    }
                }
                continue;
            }
            if (a.x0 >= bx1)
                break;
            const float g = std::max(a.x0, lastRight);
            if (c != g) {
                if (c < g) {
                    stroke(c, top - w, g, top - w);
                    box.leftStart = top;
                } else {
                    stroke(c, previousBottom - w, g, previousBottom - w);
                }
                strokedAny = true;
            }
            c = std::min(a.x1, bx1);
        }
        if (c != bx1) {
            stroke(c, top, bx1, top);
            box.rightStart = top;
            if (!strokedAny)
                box.leftStart = top;
        }
        row.push_back(box);
    }
    context->restoreGState();
}

void KRWPContainer::strokeRectForRange(Range range, float horizontalInset)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->setShouldAntialias(false);
    Rect framed = Rect::zero();
    bool any = false;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const Range part = intersectionRange(line->range(), range);
        if (part.isEmpty())
            continue;
        const Rect rect = integralRect(line->rectForLineRange(part, this, true));
        framed = any ? unionRect(framed, rect) : rect;
        any = true;
    }
    if (!any || framed.height() <= 0 || framed.width() <= 0)
        return;
    framed = intersectionRect(insetRect(framed, horizontalInset, 0), m_frameBounds);
    if (framed.maxX() == KRRRound(m_frameBounds.maxX()) - 1)
        framed.size.width += 1;
    context->setLineWidth(1);
    context->strokeRect(framed);
}

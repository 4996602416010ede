// Rectangles of ranges, selections, paragraphs and labels in a container, and conversion between
// the container and the view that shows it.

#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPAttachmentIterator.h"
#include "KRWPController.h"
#include "KRWPDrawableAttachment.h"
#include "KRWPFrame.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPListLabel.h"
#include "KRWPParagraphStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRRShadow.h"
#include "KRRUtility.h"

#include "KRSStyle.h"

#include "KRURangeFunctions.h"

#include "Number.h"
#include "ScrollView.h"
#include "View.h"

#include <algorithm>
#include <cmath>

namespace {

enum SelectionTypes { kLabelSelection = 1, kTopicSelection = 2, kOutlineSelection = 3 };

/// The box around both, zero-width rectangles (the place of an empty range) included.
Rect joinEdges(const Rect& a, const Rect& b)
{
    const float x = std::min(a.minX(), b.minX());
    const float y = std::min(a.minY(), b.minY());
    return Rect::makeXYWH(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
}

/// A selection rectangle made whole; one that stops a point short of the container's right edge
/// is taken to it, so that a selection to the line's end leaves no sliver.
Rect wholeSelectionRect(const Rect& rect, const Rect& frameBounds)
{
    Rect whole = integralRect(rect);
    if (whole.maxX() == KRRRound(frameBounds.maxX()) - 1)
        whole.size.width += 1;
    return whole;
}

/// The view that shows the manager's containers; none without an owner.
View* containersView(const KRWPLayoutManager& manager)
{
    KRWPLayoutManagerOwner* owner = manager.owner();
    return owner ? owner->viewForWPContainers() : nullptr;
}

/// Whether a numeric property (underline, strike-through) is on.
bool isOn(const Ref<Object>& value)
{
    const Number* number = objectCast<const Number>(value.get());
    return number && number->intValue() != 0;
}

} // namespace

Rect KRWPContainer::rectForRange(Range range, bool firstOnly, Range* actualRange) const
{
    const bool empty = range.isEmpty();
    const Range inside = NSIntersectionRangeWithEdge(range, m_range, empty);
    if (actualRange)
        *actualRange = inside;
    if (inside.location == Range::NotFound)
        return Rect::zero();
    Rect result = Rect::zero();
    bool found = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const KRWPLineFragment* line = m_lines[i].get();
        const Range lineRange = line->range();
        // An insertion point at a line's end belongs to the next line.
        if (empty && lineRange.max() == range.location && i + 1 < m_lines.size())
            continue;
        Range part;
        if (firstOnly && range.location < lineRange.location) {
            part = {lineRange.location, 0};
        } else {
            part = NSIntersectionRangeWithEdge(inside, lineRange, empty);
            // A line that only touches a non-empty range shows none of it.
            if (part.location == Range::NotFound || (!empty && part.isEmpty()))
                continue;
        }
        const Rect rect = line->rectForLineRange(part, this, false);
        if (found) {
            result = joinEdges(result, rect);
            continue;
        }
        result = rect;
        found = true;
        if (firstOnly) {
            if (actualRange)
                *actualRange = part;
            break;
        }
        // An empty range has one place.
        if (empty)
            break;
    }
    return result;
}

Rect KRWPContainer::boundingRectForSelection(const KRWPSelection* selection, bool includeAnchoredShapes) const
{
    Rect answer = Rect::zero();
    KRWPStorage* text = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!selection || !text)
        return answer;
    const KRWPController* editor = controller();
    const Range own = rangeIncludingPartitionedAttachmentAtEnd();
    const Range anchored = m_anchoredRange;
    const std::uint32_t length = text->length();
    std::vector<Range> ranges;
    for (std::uint32_t i = 0; i < selection->rangeCount(); ++i)
        ranges.push_back(selection->rangeAtIndex(i));
    const bool trailing = selection->topicTrailingParIsSelected() && length > 0
                          && KRWPIsBreakCharacter(text->characterAtIndex(length - 1)) && own.end() >= length;
    if (trailing)
        ranges.push_back({length, 0});
    const int type = selection->selectionType();
    const bool structured = type == kLabelSelection || type == kTopicSelection || type == kOutlineSelection;

    const auto addAttachments = [&](Range range, bool anchoredOnly) {
        KRWPAttachmentIterator attachments(text, range);
        std::uint32_t charIndex = Range::NotFound;
        while (const KRWPAttachment* attachment = attachments.nextAttachment(&charIndex)) {
            if (!dynamic_cast<const KRWPDrawableAttachment*>(attachment))
                continue;
            if (anchoredOnly && !attachment->isAnchored())
                continue;
            if (editor && editor->isOutlinerOn() && text->paragraphHiddenAtCharIndex(charIndex))
                continue;
            answer = unionRect(answer, attachment->erasableBoundsInContainer(const_cast<KRWPContainer*>(this), 0));
        }
    };

    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const Range range = ranges[r];
        const bool isTrailing = trailing && r + 1 == ranges.size();
        Range part = isTrailing ? Range{length, 0} : intersectionRange(range, own);
        if (!isTrailing && range.isEmpty() && range.location >= own.location && range.location <= own.end()) {
            part = {range.location, 0};
        } else if (!isTrailing && part.isEmpty() && !structured) {
            if (includeAnchoredShapes && anchored.length > 0) {
                const Range anchoredPart = intersectionRange(range, anchored);
                if (!anchoredPart.isEmpty())
                    addAttachments(anchoredPart, true);
            }
            continue;
        }
        for (const Ref<KRWPLineFragment>& line : m_lines) {
            const Range lineRange = line->range();
            Range linePart;
            if (lineRange.isEmpty()) {
                const bool inside = part.isEmpty() ? lineRange.location == part.location
                                                   : part.contains(lineRange.location);
                if (!inside)
                    continue;
                linePart = lineRange;
            } else {
                linePart = intersectionRange(part, lineRange);
                if (linePart.isEmpty())
                    continue;
            }
            const Rect rect = line->rectForLineRange(linePart, this, true);
            answer = unionRect(answer, wholeSelectionRect(rect, m_frameBounds));
            // A topic selection covers the list label in front of the text.
            if (type == kTopicSelection && line->listLabel()) {
                if (answer.isEmpty())
                    answer = line->labelRect(this);
                else
                    answer = KRRGrowRectToPoint(answer, Point::make(line->boundsRect().origin.x, answer.origin.y));
            }
        }
        if (includeAnchoredShapes && !part.isEmpty())
            addAttachments(part, false);
    }

    // The rectangle never passes what a scroll view around the text can show.
    KRWPLayoutManagerOwner* owner = m_layoutManager->owner();
    if (const View* view = dynamic_cast<const View*>(owner)) {
        if (const ScrollView* scrollView = view->enclosingScrollView()) {
            const Size limit = scrollView->bounds().size;
            answer.size.width = std::min(answer.size.width, limit.width);
            answer.size.height = std::min(answer.size.height, limit.height);
        }
    }
    return answer;
}

Rect KRWPContainer::paragraphRectForRange(Range range) const
{
    return pParagraphRectForRange(range, nullptr, nullptr);
}

Rect KRWPContainer::pParagraphRectForRange(Range range, KRWPLineFragment** firstFragment,
                                           KRWPLineFragment** lastFragment) const
{
    if (firstFragment)
        *firstFragment = nullptr;
    if (lastFragment)
        *lastFragment = nullptr;
    std::uint32_t firstIndex = charIndexToLineIndex(range.location, false);
    KRWPLineFragment* first = lineFragmentAtIndex(firstIndex);
    if (!first)
        return Rect::zero();
    // A range that starts at a line's end starts on the next line.
    if (range.location >= first->range().max() && firstIndex + 1 < m_lines.size())
        first = m_lines[++firstIndex].get();
    KRWPLineFragment* last = first;
    for (std::size_t i = firstIndex + 1; i < m_lines.size() && m_lines[i]->startCharIndex() < range.max(); ++i)
        last = m_lines[i].get();
    if (firstFragment)
        *firstFragment = first;
    if (lastFragment)
        *lastFragment = last;
    const float top = first->boundsRect().origin.y;
    const KRWPHeightInfo& heights = last->heightInfo();
    return Rect::makeXYWH(m_frameBounds.origin.x, top, m_frameBounds.size.width,
                          last->baseline() + heights.mDescent + heights.mSpaceAfter - top);
}

Rect KRWPContainer::rectForParagraphFill() const
{
    Rect rect = m_frameBounds;
    const KRWPStorage* text = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!text)
        return rect;
    // A text box's columns take their layout style from their frame; body text from the storage.
    const KRWPLayoutStyle* style = m_frame ? m_frame->layoutStyle() : nullptr;
    if (!style && text->supportsLayoutStyles())
        style = objectCast<KRWPLayoutStyle>(text->layoutStyleAtCharIndex(m_range.location, nullptr));
    if (style) {
        const Size insets = style->adjustedInsets();
        rect = insetRect(rect, -insets.width, -insets.height);
    }
    if (m_lines.empty())
        return rect;
    const KRWPLineFragment* last = m_lines.back().get();
    const KRWPHeightInfo& heights = last->heightInfo();
    const float textBottom = last->baseline() + heights.mDescent + heights.mSpaceAfter;
    const float bottom = rect.maxY();
    const std::uint32_t end = m_range.max();
    // Text whose paragraph goes on in the next container is filled to the container's bottom; a
    // paragraph that ends here (the last one's range also holds the terminator) stops below it.
    const bool endsParagraph =
        end == 0 || end >= text->length() || end >= text->paragraphRangeAtCharIndex(end - 1).max();
    const float limit = endsParagraph ? textBottom : bottom;
    const float gap = bottom - limit;
    if (gap > 0 && gap >= heights.mLeadingAbove + heights.mAscent + heights.mDescent)
        rect.size.height = limit - rect.origin.y;
    return rect;
}

Rect KRWPContainer::labelRectForCharIndex(std::uint32_t index) const
{
    if (!rangeIncludingPartitionedAttachmentAtEnd().contains(index))
        return Rect::zero();
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        if (line->range().contains(index) || line->startCharIndex() == index)
            return line->labelGlyphRect(this);
    }
    return Rect::zero();
}

Rect KRWPContainer::glyphRectForRange(Range range, bool includingLabel) const
{
    KRWPStorage* text = m_layoutManager ? m_layoutManager->storage() : nullptr;
    const Range inside =
        NSIntersectionRangeWithEdge(range, rangeIncludingPartitionedAttachmentAtEnd(), range.isEmpty());
    if (!text || inside.location == Range::NotFound)
        return Rect::zero();
    Rect answer = Rect::zero();
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const Range lineRange = line->range();
        const Range meet = NSIntersectionRangeWithEdge(inside, lineRange, inside.isEmpty());
        const bool meets = meet.location != Range::NotFound && (inside.isEmpty() || !meet.isEmpty());
        if (!meets && !(lineRange.isEmpty() && lineRange.location == inside.max()))
            continue;
        const std::uint32_t stop = std::min(lineRange.max(), range.max());
        for (std::uint32_t at = lineRange.location; at < stop;) {
            Range run{at, 0};
            Object* characterStyle = text->characterStyleAtCharIndex(at, &run);
            const std::uint32_t runEnd = std::max(run.max(), at + 1);
            const Range part = intersectionRange(intersectionRange(lineRange, Range{at, runEnd - at}), range);
            at = runEnd;
            if (part.isEmpty())
                continue;
            Rect glyphs = wholeSelectionRect(line->glyphRectForLineRange(part, this), m_frameBounds);
            const KRSStyle* style = dynamic_cast<const KRSStyle*>(characterStyle);
            const KRSStyle* paragraphStyle = m_layoutManager->getParagraphStyleAtCharIndex(part.location);
            // Underlines and strike-throughs are drawn down to the line's bottom.
            if (isOn(KRWPResolvePropertyForStyle(style, paragraphStyle, KRWPUnderlineProperty()))
                || isOn(KRWPResolvePropertyForStyle(style, paragraphStyle, KRWPStrikethruProperty())))
                glyphs = unionRect(glyphs, line->rectForLineRange(part, this, true));
            if (line->flags() & KRWPLineFragment::TextShadow) {
                const Ref<Object> value = KRWPResolvePropertyForStyle(style, paragraphStyle, KRWPShadowProperty());
                if (const KRRShadow* shadow = objectCast<const KRRShadow>(value.get()); shadow && shadow->enabled())
                    glyphs = shadow->shadowBoundsForRect(glyphs);
            }
            answer = unionRect(answer, glyphs);
        }
        if (includingLabel && line->listLabel()) {
            const bool bothFilled = !range.isEmpty() && !lineRange.isEmpty();
            const Range labelMeet = NSIntersectionRangeWithEdge(range, lineRange, !bothFilled);
            if (labelMeet.location != Range::NotFound && (!bothFilled || !labelMeet.isEmpty())) {
                const Rect joined = unionRect(answer, line->labelGlyphRect(this));
                if (!joined.isEmpty())
                    answer = joined;
            }
        }
    }
    return answer;
}

Point KRWPContainer::convertPointToContainersView(Point point) const
{
    if (!m_layoutManager)
        return point;
    const Point inWindow = m_layoutManager->convertPointFromContainer(point, const_cast<KRWPContainer*>(this));
    View* view = containersView(*m_layoutManager);
    return view ? view->convertPointFromView(inWindow, nullptr) : inWindow;
}

Rect KRWPContainer::convertRectToContainersView(const Rect& rect) const
{
    if (!m_layoutManager)
        return rect;
    const Rect inWindow = m_layoutManager->convertRectFromContainer(rect, const_cast<KRWPContainer*>(this));
    View* view = containersView(*m_layoutManager);
    return view ? view->convertRectFromView(inWindow, nullptr) : inWindow;
}

Point KRWPContainer::convertPointFromContainersView(Point point) const
{
    if (!m_layoutManager)
        return point;
    View* view = containersView(*m_layoutManager);
    const Point inWindow = view ? view->convertPointToView(point, nullptr) : point;
    return m_layoutManager->convertPointToContainer(inWindow, const_cast<KRWPContainer*>(this));
}

Rect KRWPContainer::convertRectFromContainersView(const Rect& rect) const
{
    if (!m_layoutManager)
        return rect;
    View* view = containersView(*m_layoutManager);
    const Rect inWindow = view ? view->convertRectToView(rect, nullptr) : rect;
    return m_layoutManager->convertRectToContainer(inWindow, const_cast<KRWPContainer*>(this));
}

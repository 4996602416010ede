#include "KRWPFrame.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPContainer.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPRectDistance.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "KRRUtility.h"

#include "KRUAssert.h"
#include "KRURangeFunctions.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

/// The first answer stands until it has a width; later ones join it by union.
void accumulate(Rect& result, const Rect& answer)
{
    if (result.size.width == 0)
        result = answer;
    else
        result = unionRect(result, answer);
}

} // namespace

Rect KRWPFrame::bounds() const
{
    return Rect::makeXYWH(0, 0, m_size.width, m_size.height);
}

Rect KRWPFrame::erasableBounds(std::uint32_t flags) const
{
    Rect rect = bounds();
    for (const Ref<KRWPContainer>& container : m_containerArray)
        rect = unionRect(rect, container->erasableBounds(flags));
    return rect;
}

Rect KRWPFrame::shadowBounds() const
{
    Rect rect = bounds();
    for (const Ref<KRWPContainer>& container : m_containerArray)
        rect = unionRect(rect, container->shadowBounds());
    return rect;
}

/// Moves the origin through the frame's transform; the size stays.
static Rect placed(const AffineTransform& transform, Rect rect)
{
    rect.origin = transformPoint(transform, rect.origin);
    return rect;
}

Rect KRWPFrame::rectForRange(Range range, bool includeAnchoredShapes) const
{
    Rect result = Rect::zero();
    for (const Ref<KRWPContainer>& container : m_containerArray) {
        const Range part = intersectionRange(container->range(), range);
        if (part.isEmpty())
            continue;
        Ref<KRWPSelection> selection = KRWPSelection::create(part, controller());
        accumulate(result, container->boundingRectForSelection(selection.get(), includeAnchoredShapes));
    }
    return placed(m_transform, result);
}

Rect KRWPFrame::glyphRectForLineRange(Range range, bool includingLabel) const
{
    Rect result = Rect::zero();
    for (const Ref<KRWPContainer>& container : m_containerArray) {
        const Range own = container->range();
        const Range part = NSIntersectionRangeWithEdge(own, range, range.isEmpty() || own.isEmpty());
        if (part.location == Range::NotFound)
            continue;
        accumulate(result, container->glyphRectForRange(part, includingLabel));
    }
    return placed(m_transform, result);
}

Rect KRWPFrame::paragraphRectForRange(Range range) const
{
    const KRWPStorage* text = storage();
    Rect result = Rect::zero();
    for (const Ref<KRWPContainer>& container : m_containerArray) {
        const Range own = container->range();
        const Range part = intersectionRange(own, range);
        if (part.isEmpty())
            continue;
        Rect p = container->paragraphRectForRange(part);
        const Rect fill = container->rectForParagraphFill();
        const Rect frame = container->frameBounds();
        p = KRRGrowRectToPoint(p, {fill.origin.x, p.origin.y});
        p = KRRGrowRectToPoint(p, {fill.origin.x + fill.size.width, p.origin.y});
        if (part.location == own.location)
            p = KRRGrowRectToPoint(p, fill.origin);
        const std::uint32_t partEnd = part.location + part.length;
        const std::uint32_t ownEnd = own.location + own.length;
        const bool endsBeforeFinalBreak = text && ownEnd > 0 && partEnd + 1 == ownEnd
            && KRWPIsLineEndingCharacter(text->characterAtIndex(ownEnd - 1));
        if (partEnd == ownEnd || endsBeforeFinalBreak)
            p = KRRGrowRectToPoint(p, {fill.origin.x + fill.size.width, frame.origin.y + frame.size.height});
        accumulate(result, p);
    }
    return placed(m_transform, result);
}

Rect KRWPFrame::labelRectForCharIndex(std::uint32_t index) const
{
    for (const Ref<KRWPContainer>& container : m_containerArray)
        if (container->range().contains(index))
            return placed(m_transform, container->labelRectForCharIndex(index));
    return Rect::zero();
}

float KRWPFrame::baselineOfLineAtCharIndex(std::uint32_t index) const
{
    KRWPContainer* container = m_layoutManager ? m_layoutManager->containerForCharIndex(index) : nullptr;
    if (!container || container->countLines() == 0)
        return 0;
    const KRWPLineFragment* line = container->lineFragmentAtIndex(container->charIndexToLineIndex(index, false));
    return line ? line->baseline() : 0;
}

std::uint32_t KRWPFrame::charCountOfGlyphAtCharIndex(std::uint32_t index) const
{
    KRWPContainer* container
        = m_layoutManager ? m_layoutManager->containerForCaretAtCharIndex(index, false) : nullptr;
    if (!container || container->countLines() == 0)
        return 1;
    const KRWPLineFragment* line = container->lineFragmentAtIndex(container->charIndexToLineIndex(index, false));
    return line ? line->characterCountOfGlyphAtCharIndex(index) : 1;
}

bool KRWPFrame::hasLabelAtLocation(std::uint32_t index) const
{
    KRWPContainer* container
        = m_layoutManager ? m_layoutManager->containerForCaretAtCharIndex(index, false) : nullptr;
    if (!container || container->countLines() == 0)
        return false;
    std::uint32_t lineIndex = container->charIndexToLineIndex(index, false);
    // Empty lines at the index come before the line that holds it; the first of them has the label.
    while (lineIndex > 0 && container->lineFragmentAtIndex(lineIndex - 1)->startCharIndex() == index)
        --lineIndex;
    const KRWPLineFragment* line = container->lineFragmentAtIndex(lineIndex);
    return line && line->startCharIndex() == index && line->listLabel();
}

KRWPContainer* KRWPFrame::findClosestContainerForPoint(Point point, float* outContainerDistance) const
{
    float distance = std::numeric_limits<float>::infinity();
    KRWPContainer* best = nullptr;
    for (const Ref<KRWPContainer>& container : m_containerArray) {
        const Rect frame = container->frameBounds();
        if (pointInRect(point, frame)) {
            best = container.get();
            distance = 0;
            break;
        }
        const float d = DistanceFromPointToRect(point, frame);
        if (d < distance) {
            distance = d;
            best = container.get();
        }
    }
    if (outContainerDistance)
        *outContainerDistance = distance;
    return best;
}

std::vector<Ref<KRWPAttachment>> KRWPFrame::containedAttachmentsSelectedOnly(bool selectedOnly) const
{
    std::vector<Ref<KRWPAttachment>> result;
    const KRWPStorage* text = storage();
    if (!text || text->attachmentCount() == 0)
        return result;
    for (const Ref<KRWPContainer>& container : m_containerArray) {
        std::vector<Ref<KRWPAttachment>> own = container->containedAttachmentsSelectedOnly(selectedOnly);
        result.insert(result.end(), own.begin(), own.end());
    }
    return result;
}

std::uint32_t KRWPFrame::paragraphCount() const
{
    // The storage's count, not only the paragraphs the frame's last layout reached: a shape counts
    // its animation chunks on text that has not been laid out yet.
    const KRWPStorage* text = storage();
    return text ? text->paragraphCount() : 0;
}

Range KRWPFrame::paragraphRangeAtParIndex(std::uint32_t index) const
{
    const KRWPStorage* text = storage();
    return text ? text->paragraphRangeAtParIndex(index) : Range{0, 0};
}

Range KRWPFrame::paragraphsInRange(Range range) const
{
    const KRWPStorage* text = storage();
    if (!text)
        return Range{0, 0};
    const std::uint32_t first = text->parIndexAtCharIndex(range.location);
    return Range{first, text->parIndexAtCharIndex(range.location + range.length) - first};
}

void KRWPFrame::replaceParenGlyphsWithSpaceGlyphs()
{
    KRU_ASSERT(m_containerArray.size() == 1, "replaceParenGlyphsWithSpaceGlyphs only supported for 1 container");
    const KRWPStorage* text = storage();
    KRWPContainer* container = this->container();
    if (!text || !container || container->countLines() == 0)
        return;
    // Only the container's own characters: glyphs of another container's lines are not ours to
    // change, and indexes outside this container have no line here.
    const Range own = intersectionRange(container->range(), text->range());
    std::array<char16_t, 64> buffer;
    for (std::uint32_t start = own.location; start < own.location + own.length; start += buffer.size()) {
        const std::uint32_t count = std::min<std::uint32_t>(buffer.size(), own.location + own.length - start);
        for (std::uint32_t i = 0; i < count; ++i)
            buffer[i] = text->characterAtIndex(start + i);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (buffer[i] != u'(' && buffer[i] != u')')
                continue;
            const std::uint32_t index = start + i;
            KRWPLineFragment* line = container->lineFragmentAtIndex(container->charIndexToLineIndex(index, false));
            if (!line)
                continue;
            const std::uint32_t glyph = line->glyphIndexForCharIndex(index);
            if (glyph < line->glyphCount())
                line->glyphVector()[glyph].glyph = KRWPGlyphRecord::NoGlyph;
        }
    }
}

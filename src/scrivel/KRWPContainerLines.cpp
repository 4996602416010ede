#include "KRWPContainer.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPListLabel.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

#include <algorithm>

std::uint32_t KRWPContainer::charIndexToLineIndex(std::uint32_t index, bool allowEnd) const
{
    if (index < m_range.location || index > m_range.end())
        KRU_FAIL("Bad charIndex");
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    const std::uint32_t count = std::uint32_t(m_lines.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        const KRWPLineFragment* line = m_lines[i].get();
        const std::uint32_t start = line->range().location;
        const std::uint32_t length = line->range().length;
        const bool partition = line->containsPartitionedAttachment();
        if (partition && start == index && i > 0)
            return i - 1;
        if (start > index)
            return i > 0 ? i - 1 : 0;
        if (index < start + length)
            return i;
        if (index == start + length) {
            if (length == 0)
                return i;
            if (allowEnd && !partition) {
                // A caret after a paragraph break shows on the next line, never after the break.
                const bool afterBreak = storage && index > 0 && index <= storage->length()
                                        && KRWPIsLineEndingCharacter(storage->characterAtIndex(index - 1));
                if (!afterBreak)
                    return i;
            }
        }
    }
    return count > 0 ? count - 1 : 0;
}

Range KRWPContainer::lineIndexToRange(std::uint32_t lineIndex) const
{
    if (m_lines.empty())
        return m_range;
    const KRWPLineFragment* line = lineIndex < m_lines.size() ? lineFragmentAtIndex(lineIndex) : nullptr;
    return line ? line->range() : m_range;
}

Rect KRWPContainer::rectForLine(std::uint32_t lineIndex) const
{
    const KRWPLineFragment* line = lineIndex < m_lines.size() ? lineFragmentAtIndex(lineIndex) : nullptr;
    return line ? line->boundsRect() : Rect::zero();
}

std::uint32_t KRWPContainer::lineToCharIndex(std::uint32_t lineIndex, float x) const
{
    const KRWPLineFragment* line = lineIndex < m_lines.size() ? lineFragmentAtIndex(lineIndex) : nullptr;
    return line ? line->charIndexForPixels(x, true, false, this) : m_range.location;
}

std::uint32_t KRWPContainer::pointToLineIndex(Point point, bool allowNotFound) const
{
    for (std::uint32_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i]->boundsRect().maxY() >= point.y)
            return i;
    }
    if (allowNotFound)
        return Range::NotFound;
    return m_lines.empty() ? 0 : std::uint32_t(m_lines.size() - 1);
}

bool KRWPContainer::containsCharIndex(std::uint32_t index) const
{
    return !m_lines.empty() && index >= m_range.location && index <= m_range.end();
}

bool KRWPContainer::endsWithPartialPartitionedAttachment() const
{
    return !m_lines.empty() && m_lines.back()->containsPartitionedAttachment() && m_lines.back()->length() == 0;
}

Range KRWPContainer::rangeIncludingPartitionedAttachmentAtEnd() const
{
    Range range = m_range;
    if (endsWithPartialPartitionedAttachment())
        ++range.length;
    return range;
}

float KRWPContainer::textBottom() const
{
    return m_lines.empty() ? m_frameBounds.origin.y : m_lines.back()->boundsRect().maxY();
}

float KRWPContainer::textHeight() const
{
    return textBottom() - m_frameBounds.origin.y;
}

float KRWPContainer::contentHeight() const
{
    return m_contentBottom - m_frameBounds.origin.y;
}

float KRWPContainer::minimumHeightForLayoutOnPage() const
{
    const float top = m_frameBounds.origin.y;
    if (m_lines.empty())
        return m_contentBottom - top;
    const KRWPLineFragment& first = *m_lines.front();
    // A first line pushed below the top (space before, a graphic above) needs no room here.
    if (first.boundsRect().origin.y > top)
        return 0;
    return first.contentBottom() - top;
}

float KRWPContainer::maxTextWidth() const
{
    const KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    float widest = 0;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        const std::vector<KRWPGlyphRecord>& glyphs = line->glyphVector();
        float width = 0;
        if (!glyphs.empty()) {
            std::size_t last = glyphs.size() - 1;
            // A final break takes no room of its own.
            const Range range = line->range();
            const bool endsInBreak = storage && range.length > 0 && range.max() <= storage->length()
                                     && KRWPIsLineEndingCharacter(storage->characterAtIndex(range.max() - 1));
            if (endsInBreak && glyphs.size() > 1)
                --last;
            width = glyphs[last].x - glyphs.front().x;
        }
        if (const KRWPListLabel* label = line->listLabel())
            width += std::max(label->width(), label->adjustedTextIndent());
        widest = std::max(widest, width);
    }
    return widest;
}

int CompareContainerToCharIndex(const KRWPContainer* a, const KRWPContainer* b, const std::uint32_t* charIndex)
{
    const std::uint64_t index = charIndex ? *charIndex : 0;
    if (!a && !b)
        return 0;
    if (!a)
        return index > b->range().end() ? 1 : -1;
    if (!b)
        return index > a->range().end() ? -1 : 1;
    const Range left = a->range();
    const Range right = b->range();
    if (left.location != right.location)
        return left.location < right.location ? -1 : 1;
    if (left.end() != right.end())
        return left.end() < right.end() ? -1 : 1;
    return 0;
}

float KRWPContainer::calcCaretPos(std::uint32_t index, int* caretState, bool allowEnd) const
{
    if (m_lines.empty())
        return 0;
    const KRWPLineFragment* line = m_lines[charIndexToLineIndex(index, allowEnd)].get();
    const float x = line->pixelsForCharIndex(index, this);
    if (caretState) {
        const Range r = line->range();
        *caretState = index == r.location ? CaretAtLineStart : index == r.max() ? CaretAtLineEnd : CaretInsideLine;
    }
    return x - m_frameBounds.origin.x;
}

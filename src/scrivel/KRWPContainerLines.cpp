#include "KRWPContainer.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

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
                                        && KRWPIsBreakCharacter(storage->characterAtIndex(index - 1));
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
    const KRWPLineFragment* line = lineFragmentAtIndex(lineIndex);
    return line ? line->range() : m_range;
}

Rect KRWPContainer::rectForLine(std::uint32_t lineIndex) const
{
    const KRWPLineFragment* line = lineFragmentAtIndex(lineIndex);
    return line ? line->boundsRect() : Rect::zero();
}

std::uint32_t KRWPContainer::lineToCharIndex(std::uint32_t lineIndex, float x) const
{
    const KRWPLineFragment* line = lineFragmentAtIndex(lineIndex);
    return line ? line->charIndexForPixels(x, true, false, this) : m_range.location;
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

// Changes layout makes to a container's lines after they were placed: lines handed to the next
// container, a line cut where its text moves on, and the border below the last line.

#include "KRWPContainer.h"

#include "KRWPLayoutManager.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"

#include "KRRStroke.h"

#include "KRUAssert.h"

#include "BezierPath.h"

#include <algorithm>

bool KRWPContainer::removeLineFragmentCount(std::uint32_t count)
{
    if (count == 0)
        return true;
    if (count >= m_lines.size()) {
        KRU_FAIL("Can't remove all the lineFragments");
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if (m_layoutManager)
            m_layoutManager->invalidateRect(m_lines.back()->erasableBounds(), this, true, false);
        m_lines.pop_back();
    }
    const KRWPLineFragment& last = *m_lines.back();
    m_range.length = last.startCharIndex() + last.length() - m_range.location;
    m_contentBottom = last.contentBottom();
    return true;
}

void KRWPContainer::truncateLineFragmentsAtCharIndex(std::uint32_t index)
{
    while (m_lines.size() > 1 && m_lines.back()->startCharIndex() >= index)
        m_lines.pop_back();
    if (m_lines.empty())
        return;
    KRWPLineFragment& last = *m_lines.back();
    const std::uint32_t start = last.startCharIndex();
    if (!(start < index && index < start + last.length()))
        return;
    const std::uint32_t cut = index - start;
    last.setLength(cut);
    // The record that reaches the cut becomes the line's end marker.
    std::vector<KRWPGlyphRecord>& glyphs = last.glyphVector();
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        if (glyphs[i].offset >= cut) {
            glyphs[i].offset = cut;
            glyphs[i].glyph = KRWPGlyphRecord::NoGlyph;
            glyphs.resize(i + 1);
            break;
        }
    }
}

void KRWPContainer::fixSpaceAfterForParagraphBorder(const KRWPLayoutState* state)
{
    if (m_lines.empty() || !state || (!state->mParStrokeProperty && !state->mParFillProperty))
        return;
    const float strokeWidth = state->mParStrokeProperty ? state->mParStrokeProperty->width() : 0;
    const float bottom = m_frameBounds.maxY() + strokeWidth + state->mParStrokeWidth
        + (state->mWPKind == KRWPStorageKindCell ? 0 : 6);
    KRWPLineFragment& last = *m_lines.back();
    Rect erasable = last.erasableBounds();
    erasable.size.height = std::max(bottom, erasable.maxY()) - erasable.origin.y;
    last.setErasableBounds(erasable);
}

Size KRWPContainer::maxSizeForAttachments() const
{
    if (const BezierPath* path = interiorWrapPath())
        return path->bounds().size;
    return m_frameBounds.size;
}

BezierPath* KRWPContainer::interiorWrapPath() const
{
    return m_delegate ? m_delegate->interiorWrapPathForContainer(const_cast<KRWPContainer*>(this)) : nullptr;
}

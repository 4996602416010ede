// Changes layout makes to a container's lines after they were placed: lines handed to the next
// container, a line cut where its text moves on, the border below the last line, lines and
// graphics moved with the container, and character ranges shifted by an edit.

#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPAttachmentIterator.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"

#include "KRRStroke.h"

#include "KRUAssert.h"

#include "BezierPath.h"

#include <algorithm>
#include <cmath>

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

namespace {

/// Whether the path is one rectangle: a move and three or four lines along its bounds' edges.
bool isRectangularPath(const BezierPath& path)
{
    const Rect box = path.bounds();
    const std::vector<BezierPath::Element>& elements = path.elements();
    std::size_t count = elements.size();
    while (count > 0 && elements[count - 1].type == BezierPath::ElementType::ClosePath)
        --count;
    if (count < 4 || count > 5 || elements[0].type != BezierPath::ElementType::MoveTo)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && elements[i].type != BezierPath::ElementType::LineTo)
            return false;
        const Point p = elements[i].points[0];
        if ((p.x != box.minX() && p.x != box.maxX()) || (p.y != box.minY() && p.y != box.maxY()))
            return false;
        // Each edge runs along one axis.
        const Point q = elements[(i + 1) % count].points[0];
        if (p.x != q.x && p.y != q.y)
            return false;
    }
    return true;
}

} // namespace

Size KRWPContainer::maxSizeForAttachments() const
{
    Size size = m_frameBounds.size;
    if (const BezierPath* path = interiorWrapPath(); path && !path->isEmpty()) {
        size = path->bounds().size;
        if (isRectangularPath(*path))
            return size;
    }
    if (m_delegate && m_delegate->respondsToMaxSizeScaleFactorForAttachmentsInContainer()) {
        const Size factor = m_delegate->maxSizeScaleFactorForAttachmentsInContainer(const_cast<KRWPContainer*>(this));
        size.width *= factor.width;
        size.height *= factor.height;
    }
    return size;
}

void KRWPContainer::offsetLineFragmentsBy(float dy)
{
    offsetLineFragmentsByPoint(0, dy);
}

void KRWPContainer::normalizeLineFragmentOrigins(Point oldOrigin)
{
    offsetLineFragmentsByPoint(m_frameBounds.origin.x - oldOrigin.x, m_frameBounds.origin.y - oldOrigin.y);
}

void KRWPContainer::offsetLineFragmentsByPoint(float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        Rect bounds = line->boundsRect();
        bounds.origin.x += dx;
        bounds.origin.y += dy;
        line->setBoundsRect(bounds);
        Rect erasable = line->erasableBounds();
        erasable.origin.x += dx;
        erasable.origin.y += dy;
        line->setErasableBounds(erasable);
        line->setBaseline(line->unadjustedBaseline() + dy);
    }
    m_contentBottom += dy;
    m_erasableContentBottom += dy;
    // The graphics placed in the container move with its lines.
    KRWPStorage* storage = m_layoutManager ? m_layoutManager->storage() : nullptr;
    if (!storage)
        return;
    const std::uint64_t end = std::max(m_range.end(), m_anchoredRange.end());
    KRWPAttachmentIterator attachments(storage, {m_range.location, std::uint32_t(end - m_range.location)});
    std::uint32_t at = 0;
    while (KRWPAttachment* attachment = attachments.nextAttachment(&at)) {
        const bool moves = attachment->isAnchored() ? m_anchoredRange.contains(at) : m_range.contains(at);
        if (!moves)
            continue;
        Point position = attachment->positionInContainer(this);
        position.x += dx;
        position.y += dy;
        if (attachment->isPartitioned())
            position.y = std::rint(position.y);
        attachment->setPosition(position, this, 0);
    }
}

void KRWPContainer::incrementRanges(std::int32_t delta)
{
    if (delta < 0 && std::uint32_t(-std::int64_t(delta)) > m_range.location) {
        KRU_FAIL("Bad delta in incrementRanges");
        delta = -std::int32_t(m_range.location);
    }
    const auto moved = [delta](std::uint32_t index) { return std::uint32_t(std::int64_t(index) + delta); };
    m_range.location = moved(m_range.location);
    for (const Ref<KRWPLineFragment>& line : m_lines) {
        line->setStartCharIndex(moved(line->startCharIndex()));
        Range truncated = line->truncatedRange();
        if (truncated.location != Range::NotFound) {
            truncated.location = moved(truncated.location);
            line->setTruncatedRange(truncated);
        }
    }
    if (delta >= 0 || m_anchoredRange.location >= std::uint32_t(-std::int64_t(delta))) {
        m_anchoredRange.location = moved(m_anchoredRange.location);
        return;
    }
    // The anchored range began before the new start: it loses what lay before it.
    const std::uint32_t lost = std::uint32_t(-std::int64_t(delta)) - m_anchoredRange.location;
    m_anchoredRange.length = lost >= m_anchoredRange.length ? 0 : m_anchoredRange.length - lost;
    m_anchoredRange.location = m_range.location;
}

BezierPath* KRWPContainer::interiorWrapPath() const
{
    return m_delegate ? m_delegate->interiorWrapPathForContainer(const_cast<KRWPContainer*>(this)) : nullptr;
}

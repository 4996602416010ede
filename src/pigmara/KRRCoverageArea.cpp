#include "KRRCoverageArea.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(KRRCoverageArea, Object)

namespace {

/// The overlap of two rectangles, or nothing when either has a side of 0 or less or the overlap
/// has no positive extent.
bool krrCoverageIntersection(const Rect& a, const Rect& b, Rect* overlap)
{
    if (!(a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0))
        return false;
    const float x = std::max(a.minX(), b.minX());
    const float y = std::max(a.minY(), b.minY());
    const float right = std::min(a.maxX(), b.maxX());
    const float top = std::min(a.maxY(), b.maxY());
    if (!(right - x > 0 && top - y > 0))
        return false;
    *overlap = Rect::makeXYWH(x, y, right - x, top - y);
    return true;
}

/// Appends to `pieces` the parts of `piece` outside `cover`: the full-height slices at the two x
/// edges first, then the y slices across the width the two share.
void krrCoverageCut(const Rect& piece, const Rect& cover, std::vector<Rect>& pieces)
{
    Rect rest = piece;
    Rect slice;
    const auto cut = [&rest, &slice, &pieces](float amount, RectEdge edge) {
        const Rect whole = rest;
        divideRect(whole, &slice, &rest, amount, edge);
        pieces.push_back(slice);
    };
    if (cover.minX() > rest.minX()) {
        cut(cover.minX() - rest.minX(), RectEdge::MinX);
    }
    if (rest.maxX() > cover.maxX()) {
        cut(rest.maxX() - cover.maxX(), RectEdge::MaxX);
    }
    if (cover.minY() > rest.minY()) {
        cut(cover.minY() - rest.minY(), RectEdge::MinY);
    }
    if (rest.maxY() > cover.maxY()) {
        cut(rest.maxY() - cover.maxY(), RectEdge::MaxY);
    }
}

} // namespace

Ref<KRRCoverageArea> KRRCoverageArea::create()
{
    return Ref<KRRCoverageArea>::adopt(new KRRCoverageArea());
}

Ref<Object> KRRCoverageArea::copy() const
{
    Ref<KRRCoverageArea> area = create();
    area->m_rects = m_rects;
    area->m_bounds = m_bounds;
    return area;
}

void KRRCoverageArea::addRect(const Rect& rect)
{
    if (rect.width() == 0 && rect.height() == 0)
        return;
    if (!m_rects.empty() && containsRect(rect, m_bounds)) {
        m_rects.clear();
    } else {
        std::erase_if(m_rects, [&rect](const Rect& listed) { return containsRect(rect, listed); });
    }
    m_rects.push_back(rect);
    m_bounds = unionRect(m_bounds, rect);
}

const Rect* KRRCoverageArea::rectsNotCoveredInRect(const Rect& rect, unsigned* resultCount)
{
    KRU_PARAMETER_ASSERT(resultCount);
    if (!resultCount)
        return nullptr;
    if (!m_results) {
        std::vector<Rect>& results = m_results.emplace(1, rect);
        if (intersectsRect(rect, m_bounds) && !m_rects.empty()) {
            for (const Rect& cover : m_rects) {
                if (results.empty())
                    break;
                std::vector<Rect> pieces;
                std::vector<Rect> survivors;
                survivors.reserve(results.size());
                for (const Rect& piece : results) {
                    Rect overlap;
                    if (!krrCoverageIntersection(cover, piece, &overlap))
                        survivors.push_back(piece);
                    else if (!(overlap == piece))
                        krrCoverageCut(piece, cover, pieces);
                }
                survivors.insert(survivors.end(), pieces.begin(), pieces.end());
                results = std::move(survivors);
            }
        }
    }
    *resultCount = static_cast<unsigned>(m_results->size());
    return m_results->data();
}

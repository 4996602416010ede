#include "KRCVariableRowGeometry.h"

#include <utility>

KRCVariableRowGeometry::KRCVariableRowGeometry(std::function<float(int)> pitch, std::function<int()> rowCount,
                                               std::function<Rect()> bounds)
    : m_pitch(std::move(pitch)), m_rowCount(std::move(rowCount)), m_bounds(std::move(bounds))
{
}

bool KRCVariableRowGeometry::getCachedRect(Rect* rect, int row) const
{
    if (m_lastCachedRectRow < 0 || m_lastCachedRectRow != row)
        return false;
    if (rect)
        *rect = m_lastCachedRect;
    return true;
}

void KRCVariableRowGeometry::cacheRow(int row, const Rect& rect)
{
    m_lastCachedRectRow = row;
    m_lastCachedRect = rect;
}

void KRCVariableRowGeometry::getCachedRowForSeekingToRow(int* startRow, float* origin, int row) const
{
    if (m_lastCachedRectRow >= 0 && m_lastCachedRectRow <= row) {
        *startRow = m_lastCachedRectRow;
        *origin = m_lastCachedRect.origin.y;
        return;
    }
    *startRow = 0;
    *origin = 0;
}

void KRCVariableRowGeometry::getCachedRowForSeekingToOrigin(int* startRow, float* origin, float y) const
{
    // Only a cached row that starts at or above the point (y grows downwards) can begin the walk.
    if (m_lastCachedRectRow >= 0 && y >= m_lastCachedRect.origin.y) {
        *startRow = m_lastCachedRectRow;
        *origin = m_lastCachedRect.origin.y;
        return;
    }
    *startRow = 0;
    *origin = 0;
}

float KRCVariableRowGeometry::verticalOriginForRow(int row)
{
    int start = 0;
    float origin = 0;
    getCachedRowForSeekingToRow(&start, &origin, row);
    for (int r = start; r < row; ++r)
        origin += m_pitch(r);
    const Rect b = m_bounds();
    cacheRow(row, Rect::makeXYWH(b.origin.x, origin, b.size.width, m_pitch(row)));
    return origin;
}

Rect KRCVariableRowGeometry::rectOfRow(int row)
{
    if (row < 0 || row >= m_rowCount())
        return Rect::zero();
    Rect cached;
    if (getCachedRect(&cached, row))
        return cached;
    const Rect b = m_bounds();
    const float origin = verticalOriginForRow(row);
    return Rect::makeXYWH(b.origin.x, origin, b.size.width, m_pitch(row));
}

int KRCVariableRowGeometry::rowAtPoint(Point point)
{
    const Rect b = m_bounds();
    if (!(b.origin.y <= point.y && point.y < b.origin.y + b.size.height))
        return -1;
    int row = 0;
    float bottom = 0;
    getCachedRowForSeekingToOrigin(&row, &bottom, point.y);
    for (const int count = m_rowCount(); row < count; ++row) {
        bottom += m_pitch(row);
        if (bottom > point.y)
            return row;
    }
    return -1;
}

Range KRCVariableRowGeometry::rowsInRect(const Rect& rect)
{
    const int count = m_rowCount();
    int first = rowAtPoint(rect.origin);
    int last = rowAtPoint(Point{rect.origin.x, rect.origin.y + rect.size.height});
    if (last == -1)
        last = rect.origin.y + rect.size.height < 0 ? 0 : count - 1;
    if (first == -1)
        first = rect.origin.y < 0 ? 0 : count - 1;
    if (first < 0 || last < first)
        return Range::make(std::uint32_t(std::max(first, 0)), 0);
    return Range::make(std::uint32_t(first), std::uint32_t(last - first + 1));
}

Rect KRCVariableRowGeometry::rectOfRowAssumingRowExists(int row)
{
    const int count = m_rowCount();
    if (row >= 0 && row < count)
        return rectOfRow(row);
    const int lastRow = count - 1;
    Rect rect = rectOfRow(lastRow);
    rect.origin.y += float(row - lastRow) * rect.size.height;
    return rect;
}

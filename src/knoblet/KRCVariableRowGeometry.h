#pragma once

#include "Geometry.h"
#include "Range.h"

#include <functional>

/// Row positions of a table whose rows each have their own pitch (height plus spacing), summed
/// from the top and remembered for the last row asked, so that asking for rows in increasing
/// order (as drawing does) goes on from there rather than from row 0.
class KRCVariableRowGeometry {
public:
    /// The pitch of a row; the number of rows; the table's bounds.
    KRCVariableRowGeometry(std::function<float(int)> pitch, std::function<int()> rowCount,
                           std::function<Rect()> bounds);

    float verticalOriginForRow(int row);
    /// A zero rectangle for a row that does not exist.
    Rect rectOfRow(int row);
    /// The first row whose bottom lies below the point (so a bottom edge belongs to the next
    /// row), or -1 outside the bounds or below the rows. Caches nothing.
    int rowAtPoint(Point point);
    Range rowsInRect(const Rect& rect);
    /// Rows past either end continue the last row's rectangle by whole heights.
    Rect rectOfRowAssumingRowExists(int row);

    bool getCachedRect(Rect* rect, int row) const;
    void cacheRow(int row, const Rect& rect);
    void getCachedRowForSeekingToRow(int* startRow, float* origin, int row) const;
    void getCachedRowForSeekingToOrigin(int* startRow, float* origin, float y) const;
    /// Forgets the cached row.
    void forget() { m_lastCachedRectRow = -1; }
    int cachedRow() const noexcept { return m_lastCachedRectRow; }

private:
    std::function<float(int)> m_pitch;
    std::function<int()> m_rowCount;
    std::function<Rect()> m_bounds;
    Rect m_lastCachedRect;
    int m_lastCachedRectRow = -1;
};

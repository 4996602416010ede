#include "KRUNonretainedMatrix1D.h"

#include "KRUAssertionHandler.h"
#include "KRUMatrix1DEnumerator.h"

#include "Format.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "Number.h"

#include <algorithm>
#include <new>

TV_DEFINE_CLASS(KRUNonretainedMatrix1D, Object)

using kru_detail::reportMatrixFailure;

namespace {
constexpr const char* countOutOfSync = "Matrix object count out of sync!";
} // namespace

KRUNonretainedMatrix1D::KRUNonretainedMatrix1D(std::uint16_t rowsPerTile, std::uint16_t maxRows,
                                               std::uint16_t maxColumns)
    // A tile of no rows could never hold a row.
    : m_numberOfRowsPerTile(std::max<std::uint16_t>(rowsPerTile, 1)), m_maxSize{maxColumns, maxRows}
{
}

KRUNonretainedMatrix1D::~KRUNonretainedMatrix1D() = default;

Ref<KRUNonretainedMatrix1D> KRUNonretainedMatrix1D::makeWithRowsPerTile(std::uint16_t rowsPerTile,
                                                                         std::uint16_t maxRows,
                                                                         std::uint16_t maxColumns, bool preallocate)
{
    auto matrix = Ref<KRUNonretainedMatrix1D>::adopt(new KRUNonretainedMatrix1D(rowsPerTile, maxRows, maxColumns));
    if (preallocate)
        matrix->preallocate();
    return matrix;
}

Ref<KRUNonretainedMatrix1D> KRUNonretainedMatrix1D::make(std::uint16_t maxRows, std::uint16_t maxColumns,
                                                          bool preallocate)
{
    return makeWithRowsPerTile(DefaultRowsPerTile, maxRows, maxColumns, preallocate);
}

Ref<KRUNonretainedMatrix1D> KRUNonretainedMatrix1D::make(KRUMatrixSize maxSize, bool preallocate)
{
    return make(maxSize.rows, maxSize.columns, preallocate);
}

Ref<KRUNonretainedMatrix1D> KRUNonretainedMatrix1D::makeWithSubMatrix(const KRUNonretainedMatrix1D& source,
                                                                       KRUMatrixRect rect, KRUMatrixSize maxSize)
{
    Ref<KRUNonretainedMatrix1D> matrix = make(maxSize);
    matrix->fillFromSubMatrix(source, rect);
    return matrix;
}

void KRUNonretainedMatrix1D::preallocate()
{
    if (m_maxSize.rows > 0)
        growToRow(m_maxSize.rows - 1u);
}

bool KRUNonretainedMatrix1D::growToRow(std::uint32_t row)
{
    if (row >= m_maxSize.rows) {
        reportMatrixFailure(__func__, this, 25,
                            formatted("rowIndex (%u) beyond bounds (must be < %u)", row, unsigned(m_maxSize.rows)));
        return false;
    }
    const std::uint32_t tiles = row / m_numberOfRowsPerTile + 1;
    const bool hadBuffer = !m_matrix.empty();
    // The tile count only ever grows: growing to a low row must not forget tiles already held.
    if (hadBuffer && tiles <= m_numberOfTiles)
        return true;
    const std::uint64_t rows = std::min<std::uint64_t>(std::uint64_t(tiles) * m_numberOfRowsPerTile, m_maxSize.rows);
    const std::size_t slotCount = std::size_t(rows) * m_maxSize.columns;
    try {
        m_matrix.resize(std::max(slotCount, m_matrix.size()), nullptr);
    } catch (const std::bad_alloc&) {
        reportMatrixFailure(__func__, this, hadBuffer ? 60 : 44,
                            formatted("Unable to allocate enough memory - requested buffer size = %llu",
                                      static_cast<unsigned long long>(slotCount * sizeof(Object*))));
        return false;
    }
    m_numberOfTiles = std::uint16_t(std::max<std::uint32_t>(tiles, m_numberOfTiles));
    return true;
}

void KRUNonretainedMatrix1D::keep(Object* object)
{
    if (object && retainsObjects())
        object->retain();
}

Ref<Object> KRUNonretainedMatrix1D::handBack(Object* object)
{
    return retainsObjects() ? Ref<Object>::adopt(object) : Ref<Object>::retain(object);
}

void KRUNonretainedMatrix1D::countDown(const char* method, int line)
{
    if (m_objectCount == 0) {
        reportMatrixFailure(method, this, line, QString::fromUtf8(countOutOfSync));
        return;
    }
    --m_objectCount;
}

Ref<MutableSet> KRUNonretainedMatrix1D::takeObjectsIn(std::uint32_t fromColumn, std::uint32_t endColumn,
                                                      std::uint32_t fromRow, std::uint32_t endRow, const char* method,
                                                      int line)
{
    Ref<MutableSet> taken;
    for (std::uint32_t row = fromRow; row < endRow; ++row) {
        for (std::uint32_t column = fromColumn; column < endColumn; ++column) {
            Object*& place = m_matrix[slot(column, row)];
            if (!place)
                continue;
            if (!taken)
                taken = MutableSet::make();
            taken->addObject(handBack(place));
            place = nullptr;
            countDown(method, line);
        }
    }
    return taken;
}

Object* KRUNonretainedMatrix1DAccessObject(const KRUMatrix* matrix, KRUMatrixCoordinates at)
{
    const auto& self = *static_cast<const KRUNonretainedMatrix1D*>(matrix);
    bool inside = true;
    if (at.column >= self.m_maxSize.columns) {
        KRUAssertionHandler::currentHandler().handleFailureInFunction(
            QStringLiteral("KRUNonretainedMatrix1DAccessObject"), QStringLiteral("src/basalt/KRUMatrix"), 246,
            "column index (%u) beyond bounds (must be < %u)", unsigned(at.column), unsigned(self.m_maxSize.columns));
        inside = false;
    }
    if (at.row >= self.m_maxSize.rows) {
        KRUAssertionHandler::currentHandler().handleFailureInFunction(
            QStringLiteral("KRUNonretainedMatrix1DAccessObject"), QStringLiteral("src/basalt/KRUMatrix"), 247,
            "row index (%u) beyond bounds (must be < %u)", unsigned(at.row), unsigned(self.m_maxSize.rows));
        inside = false;
    }
    if (!inside || at.column >= self.m_populatedSize.columns || at.row >= self.m_populatedSize.rows)
        return nullptr;
    return self.m_matrix[self.slot(at.column, at.row)];
}

KRUMatrix::ObjectAccessor KRUNonretainedMatrix1D::objectAccessorFunction() const
{
    return &KRUNonretainedMatrix1DAccessObject;
}

Object* KRUNonretainedMatrix1D::objectAt(KRUMatrixCoordinates at) const
{
    return KRUNonretainedMatrix1DAccessObject(this, at);
}

Ref<Object> KRUNonretainedMatrix1D::setObject(Object* object, KRUMatrixCoordinates at)
{
    bool inside = true;
    if (at.column >= m_maxSize.columns) {
        reportMatrixFailure(__func__, this, 280,
                            formatted("column index (%u) beyond bounds (must be < %u)", unsigned(at.column),
                                      unsigned(m_maxSize.columns)));
        inside = false;
    }
    if (at.row >= m_maxSize.rows) {
        reportMatrixFailure(__func__, this, 281,
                            formatted("row index (%u) beyond bounds (must be < %u)", unsigned(at.row),
                                      unsigned(m_maxSize.rows)));
        inside = false;
    }
    if (!inside || !growToRow(at.row))
        return nullptr;

    Object*& place = m_matrix[slot(at.column, at.row)];
    Object* const previous = place;
    if (previous == object)
        return Ref<Object>::retain(previous);
    keep(object);
    place = object;
    if (object && !previous) {
        ++m_objectCount;
        m_populatedSize.columns = std::max<std::uint16_t>(m_populatedSize.columns, at.column + 1);
        m_populatedSize.rows = std::max<std::uint16_t>(m_populatedSize.rows, at.row + 1);
    } else if (!object && previous) {
        shrinkAfterEmptying(at.column, at.row);
        countDown(__func__, 310);
    }
    return handBack(previous);
}

void KRUNonretainedMatrix1D::shrinkAfterEmptying(std::uint32_t column, std::uint32_t row)
{
    const KRUMatrixSize before = m_populatedSize;
    const auto rowHoldsSome = [&](std::uint32_t candidate) {
        for (std::uint32_t c = 0; c < before.columns; ++c) {
            if (m_matrix[slot(c, candidate)])
                return true;
        }
        return false;
    };
    const auto columnHoldsSome = [&](std::uint32_t candidate) {
        for (std::uint32_t r = 0; r < before.rows; ++r) {
            if (m_matrix[slot(candidate, r)])
                return true;
        }
        return false;
    };
    if (row + 1 == before.rows) {
        std::uint32_t rows = row + 1;
        while (rows > 0 && !rowHoldsSome(rows - 1))
            --rows;
        m_populatedSize.rows = std::uint16_t(rows);
    }
    if (column + 1 == before.columns) {
        std::uint32_t columns = column + 1;
        while (columns > 0 && !columnHoldsSome(columns - 1))
            --columns;
        m_populatedSize.columns = std::uint16_t(columns);
    }
}

void KRUNonretainedMatrix1D::recomputePopulatedSize()
{
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    const std::uint32_t width = m_maxSize.columns;
    for (std::size_t index = 0; index < m_matrix.size(); ++index) {
        if (!m_matrix[index])
            continue;
        columns = std::max<std::uint32_t>(columns, index % width + 1);
        rows = std::max<std::uint32_t>(rows, index / width + 1);
    }
    m_populatedSize = {std::uint16_t(columns), std::uint16_t(rows)};
}

std::int32_t KRUNonretainedMatrix1D::count() const
{
    return std::int32_t(m_populatedSize.columns) * std::int32_t(m_populatedSize.rows);
}

KRUMatrixCoordinates KRUNonretainedMatrix1D::KRUMatrix1DIndexAsCoordinates(std::uint32_t index) const
{
    if (m_maxSize.columns == 0)
        return {};
    return {std::uint16_t(index % m_maxSize.columns), std::uint16_t(index / m_maxSize.columns)};
}

void KRUNonretainedMatrix1D::performOnEach(Selector selector, const Arguments& arguments)
{
    // Held for the walk, so an object that changes the matrix in answer cannot pull the others away.
    std::vector<Ref<Object>> objects;
    objects.reserve(m_objectCount);
    for (Object* object : m_matrix) {
        if (object)
            objects.push_back(Ref<Object>::retain(object));
    }
    for (const Ref<Object>& object : objects)
        object->perform(selector, arguments);
}

void KRUNonretainedMatrix1D::makeObjectsPerformSelector(Selector selector)
{
    performOnEach(selector, {});
}

void KRUNonretainedMatrix1D::makeObjectsPerformSelector(Selector selector, Object* object)
{
    performOnEach(selector, {Ref<Object>::retain(object)});
}

void KRUNonretainedMatrix1D::makeObjectsPerformSelectorWithBool(Selector selector, bool value)
{
    performOnEach(selector, {Number::fromBool(value)});
}

void KRUNonretainedMatrix1D::makeObjectsPerformSelectorWithFloat(Selector selector, float value)
{
    performOnEach(selector, {Number::fromFloat(value)});
}

Ref<Enumerator> KRUNonretainedMatrix1D::objectEnumerator() const
{
    return KRUMatrix1DEnumerator::make(*this);
}

void KRUNonretainedMatrix1D::addObjectsToArray(MutableArray& array) const
{
    for (Object* object : m_matrix) {
        if (object)
            array.addObject(Ref<Object>::retain(object));
    }
}

void KRUNonretainedMatrix1D::removeObject(const Object* object)
{
    // Released once the matrix is consistent again, in case an object reaches back into it.
    std::vector<Ref<Object>> removed;
    if (object) {
        for (Object*& place : m_matrix) {
            if (place != object)
                continue;
            removed.push_back(handBack(place));
            place = nullptr;
            countDown(__func__, retainsObjects() ? 810 : 375);
        }
    }
    recomputePopulatedSize();
}

void KRUNonretainedMatrix1D::removeAllObjects()
{
    std::vector<Ref<Object>> removed;
    for (Object*& place : m_matrix) {
        if (!place)
            continue;
        removed.push_back(handBack(place));
        place = nullptr;
        countDown(__func__, retainsObjects() ? 830 : 396);
    }
    if (m_objectCount != 0)
        reportMatrixFailure(__func__, this, retainsObjects() ? 838 : 404, QString::fromUtf8(countOutOfSync));
    m_objectCount = 0;
    m_populatedSize = {};
}

void KRUNonretainedMatrix1D::releaseAll()
{
    if (!retainsObjects())
        return;
    for (Object*& place : m_matrix) {
        if (place)
            place->release();
        place = nullptr;
    }
    m_objectCount = 0;
    m_populatedSize = {};
}

void KRUNonretainedMatrix1D::insertRows(std::uint16_t rows, std::uint16_t beforeRowIndex,
                                        std::uint16_t fromColumnIndex, std::uint16_t toColumnIndex)
{
    const KRUMatrixSize populated = m_populatedSize;
    if (beforeRowIndex >= populated.rows || rows == 0)
        return;
    if (toColumnIndex < fromColumnIndex) {
        reportMatrixFailure(__func__, this, 457, QStringLiteral("Trying to memmove a 0-length region."));
        return;
    }
    if (!growToRow(std::uint32_t(populated.rows) + rows - 1))
        return;
    const std::uint32_t width = m_maxSize.columns;
    const auto begin = m_matrix.begin();
    if (fromColumnIndex == 0 && toColumnIndex + 1 == populated.columns) {
        const std::size_t from = slot(0, beforeRowIndex);
        const std::size_t length = std::size_t(populated.rows - beforeRowIndex) * width;
        std::move_backward(begin + from, begin + from + length, begin + slot(0, beforeRowIndex + rows) + length);
        std::fill(begin + from, begin + from + std::size_t(rows) * width, nullptr);
    } else {
        // Columns past the row would belong to the next row.
        const std::uint32_t lastColumn = std::min<std::uint32_t>(toColumnIndex, width - 1);
        for (std::uint32_t row = populated.rows; row-- > beforeRowIndex;) {
            for (std::uint32_t column = fromColumnIndex; column <= lastColumn; ++column) {
                m_matrix[slot(column, row + rows)] = m_matrix[slot(column, row)];
                m_matrix[slot(column, row)] = nullptr;
            }
        }
    }
    m_populatedSize.rows = std::uint16_t(populated.rows + rows);
}

void KRUNonretainedMatrix1D::insertRows(std::uint16_t rows, std::uint16_t beforeRowIndex)
{
    if (m_populatedSize.columns == 0)
        return;
    insertRows(rows, beforeRowIndex, 0, m_populatedSize.columns - 1);
}

void KRUNonretainedMatrix1D::insertColumns(std::uint16_t columns, std::uint16_t beforeColumnIndex,
                                           std::uint16_t fromRowIndex, std::uint16_t toRowIndex)
{
    const KRUMatrixSize populated = m_populatedSize;
    if (beforeColumnIndex >= populated.columns)
        return;
    const std::int64_t width = m_maxSize.columns;
    const std::int64_t length = width - columns - beforeColumnIndex; // slotCount moved in each row
    if (length <= 0) {
        reportMatrixFailure(__func__, this, 520, QStringLiteral("Trying to memmove a 0-length region."));
        return;
    }
    if (length >= width) {
        reportMatrixFailure(__func__, this, 521,
                            formatted("When inserting a column, we should not be copying more than %d bytes or we "
                                      "will overflow to the next row.",
                                      int(width * 4))
                                + QLatin1Char('\n'));
    }
    if (std::int64_t(populated.columns) + columns > width) {
        // The last populated columns would be pushed off the end of their rows.
        reportMatrixFailure(__func__, this, 519,
                            formatted("column index (%u) beyond bounds (must be < %u)",
                                      unsigned(populated.columns + columns - 1), unsigned(width)));
        return;
    }
    if (columns == 0)
        return;
    const std::uint32_t endRow = std::min<std::uint32_t>(std::uint32_t(toRowIndex) + 1, populated.rows);
    const auto begin = m_matrix.begin();
    for (std::uint32_t row = fromRowIndex; row < endRow; ++row) {
        const std::size_t from = slot(beforeColumnIndex, row);
        std::move_backward(begin + from, begin + from + length, begin + from + length + columns);
        std::fill(begin + from, begin + from + columns, nullptr);
    }
    m_populatedSize.columns = std::uint16_t(populated.columns + columns);
}

void KRUNonretainedMatrix1D::insertColumns(std::uint16_t columns, std::uint16_t beforeColumnIndex)
{
    if (m_populatedSize.rows == 0)
        return;
    insertColumns(columns, beforeColumnIndex, 0, m_populatedSize.rows - 1);
}

Ref<MutableSet> KRUNonretainedMatrix1D::removeRows(std::uint16_t rows, std::uint16_t atRowIndex)
{
    const KRUMatrixSize populated = m_populatedSize;
    if (atRowIndex >= populated.rows)
        return nullptr;
    const std::uint32_t endRow = std::min<std::uint32_t>(std::uint32_t(atRowIndex) + rows, populated.rows);
    Ref<MutableSet> removed = takeObjectsIn(0, populated.columns, atRowIndex, endRow, __func__, 564);
    const std::uint32_t removedRows = endRow - atRowIndex;
    const auto begin = m_matrix.begin();
    std::move(begin + slot(0, endRow), begin + slot(0, populated.rows), begin + slot(0, atRowIndex));
    std::fill(begin + slot(0, populated.rows - removedRows), begin + slot(0, populated.rows), nullptr);
    recomputePopulatedSize();
    return removed;
}

Ref<MutableSet> KRUNonretainedMatrix1D::removeColumns(std::uint16_t columns, std::uint16_t atColumnIndex)
{
    const KRUMatrixSize populated = m_populatedSize;
    if (atColumnIndex >= populated.columns)
        return nullptr;
    // Columns past the populated ones hold nothing, so the range stops there (and never runs
    // into the next row).
    const std::uint32_t endColumn = std::min<std::uint32_t>(std::uint32_t(atColumnIndex) + columns, populated.columns);
    Ref<MutableSet> removed = takeObjectsIn(atColumnIndex, endColumn, 0, populated.rows, __func__, 621);
    const std::uint32_t removedColumns = endColumn - atColumnIndex;
    const auto begin = m_matrix.begin();
    for (std::uint32_t row = 0; row < populated.rows; ++row) {
        std::move(begin + slot(endColumn, row), begin + slot(populated.columns, row), begin + slot(atColumnIndex, row));
        std::fill(begin + slot(populated.columns - removedColumns, row), begin + slot(populated.columns, row),
                  nullptr);
    }
    recomputePopulatedSize();
    return removed;
}

void KRUNonretainedMatrix1D::swapRow(std::uint16_t row, std::uint16_t withRow)
{
    bool inside = true;
    if (row >= m_maxSize.rows) {
        reportMatrixFailure(__func__, this, 669,
                            formatted("row index (%u) beyond bounds (must be < %u)", unsigned(row),
                                      unsigned(m_maxSize.rows)));
        inside = false;
    }
    if (withRow >= m_maxSize.rows) {
        reportMatrixFailure(__func__, this, 670,
                            formatted("row index (%u) beyond bounds (must be < %u)", unsigned(withRow),
                                      unsigned(m_maxSize.rows)));
        inside = false;
    }
    if (!inside)
        return;
    const std::uint16_t populatedRows = m_populatedSize.rows;
    if (row >= populatedRows && withRow >= populatedRows)
        return;
    const std::uint16_t larger = std::max(row, withRow);
    if (!growToRow(larger) || row == withRow)
        return;
    const auto begin = m_matrix.begin();
    std::swap_ranges(begin + slot(0, row), begin + slot(0, row + 1), begin + slot(0, withRow));
    if (larger >= populatedRows
        && std::any_of(begin + slot(0, larger), begin + slot(0, larger + 1), [](Object* o) { return o != nullptr; }))
        m_populatedSize.rows = larger + 1;
}

bool KRUNonretainedMatrix1D::checkSubMatrixRect(const char* method, KRUMatrixRect rect, int columnsLine,
                                                int rowsLine) const
{
    bool fits = true;
    if (std::uint32_t(rect.origin.column) + rect.size.columns > m_maxSize.columns) {
        reportMatrixFailure(method, this, columnsLine,
                            formatted("Rect (%@) exceeds maximum number of columns for matrix (%u)",
                                      kru_detail::describeMatrixRect(rect), unsigned(m_maxSize.columns)));
        fits = false;
    }
    if (std::uint32_t(rect.origin.row) + rect.size.rows > m_maxSize.rows) {
        reportMatrixFailure(method, this, rowsLine,
                            formatted("Rect (%@) exceeds maximum number of rows for matrix (%u)",
                                      kru_detail::describeMatrixRect(rect), unsigned(m_maxSize.rows)));
        fits = false;
    }
    return fits;
}

Ref<KRUNonretainedMatrix1D> KRUNonretainedMatrix1D::nonretainedSubMatrixForMatrixRect(KRUMatrixRect rect)
{
    if (!checkSubMatrixRect(__func__, rect, 726, 728))
        return nullptr;
    if (rect.size.rows > 0)
        growToRow(std::uint32_t(rect.origin.row) + rect.size.rows - 1);
    return makeWithSubMatrix(*this, rect, m_maxSize);
}

void KRUNonretainedMatrix1D::fillFromSubMatrix(const KRUNonretainedMatrix1D& source, KRUMatrixRect rect)
{
    growToRow(rect.size.rows > 0 ? rect.size.rows - 1u : 0u);
    // Only what lies inside both matrices' storage is copied.
    const std::uint32_t rows = std::min<std::uint32_t>(rect.size.rows, m_maxSize.rows);
    const std::uint32_t columns = std::min<std::uint32_t>(rect.size.columns, m_maxSize.columns);
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint32_t sourceRow = rect.origin.row + row;
        for (std::uint32_t column = 0; column < columns; ++column) {
            const std::uint32_t sourceColumn = rect.origin.column + column;
            if (sourceColumn >= source.m_maxSize.columns || sourceRow >= source.m_maxSize.rows)
                break;
            const std::size_t from = source.slot(sourceColumn, sourceRow);
            const std::size_t to = slot(column, row);
            if (from >= source.m_matrix.size() || to >= m_matrix.size())
                break;
            Object* const object = source.m_matrix[from];
            if (!object)
                continue;
            keep(object);
            m_matrix[to] = object;
            ++m_objectCount;
        }
    }
    recomputePopulatedSize();
}

#include "KRUNonretainedMatrix2D.h"

#include "KRUMatrix2DEnumerator.h"

#include "Format.h"
#include "MutableArray.h"
#include "Number.h"

#include <algorithm>
#include <new>

TV_DEFINE_CLASS(KRUNonretainedMatrix2D, Object)

using kru_detail::reportMatrixFailure;

namespace {
// The populated size is 16-bit, so it can cover positions below 65535 only; no direction ever
// needs more elements than that.
constexpr std::uint64_t MaximumExtent = 65535;
} // namespace

KRUNonretainedMatrix2D::KRUNonretainedMatrix2D(std::uint16_t tileSize)
    // A tile of nothing could never hold an element.
    : m_tileSize(std::max<std::uint16_t>(tileSize, 1))
{
}

KRUNonretainedMatrix2D::~KRUNonretainedMatrix2D() = default;

Ref<KRUNonretainedMatrix2D> KRUNonretainedMatrix2D::make(std::uint16_t tileSize)
{
    return Ref<KRUNonretainedMatrix2D>::adopt(new KRUNonretainedMatrix2D(tileSize));
}

bool KRUNonretainedMatrix2D::growTo(KRUMatrixCoordinates at)
{
    const std::uint64_t tile = m_tileSize;
    const auto tiled = [tile](std::uint32_t index) {
        return std::uint32_t(std::min<std::uint64_t>((index / tile + 1) * tile, MaximumExtent));
    };
    int line = 0;
    std::uint64_t requested = 0;
    try {
        if (m_matrix.empty()) {
            const std::uint32_t columns = tiled(at.column);
            const std::uint32_t rows = tiled(at.row);
            line = 1040;
            requested = std::uint64_t(columns) * sizeof(std::vector<Object*>);
            Columns matrix(columns);
            line = 1056;
            requested = std::uint64_t(rows) * sizeof(Object*);
            for (std::vector<Object*>& vector : matrix)
                vector.assign(rows, nullptr);
            m_matrix = std::move(matrix);
            m_allocatedColumns = columns;
            m_allocatedRows = rows;
            return true;
        }
        // The rows every vector needs: the present ones, or enough whole tiles for the row.
        const std::uint32_t neededRows = std::max(m_allocatedRows, tiled(at.row));
        if (at.column >= m_allocatedColumns) {
            const std::uint32_t columns = tiled(at.column);
            line = 1085;
            requested = std::uint64_t(columns) * sizeof(std::vector<Object*>);
            Columns added(columns - m_allocatedColumns);
            line = 1098;
            requested = std::uint64_t(neededRows) * sizeof(Object*);
            for (std::vector<Object*>& vector : added)
                vector.assign(neededRows, nullptr);
            line = 1085;
            requested = std::uint64_t(columns) * sizeof(std::vector<Object*>);
            m_matrix.reserve(columns);
            std::move(added.begin(), added.end(), std::back_inserter(m_matrix));
            m_allocatedColumns = columns;
        }
        if (at.row >= m_allocatedRows) {
            line = 1118;
            requested = std::uint64_t(neededRows) * sizeof(Object*);
            for (std::vector<Object*>& vector : m_matrix)
                vector.resize(std::max<std::size_t>(vector.size(), neededRows), nullptr);
            m_allocatedRows = neededRows;
        }
        return true;
    } catch (const std::bad_alloc&) {
        // The allocated size still describes storage that every vector has.
        reportMatrixFailure(__func__, this, line,
                            formatted("Unable to allocate enough memory - requested buffer size = %llu",
                                      static_cast<unsigned long long>(requested)));
        return false;
    }
}

Object* KRUNonretainedMatrix2D::objectAt(KRUMatrixCoordinates at) const
{
    if (at.column >= m_allocatedColumns || at.row >= m_allocatedRows)
        return nullptr;
    return m_matrix[at.column][at.row];
}

Ref<Object> KRUNonretainedMatrix2D::handBack(Object* object)
{
    return retainsObjects() ? Ref<Object>::adopt(object) : Ref<Object>::retain(object);
}

Ref<Object> KRUNonretainedMatrix2D::setObject(Object* object, KRUMatrixCoordinates at)
{
    bool inside = true;
    if (at.column >= MaximumExtent) {
        reportMatrixFailure(__func__, this, 1030,
                            formatted("column index (%u) beyond bounds (must be < %u)", unsigned(at.column),
                                      unsigned(MaximumExtent)));
        inside = false;
    }
    if (at.row >= MaximumExtent) {
        reportMatrixFailure(__func__, this, 1031,
                            formatted("row index (%u) beyond bounds (must be < %u)", unsigned(at.row),
                                      unsigned(MaximumExtent)));
        inside = false;
    }
    if (!inside || !growTo(at))
        return nullptr;
    Object*& place = m_matrix[at.column][at.row];
    Object* const previous = place;
    if (previous == object)
        return Ref<Object>::retain(previous);
    if (object && retainsObjects())
        object->retain();
    place = object;
    if (object && !previous) {
        m_populatedSize.columns = std::max<std::uint16_t>(m_populatedSize.columns, at.column + 1);
        m_populatedSize.rows = std::max<std::uint16_t>(m_populatedSize.rows, at.row + 1);
    } else if (!object && previous
               && (at.column + 1 == m_populatedSize.columns || at.row + 1 == m_populatedSize.rows)) {
        recomputePopulatedSize();
    }
    return handBack(previous);
}

void KRUNonretainedMatrix2D::recomputePopulatedSize()
{
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    for (std::uint32_t column = 0; column < m_allocatedColumns; ++column) {
        const std::vector<Object*>& vector = m_matrix[column];
        for (std::uint32_t row = 0; row < m_allocatedRows; ++row) {
            if (!vector[row])
                continue;
            columns = column + 1;
            rows = std::max(rows, row + 1);
        }
    }
    m_populatedSize = {std::uint16_t(columns), std::uint16_t(rows)};
}

std::int32_t KRUNonretainedMatrix2D::count() const
{
    return std::int32_t(m_populatedSize.columns) * std::int32_t(m_populatedSize.rows);
}

std::uint32_t KRUNonretainedMatrix2D::objectCount() const
{
    std::uint32_t count = 0;
    for (std::uint32_t column = 0; column < m_allocatedColumns; ++column) {
        for (std::uint32_t row = 0; row < m_allocatedRows; ++row) {
            if (m_matrix[column][row])
                ++count;
        }
    }
    return count;
}

std::vector<Ref<Object>> KRUNonretainedMatrix2D::populatedObjects() const
{
    std::vector<Ref<Object>> objects;
    for (std::uint32_t row = 0; row < m_populatedSize.rows; ++row) {
        for (std::uint32_t column = 0; column < m_populatedSize.columns; ++column) {
            if (Object* object = m_matrix[column][row])
                objects.push_back(Ref<Object>::retain(object));
        }
    }
    return objects;
}

void KRUNonretainedMatrix2D::performOnEach(Selector selector, const Arguments& arguments)
{
    for (const Ref<Object>& object : populatedObjects())
        object->perform(selector, arguments);
}

void KRUNonretainedMatrix2D::makeObjectsPerformSelector(Selector selector)
{
    performOnEach(selector, {});
}

void KRUNonretainedMatrix2D::makeObjectsPerformSelector(Selector selector, Object* object)
{
    performOnEach(selector, {Ref<Object>::retain(object)});
}

void KRUNonretainedMatrix2D::makeObjectsPerformSelectorWithBool(Selector selector, bool value)
{
    performOnEach(selector, {Number::fromBool(value)});
}

void KRUNonretainedMatrix2D::makeObjectsPerformSelectorWithFloat(Selector selector, float value)
{
    performOnEach(selector, {Number::fromFloat(value)});
}

Ref<Enumerator> KRUNonretainedMatrix2D::objectEnumerator() const
{
    return KRUMatrix2DEnumerator::make(*this);
}

void KRUNonretainedMatrix2D::addObjectsToArray(MutableArray& array) const
{
    for (const Ref<Object>& object : populatedObjects())
        array.addObject(object);
}

void KRUNonretainedMatrix2D::removeObject(const Object* object)
{
    // Released once the matrix is consistent again, in case an object reaches back into it.
    std::vector<Ref<Object>> removed;
    if (object) {
        for (std::uint32_t column = 0; column < m_allocatedColumns; ++column) {
            for (std::uint32_t row = 0; row < m_allocatedRows; ++row) {
                Object*& place = m_matrix[column][row];
                if (place != object)
                    continue;
                removed.push_back(handBack(place));
                place = nullptr;
            }
        }
    }
    recomputePopulatedSize();
}

void KRUNonretainedMatrix2D::removeAllObjects()
{
    std::vector<Ref<Object>> removed;
    for (std::uint32_t column = 0; column < m_allocatedColumns; ++column) {
        for (std::uint32_t row = 0; row < m_allocatedRows; ++row) {
            Object*& place = m_matrix[column][row];
            if (!place)
                continue;
            removed.push_back(handBack(place));
            place = nullptr;
        }
    }
    m_populatedSize = {};
}

void KRUNonretainedMatrix2D::releaseAll()
{
    if (!retainsObjects())
        return;
    for (std::vector<Object*>& vector : m_matrix) {
        for (Object*& place : vector) {
            if (place)
                place->release();
            place = nullptr;
        }
    }
    m_populatedSize = {};
}

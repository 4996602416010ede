#pragma once

#include "KRUMatrix.h"

#include <vector>

class KRUMatrix1DEnumerator;
class MutableSet;

/// A sparse grid of objects of a fixed maximum size in one contiguous row-major buffer (slot =
/// row × maximum columns + column), grown in tiles of whole rows as rows are used. It does not
/// keep its objects alive: each must outlive its place in the matrix (`KRUMatrix1D` owns them).
///
/// The archiving library stores this matrix by its rows per tile, its maximum size and the buffer
/// position of every object, and rebuilds it through `makeWithRowsPerTile` and `setObject`.
///
/// The selectors "insert:rowsBeforeRowIndex:…", "insert:columnsBeforeColumnIndex:…",
/// "remove:rowsAtRowIndex:" and "remove:columnsAtColumnIndex:" are `insertRows`, `insertColumns`,
/// `removeRows` and `removeColumns` here, since their first keywords alone would collide.
///
/// Misuse (a position beyond the maximum size, more rows or columns than fit) is reported to the
/// assertion handler and then changes nothing. Main thread only.
class KRUNonretainedMatrix1D : public Object, public KRUMatrix {
    TV_OBJECT(KRUNonretainedMatrix1D)
public:
    static constexpr std::uint16_t DefaultRowsPerTile = 128;

    /// An empty matrix with no buffer yet; with `preallocate`, grown at once to its last row.
    static Ref<KRUNonretainedMatrix1D> makeWithRowsPerTile(std::uint16_t rowsPerTile, std::uint16_t maxRows,
                                                           std::uint16_t maxColumns, bool preallocate);
    static Ref<KRUNonretainedMatrix1D> make(std::uint16_t maxRows, std::uint16_t maxColumns, bool preallocate = false);
    static Ref<KRUNonretainedMatrix1D> make(KRUMatrixSize maxSize, bool preallocate = false);
    /// A matrix of the given maximum size holding the source's rect moved to the origin: rect row
    /// r, rect column c of the source becomes row r, column c.
    static Ref<KRUNonretainedMatrix1D> makeWithSubMatrix(const KRUNonretainedMatrix1D& source, KRUMatrixRect rect,
                                                         KRUMatrixSize maxSize);

    ObjectAccessor objectAccessorFunction() const override;
    /// Null outside the populated size; a position beyond the maximum size is also reported.
    Object* objectAt(KRUMatrixCoordinates at) const override;
    /// Storing the object already at the position changes nothing.
    Ref<Object> setObject(Object* object, KRUMatrixCoordinates at) override;
    void makeObjectsPerformSelector(Selector selector) override;
    void makeObjectsPerformSelector(Selector selector, Object* object) override;
    void makeObjectsPerformSelectorWithBool(Selector selector, bool value) override;
    void makeObjectsPerformSelectorWithFloat(Selector selector, float value) override;
    /// A `KRUMatrix1DEnumerator`.
    Ref<Enumerator> objectEnumerator() const override;
    void addObjectsToArray(MutableArray& array) const override;
    /// Null only recomputes the populated size.
    void removeObject(const Object* object) override;
    void removeAllObjects() override;
    KRUMatrixSize populatedSize() const override { return m_populatedSize; }
    std::int32_t count() const override;
    std::uint32_t objectCount() const override { return m_objectCount; }

    /// {slot mod maximum columns, slot div maximum columns}.
    KRUMatrixCoordinates KRUMatrix1DIndexAsCoordinates(std::uint32_t index) const;
    KRUMatrixSize maxSize() const { return m_maxSize; }
    std::uint16_t numberOfRowsPerTile() const { return m_numberOfRowsPerTile; }
    std::uint16_t numberOfTiles() const { return m_numberOfTiles; }
    /// The slots, empty ones null; `bufferSize()` of them.
    Object* const* buffer() const { return m_matrix.data(); }
    std::uint32_t bufferSize() const { return std::uint32_t(m_matrix.size()); }

    /// Inserts empty rows before the row, moving down the slots of the column range (the whole
    /// row when the range is the populated width). Nothing happens at or beyond the populated rows.
    void insertRows(std::uint16_t rows, std::uint16_t beforeRowIndex, std::uint16_t fromColumnIndex,
                    std::uint16_t toColumnIndex);
    /// The same across the populated columns.
    void insertRows(std::uint16_t rows, std::uint16_t beforeRowIndex);
    /// Inserts empty columns before the column in the rows of the range. Nothing happens at or
    /// beyond the populated columns.
    void insertColumns(std::uint16_t columns, std::uint16_t beforeColumnIndex, std::uint16_t fromRowIndex,
                       std::uint16_t toRowIndex);
    /// The same across the populated rows.
    void insertColumns(std::uint16_t columns, std::uint16_t beforeColumnIndex);
    /// Removes rows, moving the rows after them up; answers an ordinary set of the objects
    /// removed, or null when none was.
    Ref<MutableSet> removeRows(std::uint16_t rows, std::uint16_t atRowIndex);
    /// Removes columns, moving the columns after them left; the removed objects, or null.
    Ref<MutableSet> removeColumns(std::uint16_t columns, std::uint16_t atColumnIndex);
    void swapRow(std::uint16_t row, std::uint16_t withRow);
    /// A matrix of the same maximum size holding the rect moved to the origin; null, after a
    /// report, when the rect reaches beyond the maximum size.
    Ref<KRUNonretainedMatrix1D> nonretainedSubMatrixForMatrixRect(KRUMatrixRect rect);

protected:
    KRUNonretainedMatrix1D(std::uint16_t rowsPerTile, std::uint16_t maxRows, std::uint16_t maxColumns);
    ~KRUNonretainedMatrix1D() override;

    /// Whether the matrix holds a count of each stored object.
    virtual bool retainsObjects() const { return false; }
    void preallocate();
    /// Copies the source's rect into the empty receiver (see `makeWithSubMatrix`).
    void fillFromSubMatrix(const KRUNonretainedMatrix1D& source, KRUMatrixRect rect);
    /// Whether the rect fits the maximum size; reports it otherwise, at the given lines.
    bool checkSubMatrixRect(const char* method, KRUMatrixRect rect, int columnsLine, int rowsLine) const;
    /// Releases every stored object of a retaining matrix and empties the buffer.
    void releaseAll();
    /// Makes the buffer hold the row (in whole tiles, up to the maximum rows); false, after a
    /// report, when the row is beyond the maximum or the memory cannot be had.
    bool growToRow(std::uint32_t row);

private:
    friend class KRUMatrix1DEnumerator;
    friend Object* KRUNonretainedMatrix1DAccessObject(const KRUMatrix* matrix, KRUMatrixCoordinates at);

    std::size_t slot(std::uint32_t column, std::uint32_t row) const { return std::size_t(row) * m_maxSize.columns + column; }
    /// The matrix's own count of a stored object, for a retaining matrix.
    void keep(Object* object);
    /// A reference to an object taken out of a slot, carrying the matrix's count when it had one.
    Ref<Object> handBack(Object* object);
    void countDown(const char* method, int line);
    /// Empties the slots of the columns and rows (end exclusive), row by row, and answers an
    /// ordinary set of the objects taken, or null when there were none.
    Ref<MutableSet> takeObjectsIn(std::uint32_t fromColumn, std::uint32_t endColumn, std::uint32_t fromRow,
                                  std::uint32_t endRow, const char* method, int line);
    void shrinkAfterEmptying(std::uint32_t column, std::uint32_t row);
    void recomputePopulatedSize();
    void performOnEach(Selector selector, const Arguments& arguments);

    std::vector<Object*> m_matrix;
    std::uint16_t m_numberOfTiles = 0;
    std::uint16_t m_numberOfRowsPerTile = DefaultRowsPerTile;
    KRUMatrixSize m_maxSize;
    KRUMatrixSize m_populatedSize;
    std::uint32_t m_objectCount = 0;
};

/// Reads a one-dimensional matrix as `objectAt` does.
Object* KRUNonretainedMatrix1DAccessObject(const KRUMatrix* matrix, KRUMatrixCoordinates at);

#pragma once

// Sparse grids of objects addressed by a column and a row, for table-like models. Two storage
// designs share the protocol below: the one-dimensional matrices (one row-major buffer of a fixed
// maximum size, grown in tiles of rows, with row and column insertion and removal) and the
// two-dimensional ones (column vectors grown in tiles both ways, with no maximum size).
//
// The populated size is one past the largest column and one past the largest row that hold an
// object ({0, 0} when empty), and always the smallest size covering every stored object, except
// after an insertion of rows or columns, which grows it by the inserted count.

#include "Object.h"

#include <cstdint>

class Enumerator;
class MutableArray;

/// A position: column first, row second.
struct KRUMatrixCoordinates {
    std::uint16_t column = 0;
    std::uint16_t row = 0;

    bool operator==(const KRUMatrixCoordinates&) const = default;
};

/// Columns first, rows second.
struct KRUMatrixSize {
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;

    bool operator==(const KRUMatrixSize&) const = default;
};

struct KRUMatrixRect {
    KRUMatrixCoordinates origin;
    KRUMatrixSize size;

    bool operator==(const KRUMatrixRect&) const = default;
};

class KRUMatrix {
public:
    /// A plain function that reads a matrix as `objectAt` does, without a virtual call.
    using ObjectAccessor = Object* (*)(const KRUMatrix* matrix, KRUMatrixCoordinates at);

    /// Null when the design offers none.
    virtual ObjectAccessor objectAccessorFunction() const = 0;
    /// The object at the position, or null; the matrix's own reference.
    virtual Object* objectAt(KRUMatrixCoordinates at) const = 0;
    /// Stores the object (null empties the position) and answers the object that was there.
    virtual Ref<Object> setObject(Object* object, KRUMatrixCoordinates at) = 0;
    /// Sends the selector (with the argument) to every stored object, row by row.
    virtual void makeObjectsPerformSelector(Selector selector) = 0;
    virtual void makeObjectsPerformSelector(Selector selector, Object* object) = 0;
    virtual void makeObjectsPerformSelectorWithBool(Selector selector, bool value) = 0;
    virtual void makeObjectsPerformSelectorWithFloat(Selector selector, float value) = 0;
    /// A walk over the stored objects, row by row; the matrix must not change while it is used.
    virtual Ref<Enumerator> objectEnumerator() const = 0;
    /// Appends every stored object, row by row.
    virtual void addObjectsToArray(MutableArray& array) const = 0;
    /// Empties every position that holds that very object.
    virtual void removeObject(const Object* object) = 0;
    virtual void removeAllObjects() = 0;
    virtual KRUMatrixSize populatedSize() const = 0;
    /// Populated columns × populated rows.
    virtual std::int32_t count() const = 0;
    /// The number of stored objects.
    virtual std::uint32_t objectCount() const = 0;

protected:
    KRUMatrix() = default;
    KRUMatrix(const KRUMatrix&) = default;
    KRUMatrix& operator=(const KRUMatrix&) = default;
    ~KRUMatrix() = default;
};

namespace kru_detail {
/// Reports a misuse or failure of a matrix to the assertion handler under the matrices' file.
void reportMatrixFailure(const char* method, const Object* receiver, int line, const QString& description);
/// "(origin column,origin row)(columns,rows)".
QString describeMatrixRect(KRUMatrixRect rect);
} // namespace kru_detail

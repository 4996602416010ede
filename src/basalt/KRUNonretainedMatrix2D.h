#pragma once

#include "KRUMatrix.h"

#include <vector>

/// A sparse grid of objects kept as an array of column vectors, grown in tiles in both
/// directions, with no maximum size (positions stay 16-bit). It does not keep its objects alive:
/// each must outlive its place in the matrix (`KRUMatrix2D` owns them). Main thread only.
class KRUNonretainedMatrix2D : public Object, public KRUMatrix {
    TV_OBJECT(KRUNonretainedMatrix2D)
public:
    static constexpr std::uint16_t DefaultTileSize = 128;
    using Columns = std::vector<std::vector<Object*>>;

    /// No storage until the first store.
    static Ref<KRUNonretainedMatrix2D> make(std::uint16_t tileSize = DefaultTileSize);

    /// None: callers use `objectAt`.
    ObjectAccessor objectAccessorFunction() const override { return nullptr; }
    /// Null outside the allocated size, without a report.
    Object* objectAt(KRUMatrixCoordinates at) const override;
    Ref<Object> setObject(Object* object, KRUMatrixCoordinates at) override;
    void makeObjectsPerformSelector(Selector selector) override;
    void makeObjectsPerformSelector(Selector selector, Object* object) override;
    void makeObjectsPerformSelectorWithBool(Selector selector, bool value) override;
    void makeObjectsPerformSelectorWithFloat(Selector selector, float value) override;
    /// A `KRUMatrix2DEnumerator`.
    Ref<Enumerator> objectEnumerator() const override;
    void addObjectsToArray(MutableArray& array) const override;
    void removeObject(const Object* object) override;
    void removeAllObjects() override;
    KRUMatrixSize populatedSize() const override { return m_populatedSize; }
    std::int32_t count() const override;
    /// Counted afresh over the allocated region on each call.
    std::uint32_t objectCount() const override;

    /// The column vectors: entry row of vector column is the object at (column, row).
    const Columns& buffer() const { return m_matrix; }
    std::uint16_t tileSize() const { return m_tileSize; }

protected:
    explicit KRUNonretainedMatrix2D(std::uint16_t tileSize);
    ~KRUNonretainedMatrix2D() override;

    /// Whether the matrix holds a count of each stored object.
    virtual bool retainsObjects() const { return false; }
    /// Releases every stored object of a retaining matrix.
    void releaseAll();

private:
    bool growTo(KRUMatrixCoordinates at);
    void recomputePopulatedSize();
    /// The stored objects of the populated region, row by row, held for a walk.
    std::vector<Ref<Object>> populatedObjects() const;
    void performOnEach(Selector selector, const Arguments& arguments);
    Ref<Object> handBack(Object* object);

    Columns m_matrix;
    // Counts of vectors and of rows per vector.
    std::uint32_t m_allocatedColumns = 0;
    std::uint32_t m_allocatedRows = 0;
    KRUMatrixSize m_populatedSize;
    std::uint16_t m_tileSize = DefaultTileSize;
};

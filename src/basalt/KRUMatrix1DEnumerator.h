#pragma once

#include "KRUMatrix.h"

#include "Enumerator.h"

class KRUNonretainedMatrix1D;

/// A stored object and its slot index.
struct KRUMatrix1DIndexedObject {
    std::uint32_t index = 0;
    Object* object = nullptr;
};

/// A stored object and its position.
struct KRUMatrix1DPositionedObject {
    KRUMatrixCoordinates coordinates;
    Object* object = nullptr;
};

/// Walks the stored objects of a one-dimensional matrix in slot order (row by row), over the slots
/// the matrix had when the walk began, skipping empty ones. Keeps its matrix alive; the matrix
/// must not change while the walk is in use.
class KRUMatrix1DEnumerator : public Enumerator {
    TV_OBJECT(KRUMatrix1DEnumerator)
public:
    static Ref<KRUMatrix1DEnumerator> make(const KRUNonretainedMatrix1D& matrix);

    Ref<Object> nextObject() override;
    /// {0, null} at the end.
    KRUMatrix1DIndexedObject nextObjectWithPosition();
    /// {{0, 0}, null} at the end.
    KRUMatrix1DPositionedObject nextObjectWithPositionAsCoordinates();
    /// Not offered: logs so and answers null.
    Ref<Array> allObjects() override;

private:
    explicit KRUMatrix1DEnumerator(const KRUNonretainedMatrix1D& matrix);

    Ref<KRUNonretainedMatrix1D> m_sourceMatrix;
    std::uint32_t m_size = 0;
    std::uint32_t m_position = 0;
protected:
    ~KRUMatrix1DEnumerator() override = default;
};

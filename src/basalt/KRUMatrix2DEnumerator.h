#pragma once

#include "KRUMatrix.h"

#include "Enumerator.h"

class KRUNonretainedMatrix2D;

/// Walks the stored objects of a two-dimensional matrix row by row, columns from the left, over
/// the populated size the matrix had when the walk began, skipping empty elements. Keeps its
/// matrix alive; the matrix must not change while the walk is in use.
class KRUMatrix2DEnumerator : public Enumerator {
    TV_OBJECT(KRUMatrix2DEnumerator)
public:
    static Ref<KRUMatrix2DEnumerator> make(const KRUNonretainedMatrix2D& matrix);

    Ref<Object> nextObject() override;
    /// Not offered: logs so and answers null.
    Ref<Array> allObjects() override;

private:
    explicit KRUMatrix2DEnumerator(const KRUNonretainedMatrix2D& matrix);

    Ref<KRUNonretainedMatrix2D> m_sourceMatrix;
    KRUMatrixSize m_populatedSize;
    KRUMatrixCoordinates m_position;
protected:
    ~KRUMatrix2DEnumerator() override = default;
};

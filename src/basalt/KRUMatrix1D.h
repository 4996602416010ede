#pragma once

#include "KRUNonretainedMatrix1D.h"

/// A one-dimensional matrix that owns its objects: each holds one count of the matrix while it is
/// stored, objects taken out carry that count to the caller (in the answered reference or set),
/// and copies hold counts of their own.
class KRUMatrix1D : public KRUNonretainedMatrix1D {
    TV_OBJECT(KRUMatrix1D)
public:
    static Ref<KRUMatrix1D> makeWithRowsPerTile(std::uint16_t rowsPerTile, std::uint16_t maxRows,
                                                std::uint16_t maxColumns, bool preallocate);
    static Ref<KRUMatrix1D> make(std::uint16_t maxRows, std::uint16_t maxColumns, bool preallocate = false);
    static Ref<KRUMatrix1D> make(KRUMatrixSize maxSize, bool preallocate = false);
    static Ref<KRUMatrix1D> makeWithSubMatrix(const KRUNonretainedMatrix1D& source, KRUMatrixRect rect,
                                              KRUMatrixSize maxSize);

    /// As `nonretainedSubMatrixForMatrixRect`, owning its objects.
    Ref<KRUMatrix1D> subMatrixForMatrixRect(KRUMatrixRect rect);
    /// A new KRUMatrix1D of the populated region, with the receiver's maximum size.
    Ref<Object> copy() const override;

protected:
    using KRUNonretainedMatrix1D::KRUNonretainedMatrix1D;
    ~KRUMatrix1D() override;

    bool retainsObjects() const override { return true; }
};

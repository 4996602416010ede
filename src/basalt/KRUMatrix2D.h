#pragma once

#include "KRUNonretainedMatrix2D.h"

/// A two-dimensional matrix that owns its objects: each holds one count of the matrix while it is
/// stored, and objects taken out carry that count to the caller.
class KRUMatrix2D : public KRUNonretainedMatrix2D {
    TV_OBJECT(KRUMatrix2D)
public:
    static Ref<KRUMatrix2D> make(std::uint16_t tileSize = DefaultTileSize);

protected:
    using KRUNonretainedMatrix2D::KRUNonretainedMatrix2D;
    ~KRUMatrix2D() override;

    bool retainsObjects() const override { return true; }
};

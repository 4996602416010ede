#include "KRUMatrix1D.h"

TV_DEFINE_CLASS(KRUMatrix1D, KRUNonretainedMatrix1D)

KRUMatrix1D::~KRUMatrix1D()
{
    releaseAll();
}

Ref<KRUMatrix1D> KRUMatrix1D::makeWithRowsPerTile(std::uint16_t rowsPerTile, std::uint16_t maxRows,
                                                   std::uint16_t maxColumns, bool preallocate)
{
    auto matrix = Ref<KRUMatrix1D>::adopt(new KRUMatrix1D(rowsPerTile, maxRows, maxColumns));
    if (preallocate)
        matrix->preallocate();
    return matrix;
}

Ref<KRUMatrix1D> KRUMatrix1D::make(std::uint16_t maxRows, std::uint16_t maxColumns, bool preallocate)
{
    return makeWithRowsPerTile(DefaultRowsPerTile, maxRows, maxColumns, preallocate);
}

Ref<KRUMatrix1D> KRUMatrix1D::make(KRUMatrixSize maxSize, bool preallocate)
{
    return make(maxSize.rows, maxSize.columns, preallocate);
}

Ref<KRUMatrix1D> KRUMatrix1D::makeWithSubMatrix(const KRUNonretainedMatrix1D& source, KRUMatrixRect rect,
                                                 KRUMatrixSize maxSize)
{
    Ref<KRUMatrix1D> matrix = make(maxSize);
    matrix->fillFromSubMatrix(source, rect);
    return matrix;
}

Ref<KRUMatrix1D> KRUMatrix1D::subMatrixForMatrixRect(KRUMatrixRect rect)
{
    if (!checkSubMatrixRect(__func__, rect, 896, 898))
        return nullptr;
    if (rect.size.rows > 0)
        growToRow(std::uint32_t(rect.origin.row) + rect.size.rows - 1);
    return makeWithSubMatrix(*this, rect, maxSize());
}

Ref<Object> KRUMatrix1D::copy() const
{
    return makeWithSubMatrix(*this, {{0, 0}, populatedSize()}, maxSize());
}

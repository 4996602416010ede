#include "KRCPopUpItemMatrix.h"

TV_DEFINE_CLASS(KRCPopUpItemMatrix, Matrix)

Ref<KRCPopUpItemMatrix> KRCPopUpItemMatrix::create(const Rect& frame, CellFactory cells)
{
    Ref<KRCPopUpItemMatrix> matrix = makeRef<KRCPopUpItemMatrix>(frame, MatrixMode::Radio, nullptr, 0, 0);
    matrix->setCellFactory(std::move(cells));
    return matrix;
}

#pragma once

#include "Matrix.h"

/// The matrix of an icon pop-up's grid or text list. The pop-up tracks the mouse itself, so a
/// click in the matrix starts no tracking of its own.
class KRCPopUpItemMatrix : public Matrix {
    TV_OBJECT(KRCPopUpItemMatrix)
public:
    static Ref<KRCPopUpItemMatrix> create(const Rect& frame, CellFactory cells);
    using Matrix::Matrix;

    void mouseDown(Event* event) override {}

protected:
    ~KRCPopUpItemMatrix() override = default;
};

#pragma once

#include "Matrix.h"

/// A matrix of cells that draws its keyboard focus ring around the scroll view enclosing it.
class KRCFocusMatrix : public Matrix {
    TV_OBJECT(KRCFocusMatrix)
public:
    static Ref<KRCFocusMatrix> create(const Rect& frame, MatrixMode mode, Cell* prototype, int rows, int columns);
    KRCFocusMatrix(const Rect& frame, MatrixMode mode, Cell* prototype, int rows, int columns);

    /// The matrix is its key window's first responder.
    bool shouldDrawFocus() const;
    bool showingFocusRingAroundEnclosingScrollView(ScrollView* scrollView) override;
    void drawScrollViewFocusRing(ScrollView* scrollView, const Rect& clipRect, bool needsFullDisplay) override;
    /// In a key window, asks the enclosing scroll view to redraw its focus ring.
    void setNeedsDisplayForFirstResponderChange();
    void windowChangedKeyState() override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

protected:
    ~KRCFocusMatrix() override = default;
};

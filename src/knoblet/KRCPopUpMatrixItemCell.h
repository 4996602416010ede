#pragma once

#include "MenuItemCell.h"

/// The cell that draws one item of an icon pop-up: the item's picture scaled nicely into the
/// cell, 2 points in on every side. A cell of the grid without an item draws nothing.
class KRCPopUpMatrixItemCell : public MenuItemCell {
    TV_OBJECT(KRCPopUpMatrixItemCell)
public:
    static Ref<KRCPopUpMatrixItemCell> create();
    KRCPopUpMatrixItemCell() = default;

    Ref<Object> copy() const override;

    void drawInteriorWithFrame(const Rect& cellFrame, View* controlView) override;
    void drawImageWithFrame(const Rect& cellFrame, View* controlView) override;

protected:
    KRCPopUpMatrixItemCell(const KRCPopUpMatrixItemCell& other) = default;
    ~KRCPopUpMatrixItemCell() override = default;
};

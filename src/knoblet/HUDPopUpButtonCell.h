#pragma once

#include "PopUpButtonCell.h"

/// The small pop-up button of the heads-up panels: a three-part picture (the arrows belong to its
/// right end) with the selected item's title in white.
class HUDPopUpButtonCell : public PopUpButtonCell {
    TV_OBJECT(HUDPopUpButtonCell)
public:
    static Ref<HUDPopUpButtonCell> create(const QString& title = QString(), bool pullsDown = false);
    HUDPopUpButtonCell(const QString& title, bool pullsDown);

    Ref<Object> copy() const override;

    void drawWithFrame(const Rect& cellFrame, View* controlView) override;
    void drawInteriorWithFrame(const Rect& cellFrame, View* controlView) override;

protected:
    HUDPopUpButtonCell(const HUDPopUpButtonCell& other) = default;
    ~HUDPopUpButtonCell() override = default;
};

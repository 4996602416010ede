#pragma once

#include "PopUpButton.h"

class PopUpButtonCell;

/// A heads-up pop-up button: a `HUDPopUpButtonCell` in the system font of 11 points.
class HUDPopUpButton : public PopUpButton {
    TV_OBJECT(HUDPopUpButton)
public:
    static Ref<HUDPopUpButton> create(const Rect& frame, bool pullsDown = false);
    /// The pop-up button an interface file describes: its cell replaced by a `HUDPopUpButtonCell`
    /// with the title, pull-down setting and a copy of the menu of the cell read.
    static Ref<HUDPopUpButton> createFromInterface(const Rect& frame, const PopUpButtonCell& readCell);
    HUDPopUpButton(const Rect& frame, bool pullsDown);

protected:
    ~HUDPopUpButton() override = default;
};

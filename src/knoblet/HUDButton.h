#pragma once

#include "Button.h"

class ButtonCell;

/// A heads-up push button: a `HUDButtonCell` with a white title.
class HUDButton : public Button {
    TV_OBJECT(HUDButton)
public:
    static Ref<HUDButton> create(const Rect& frame);
    /// The button an interface file describes: the cell read from it is replaced by a
    /// `HUDButtonCell` made from it, and the title is coloured white.
    static Ref<HUDButton> createFromInterface(const Rect& frame, const ButtonCell& readCell);
    explicit HUDButton(const Rect& frame);

protected:
    ~HUDButton() override = default;

private:
    void whitenTitle();
};

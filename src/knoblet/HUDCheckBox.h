#pragma once

#include "Button.h"

class ButtonCell;

/// A heads-up check box: a toggle button with a `HUDCheckBoxCell`.
class HUDCheckBox : public Button {
    TV_OBJECT(HUDCheckBox)
public:
    static Ref<HUDCheckBox> create(const Rect& frame);
    /// The check box an interface file describes: its cell replaced by a `HUDCheckBoxCell` keeping
    /// the title, of the toggle type, unbordered.
    static Ref<HUDCheckBox> createFromInterface(const Rect& frame, const ButtonCell& readCell);
    explicit HUDCheckBox(const Rect& frame);

protected:
    ~HUDCheckBox() override = default;
};

#pragma once

#include "Control.h"

/// A control that registers with the validator of each host window it enters and unregisters from
/// the window it leaves, so that it is enabled exactly when its action can be performed.
class KRCAutoValidatingControl : public Control {
    TV_OBJECT(KRCAutoValidatingControl)
public:
    static Ref<KRCAutoValidatingControl> create(const Rect& frame);
    using Control::Control;

    void viewWillMoveToWindow(Window* newWindow) override;
    void viewDidMoveToWindow() override;

protected:
    ~KRCAutoValidatingControl() override = default;
};

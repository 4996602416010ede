#pragma once

#include "Button.h"

/// A button that registers with the validator of each host window it enters and unregisters from
/// the window it leaves, so that it is enabled exactly when its action can be performed.
class KRCAutoValidatingButton : public Button {
    TV_OBJECT(KRCAutoValidatingButton)
public:
    static Ref<KRCAutoValidatingButton> create(const Rect& frame);
    using Button::Button;

    void viewWillMoveToWindow(Window* newWindow) override;
    void viewDidMoveToWindow() override;

protected:
    ~KRCAutoValidatingButton() override = default;
};

#pragma once

#include "KRCImageButton.h"

/// A picture button that registers with the validator of each host window it enters and
/// unregisters from the window it leaves, so that it is enabled exactly when its action can be
/// performed.
class KRCAutoValidatingImageButton : public KRCImageButton {
    TV_OBJECT(KRCAutoValidatingImageButton)
public:
    static Ref<KRCAutoValidatingImageButton> create(const Rect& frame);
    using KRCImageButton::KRCImageButton;

    void viewWillMoveToWindow(Window* newWindow) override;
    void viewDidMoveToWindow() override;

protected:
    ~KRCAutoValidatingImageButton() override = default;
};

#pragma once

#include "Button.h"

/// A push button that composes its three-part background (the application's named pictures
/// "HUD-Button…-N", or "-P" while pressed), its title and its image off screen, then draws the
/// result.
class HUDPushButton : public Button {
    TV_OBJECT(HUDPushButton)
public:
    static Ref<HUDPushButton> create(const Rect& frame);
    explicit HUDPushButton(const Rect& frame);

    void drawRect(const Rect& dirtyRect) override;

protected:
    ~HUDPushButton() override = default;
};

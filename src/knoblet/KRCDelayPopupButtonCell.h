#pragma once

#include "ButtonCell.h"

class Menu;

/// A button cell for press-and-hold: a click sends the action at once, while holding the button
/// longer than the delay (0.25 s unless set) or dragging opens the delay menu instead.
class KRCDelayPopupButtonCell : public ButtonCell {
    TV_OBJECT(KRCDelayPopupButtonCell)
public:
    static constexpr float kDefaultDelay = 0.25f;

    /// Pulls down off, the default delay, no menu, the regular menu font.
    static Ref<KRCDelayPopupButtonCell> createImageCell(Image* image);
    /// With an old cell, takes over its target, action, alternate image and every setting.
    static Ref<KRCDelayPopupButtonCell> createImageCell(Image* image, bool pullsDown, float delay, Menu* delayMenu,
        bool smallMenuFont, const ButtonCell* oldCell);
    explicit KRCDelayPopupButtonCell(Image* image);

    Ref<Object> copy() const override;

    Menu* delayMenu() const { return m_delayMenu.get(); }
    void setDelayMenu(Menu* menu);
    float delay() const noexcept { return m_delay; }
    void setDelay(float seconds) { m_delay = seconds; }
    bool pullsDown() const noexcept { return m_pullsDown; }
    void setPullsDown(bool pullsDown) { m_pullsDown = pullsDown; }
    bool usesSmallMenuFont() const noexcept { return m_useSmallMenuFont; }
    /// Whether the menu ran during the last press.
    bool popUpRan() const noexcept { return m_popUpRan; }

    /// Follows the press until it is let go (the action is sent) or the menu has run (after a
    /// drag or a hold past the delay; no action then). Always answers true.
    bool trackMouse(Event* event, const Rect& cellFrame, View* controlView, bool untilMouseUp) override;

protected:
    KRCDelayPopupButtonCell(const KRCDelayPopupButtonCell& other) = default;
    ~KRCDelayPopupButtonCell() override = default;

private:
    /// Opens the delay menu for the application's current event (the latest tracked one without).
    void runPopUp(const Rect& cellFrame, View* controlView, Event* latest);

    Ref<Menu> m_delayMenu;
    float m_delay = kDefaultDelay;
    bool m_popUpRan = false;
    bool m_pullsDown = false;
    bool m_useSmallMenuFont = false;
};

#pragma once

#include "View.h"
#include "WeakRef.h"

#include <functional>

class Image;

/// A button drawn from three named pictures (normal, pressed, disabled) that repeats its action
/// while held: at the press, after half a second and then ten times a second, never more often
/// than every 0.025 seconds, and only while the pointer stays inside.
///
/// Main thread only.
class HUDImageButton : public View {
    TV_OBJECT(HUDImageButton)
public:
    /// The shortest time between two actions.
    static constexpr double kMinNotifyTime = 0.025;

    static Ref<HUDImageButton> create(const Rect& frame);
    explicit HUDImageButton(const Rect& frame);

    /// Each takes the name of a picture of the named-image registry.
    void setNormalImage(const QString& name);
    void setPressedImage(const QString& name);
    void setDisabledImage(const QString& name);
    void setEnabled(bool enabled);
    bool enabled() const noexcept { return !m_disabled; }
    Object* target() const;
    void setTarget(Object* target);
    Selector action() const { return m_action; }
    void setAction(Selector action) { m_action = action; }
    bool isPressed() const noexcept { return m_pressed; }

    /// Sends the action to the target, unless the last one went less than 0.025 s ago.
    void notify();

    /// The clock `notify` reads, in seconds; the event clock unless a test sets another (null
    /// restores it).
    static void setClockForTesting(std::function<double()> clock);

    bool mouseDownCanMoveWindow() const { return false; }
    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;

protected:
    ~HUDImageButton() override = default;

private:
    Image* m_normalImage = nullptr;
    Image* m_pressedImage = nullptr;
    Image* m_disabledImage = nullptr;
    Selector m_action;
    WeakRef<Object> m_target;
    bool m_pressed = false;
    double m_lastNotify = 0;
    bool m_disabled = false;
};

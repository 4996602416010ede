#pragma once

#include "NotificationToken.h"
#include "Window.h"

class Color;
class KRCBezierPathView;

/// A borderless floating panel shaped as a rounded rectangle of one colour: its content view is a
/// `KRCBezierPathView` whose path the panel keeps equal to a rounded rectangle of the content
/// size. It stands one level above floating panels and HUD windows, and closes itself when the
/// window that was main at its creation is miniaturised.
///
/// Main thread only.
class KRCHUDWindow : public Panel {
    TV_OBJECT(KRCHUDWindow)
public:
    /// The style mask and backing kind are ignored: always borderless and buffered.
    static Ref<KRCHUDWindow> create(const Rect& contentRect, unsigned styleMask = 0,
                                    BackingStore backing = BackingStore::Buffered, bool defer = false);
    KRCHUDWindow(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer);

    void setColor(Color* color);
    float radius() const noexcept { return m_radius; }
    /// Sets the corner radius and rebuilds the shape for the content view's size.
    void setRadius(float radius);
    void setCanBecomeKeyWindow(bool flag) { m_canBecomeKeyWindow = flag; }
    bool canBecomeKeyWindow() override { return m_canBecomeKeyWindow; }
    /// Rebuilds the shape for the new size, then resizes.
    void setContentSize(Size size) override;
    /// For panels described by interface files: the shape for the content view's size, filled
    /// with white 32/255 at alpha 0.75.
    void awakeFromNib();

    /// The content view as a `KRCBezierPathView`; reported to the assertion handler, and null,
    /// when it is not one.
    KRCBezierPathView* pBezierPathContentView();
    void pRegenerateContentShapeForSize(Size size);

protected:
    ~KRCHUDWindow() override = default;

private:
    void pPerformClose();

    float m_radius = 10;
    bool m_canBecomeKeyWindow = true;
    NotificationToken m_miniaturizeObservation;
};

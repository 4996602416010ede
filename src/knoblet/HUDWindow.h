#pragma once

#include "DisappearingWindow.h"
#include "WeakRef.h"

class HUDView;

/// The dark heads-up panel: a fading window that floats above document windows, never becomes
/// main, becomes key only while it borrows key status (`makeHUDKeyWindow` until
/// `restoreKeyWindow`) and swallows mouse and key events once it fades out to close.
///
/// Main thread only.
class HUDWindow : public DisappearingWindow {
    TV_OBJECT(HUDWindow)
public:
    /// A hidden HUD window with a `HUDView` as content view, its delegate the given one (the
    /// window itself without one), titled, floating, not released when closed.
    static Ref<HUDWindow> HUDWindowWithContentRect(const Rect& contentRect, const QString& title, Object* delegate,
                                                   bool showMenu);
    HUDWindow(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer, int type);
    HUDWindow(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer);

    HUDView* view() const;
    void setTitle(const QString& title) override;

    /// Takes key status from the key window, remembering it; nothing when the HUD can already
    /// become key.
    void makeHUDKeyWindow();
    /// Makes the remembered window key again and forgets it.
    void restoreKeyWindow();
    bool isHUDFadingOut() const noexcept { return m_isFadingOut; }
    void setIsHUDFadingOut(bool fadingOut) { m_isFadingOut = fadingOut; }
    Window* oldKeyWindow() const;

    bool canBecomeKeyWindow() override;
    bool canBecomeMainWindow() override { return false; }
    void mouseMoved(Event*) override {}
    void sendEvent(Event* event) override;
    void fadeClosed() override;
    void invalidateShadow() override;

    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    ~HUDWindow() override = default;

private:
    WeakRef<Window> m_oldKeyWindow;
    bool m_isFadingOut = false;
};

#pragma once

#include "Window.h"

/// A window that can always become key, whatever its style (the icon pop-up's item window).
class KeyWindow : public Window {
    TV_OBJECT(KeyWindow)
public:
    static Ref<KeyWindow> create(const Rect& contentRect, unsigned styleMask, BackingStore backing = BackingStore::Buffered,
                                 bool defer = false);
    using Window::Window;

    bool canBecomeKeyWindow() override { return true; }

protected:
    ~KeyWindow() override = default;
};

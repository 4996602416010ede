#pragma once

// A toolkit window; only libraries that link the toolkit's layer include this header.
#include "Window.h"

/// A window without title bar or frame, whatever style it is made with, that casts a shadow and
/// can still become the key and the main window: the home of custom-drawn pop-up windows.
class KRUBorderlessWindow : public Window {
    TV_OBJECT(KRUBorderlessWindow)
public:
    static Ref<KRUBorderlessWindow> create(const Rect& contentRect, unsigned styleMask,
        BackingStore backing = BackingStore::Buffered, bool defer = false);
    /// The style asked for is not used: the window is borderless.
    KRUBorderlessWindow(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer);

    bool canBecomeKeyWindow() override { return true; }
    bool canBecomeMainWindow() override { return true; }

protected:
    ~KRUBorderlessWindow() override = default;
};

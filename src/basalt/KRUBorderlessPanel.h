#pragma once

// A toolkit panel; only libraries that link the toolkit's layer include this header.
#include "Window.h"

/// A floating panel without title bar or frame, whatever style it is made with. It keeps the
/// panel's answers on becoming key and main.
class KRUBorderlessPanel : public Panel {
    TV_OBJECT(KRUBorderlessPanel)
public:
    static Ref<KRUBorderlessPanel> create(const Rect& contentRect, unsigned styleMask,
        BackingStore backing = BackingStore::Buffered, bool defer = false);
    /// The style asked for is not used: the panel is borderless.
    KRUBorderlessPanel(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer);

protected:
    ~KRUBorderlessPanel() override = default;
};

#pragma once

#include "Window.h"

/// A window that never draws its views: an off-screen host for views whose pictures are taken
/// by other means.
class KRAppNonDisplayingWindow : public Window {
    TV_OBJECT(KRAppNonDisplayingWindow)
public:
    static Ref<KRAppNonDisplayingWindow> create(const Rect& contentRect, unsigned styleMask);
    KRAppNonDisplayingWindow(const Rect& contentRect, unsigned styleMask);

    void setViewsNeedDisplay(bool) override {}
    void displayIfNeeded() override {}

protected:
    ~KRAppNonDisplayingWindow() override;
};

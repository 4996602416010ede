#include "KRAppNonDisplayingWindow.h"

TV_DEFINE_CLASS(KRAppNonDisplayingWindow, Window)

KRAppNonDisplayingWindow::KRAppNonDisplayingWindow(const Rect& contentRect, unsigned styleMask)
    : Window(contentRect, styleMask, BackingStore::Buffered, true)
{
}

KRAppNonDisplayingWindow::~KRAppNonDisplayingWindow() = default;

Ref<KRAppNonDisplayingWindow> KRAppNonDisplayingWindow::create(const Rect& contentRect, unsigned styleMask)
{
    return makeRef<KRAppNonDisplayingWindow>(contentRect, styleMask);
}

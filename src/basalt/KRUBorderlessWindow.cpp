#include "KRUBorderlessWindow.h"

TV_DEFINE_CLASS(KRUBorderlessWindow, Window)

Ref<KRUBorderlessWindow> KRUBorderlessWindow::create(const Rect& contentRect, unsigned styleMask, BackingStore backing,
    bool defer)
{
    return makeRef<KRUBorderlessWindow>(contentRect, styleMask, backing, defer);
}

KRUBorderlessWindow::KRUBorderlessWindow(const Rect& contentRect, unsigned, BackingStore backing, bool defer)
    : Window(contentRect, WindowStyle::Borderless, backing, defer)
{
    setHasShadow(true);
}

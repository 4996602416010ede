#include "KeyWindow.h"

TV_DEFINE_CLASS(KeyWindow, Window)

Ref<KeyWindow> KeyWindow::create(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer)
{
    return Ref<KeyWindow>::adopt(new KeyWindow(contentRect, styleMask, backing, defer));
}

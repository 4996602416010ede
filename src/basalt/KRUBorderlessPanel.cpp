#include "KRUBorderlessPanel.h"

TV_DEFINE_CLASS(KRUBorderlessPanel, Panel)

Ref<KRUBorderlessPanel> KRUBorderlessPanel::create(const Rect& contentRect, unsigned styleMask, BackingStore backing,
    bool defer)
{
    return makeRef<KRUBorderlessPanel>(contentRect, styleMask, backing, defer);
}

KRUBorderlessPanel::KRUBorderlessPanel(const Rect& contentRect, unsigned, BackingStore backing, bool defer)
    : Panel(contentRect, WindowStyle::Borderless, backing, defer)
{
    setFloatingPanel(true);
}

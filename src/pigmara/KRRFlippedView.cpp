#include "KRRFlippedView.h"

TV_DEFINE_CLASS(KRRFlippedView, View)

Ref<KRRFlippedView> KRRFlippedView::create(const Rect& frame)
{
    return Ref<KRRFlippedView>::adopt(new KRRFlippedView(frame));
}

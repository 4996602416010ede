#include "KRCPopUpMatrixItemCell.h"

#include "KRCExtras.h"

#include "Image.h"
#include "ImageDrawing.h"
#include "MenuItem.h"

TV_DEFINE_CLASS(KRCPopUpMatrixItemCell, MenuItemCell)

Ref<KRCPopUpMatrixItemCell> KRCPopUpMatrixItemCell::create()
{
    return makeRef<KRCPopUpMatrixItemCell>();
}

Ref<Object> KRCPopUpMatrixItemCell::copy() const
{
    return Ref<Object>::adopt(new KRCPopUpMatrixItemCell(*this));
}

void KRCPopUpMatrixItemCell::drawInteriorWithFrame(const Rect& cellFrame, View* controlView)
{
    if (menuItem()) {
        MenuItemCell::drawInteriorWithFrame(cellFrame, controlView);
        return;
    }
    drawImageWithFrame(cellFrame, controlView);
}

void KRCPopUpMatrixItemCell::drawImageWithFrame(const Rect& cellFrame, View* controlView)
{
    MenuItem* item = menuItem();
    if (!item || !item->image())
        return;
    if (imageRectForBounds(cellFrame).isEmpty())
        return;
    drawNicelyScaledInRect(*item->image(), insetRect(cellFrame, 2, 2), controlView, CompositingOperation::SourceOver, 1);
}

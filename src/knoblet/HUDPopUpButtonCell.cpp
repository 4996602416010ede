#include "HUDPopUpButtonCell.h"

#include "Bundle.h"
#include "Color.h"
#include "Font.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "KRUImageAdditions.h"
#include "MenuItem.h"
#include "StringDrawing.h"

TV_DEFINE_CLASS(HUDPopUpButtonCell, PopUpButtonCell)

HUDPopUpButtonCell::HUDPopUpButtonCell(const QString& title, bool pullsDown)
    : PopUpButtonCell(title, pullsDown)
{
    setControlSize(ControlSize::Small);
}

Ref<HUDPopUpButtonCell> HUDPopUpButtonCell::create(const QString& title, bool pullsDown)
{
    return Ref<HUDPopUpButtonCell>::adopt(new HUDPopUpButtonCell(title, pullsDown));
}

Ref<Object> HUDPopUpButtonCell::copy() const
{
    return Ref<HUDPopUpButtonCell>::adopt(new HUDPopUpButtonCell(*this));
}

void HUDPopUpButtonCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    const Ref<Bundle> bundle = Bundle::forClass(HUDPopUpButtonCell::staticClass());
    const QString suffix = isHighlighted() ? QStringLiteral("-P") : QStringLiteral("-N");
    const Ref<Image> left = imageNamedInBundle(QStringLiteral("HUD-PopupLeft") + suffix, bundle.get());
    const Ref<Image> fill = imageNamedInBundle(QStringLiteral("HUD-PopupFill") + suffix, bundle.get());
    const Ref<Image> right = imageNamedInBundle(QStringLiteral("HUD-PopupRight") + suffix, bundle.get());
    const float x = cellFrame.origin.x;
    const float y = cellFrame.origin.y;
    const float w = cellFrame.size.width;
    const float h = cellFrame.size.height;
    const Size ls = left ? left->size() : Size{0, 0};
    const float rw = right ? right->size().width : 0;
    const float yb = (h + y) - (h - ls.height) * 0.5f;
    const CompositingOperation over = CompositingOperation::SourceOver;
    if (left)
        compositeImageToPoint(*left, Point{x, yb}, {}, over, 1);
    if (right)
        compositeImageToPoint(*right, Point{x + w - rw, yb}, {}, over, 1);
    if (fill) {
        // Scaled to the width between the ends, at its own height, in place on the flipped view.
        const float fh = fill->size().height;
        const float fw = w - ls.width - rw;
        if (fw > 0)
            drawImageInRect(*fill, Rect::makeXYWH(x + ls.width, yb - fh, fw, fh), {}, over, 1);
    }
    drawInteriorWithFrame(cellFrame, controlView);
}

void HUDPopUpButtonCell::drawInteriorWithFrame(const Rect& cellFrame, View*)
{
    MenuItem* item = selectedItem();
    if (!item || item->title().isEmpty())
        return;
    const Rect frame = Rect::makeXYWH(cellFrame.origin.x + 8, cellFrame.origin.y + 5, cellFrame.size.width, cellFrame.size.height);
    drawStringInRect(item->title(), frame, *Font::systemFont(11), *Color::white());
}

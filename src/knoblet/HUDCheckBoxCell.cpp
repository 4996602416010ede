#include "HUDCheckBoxCell.h"

#include "Bundle.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "KRUImageAdditions.h"

TV_DEFINE_CLASS(HUDCheckBoxCell, ButtonCell)

namespace {

struct HUDCheckBoxImages {
    Ref<Image> onNormal, onPressed, offNormal, offPressed;
};

const HUDCheckBoxImages& hudCheckBoxImages()
{
    static const HUDCheckBoxImages* images = [] {
        auto* set = new HUDCheckBoxImages;
        const Ref<Bundle> bundle = Bundle::forClass(HUDCheckBoxCell::staticClass());
        set->onNormal = imageNamedInBundle(QStringLiteral("HUD-Checkbox_On-N"), bundle.get());
        set->onPressed = imageNamedInBundle(QStringLiteral("HUD-Checkbox_On-P"), bundle.get());
        set->offNormal = imageNamedInBundle(QStringLiteral("HUD-Checkbox_Off-N"), bundle.get());
        set->offPressed = imageNamedInBundle(QStringLiteral("HUD-Checkbox_Off-P"), bundle.get());
        return set;
    }();
    return *images;
}

} // namespace

HUDCheckBoxCell::HUDCheckBoxCell()
{
    setControlSize(ControlSize::Small);
    hudCheckBoxImages();
}

Ref<HUDCheckBoxCell> HUDCheckBoxCell::create()
{
    return Ref<HUDCheckBoxCell>::adopt(new HUDCheckBoxCell());
}

Ref<Object> HUDCheckBoxCell::copy() const
{
    return Ref<HUDCheckBoxCell>::adopt(new HUDCheckBoxCell(*this));
}

Image* HUDCheckBoxCell::currentImage() const
{
    const HUDCheckBoxImages& images = hudCheckBoxImages();
    const bool on = state() == CellState::On;
    if (isHighlighted())
        return (on ? images.onPressed : images.offPressed).get();
    return (on ? images.onNormal : images.offNormal).get();
}

Point HUDCheckBoxCell::imagePointForFrame(const Rect& frame) const
{
    const Image* image = currentImage();
    const float ph = image ? image->size().height : 0;
    const float y = frame.origin.y;
    const float h = frame.size.height;
    return Point{frame.origin.x + 2, (y + h) - (h - ph) * 0.5f + 1};
}

void HUDCheckBoxCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    if (controlView != this->controlView())
        setControlView(controlView);
    Image* image = currentImage();
    if (image)
        compositeImageToPoint(*image, imagePointForFrame(cellFrame), {}, CompositingOperation::SourceOver, 1);
    if (!title().isEmpty()) {
        const float pw = image ? image->size().width : 0;
        drawInteriorWithFrame(Rect::makeXYWH(pw + 4, cellFrame.origin.y, cellFrame.size.width, cellFrame.size.height),
                              controlView);
    }
}

#include "HUDButtonCell.h"
#include "KRCPopUpButtonAdditions.h"

#include "Font.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "KRUImageAdditions.h"
#include "KRUObjectAdditions.h"
#include "Bundle.h"
#include "View.h"

TV_DEFINE_CLASS(HUDButtonCell, ButtonCell)

namespace {

struct HUDButtonImages {
    Ref<Image> left[2];
    Ref<Image> right[2];
    Ref<Image> fill[2];
};

// Loaded the first time a cell is made and kept for the process; index 1 is the pressed set.
const HUDButtonImages& hudButtonImages()
{
    static const HUDButtonImages* images = [] {
        auto* set = new HUDButtonImages;
        const Ref<Bundle> bundle = Bundle::forClass(HUDButtonCell::staticClass());
        const char* suffixes[2] = {"-N", "-P"};
        for (int i = 0; i < 2; ++i) {
            const QString suffix = QString::fromLatin1(suffixes[i]);
            set->left[i] = imageNamedInBundle(QStringLiteral("hud_buttonLeft") + suffix, bundle.get());
            set->right[i] = imageNamedInBundle(QStringLiteral("hud_buttonRight") + suffix, bundle.get());
            set->fill[i] = imageNamedInBundle(QStringLiteral("hud_buttonFill") + suffix, bundle.get());
        }
        return set;
    }();
    return *images;
}

float hudButtonWidth(const Image* image)
{
    return image ? image->size().width : 0;
}

} // namespace

HUDButtonCell::HUDButtonCell(const QString& title)
    : ButtonCell(title)
{
    setBordered(false);
    hudButtonImages();
}

HUDButtonCell::HUDButtonCell(Image* image)
    : ButtonCell(image)
{
    setBordered(false);
    hudButtonImages();
}

Ref<HUDButtonCell> HUDButtonCell::createTextCell(const QString& title)
{
    return Ref<HUDButtonCell>::adopt(new HUDButtonCell(title));
}

Ref<HUDButtonCell> HUDButtonCell::createImageCell(Image* image)
{
    return Ref<HUDButtonCell>::adopt(new HUDButtonCell(image));
}

Ref<HUDButtonCell> HUDButtonCell::createWithCell(const ButtonCell& cell)
{
    Ref<HUDButtonCell> made = createTextCell(cell.title());
    KRCTakeOverButtonCell(cell, *made);
    return made;
}

Ref<Object> HUDButtonCell::copy() const
{
    return Ref<HUDButtonCell>::adopt(new HUDButtonCell(*this));
}

std::vector<HUDButtonCell::Piece> HUDButtonCell::piecesForFrame(const Rect& frame, bool flipped) const
{
    const HUDButtonImages& images = hudButtonImages();
    const int set = isHighlighted() ? 1 : 0;
    Image* left = images.left[set].get();
    Image* right = images.right[set].get();
    Image* fill = images.fill[set].get();
    const float x = frame.origin.x;
    const float w = frame.size.width;
    const float yb = flipped ? frame.origin.y + frame.size.height : frame.origin.y;
    const float lw = hudButtonWidth(left);
    const float rw = hudButtonWidth(right);
    const float fw = hudButtonWidth(fill);
    std::vector<Piece> pieces;
    pieces.push_back({left, Point{x, yb}, lw});
    pieces.push_back({right, Point{x + w - rw, yb}, rw});
    if (fw > 0) {
        for (float cx = x + lw; cx < x + w - rw; cx += fw) {
            const float room = x + w - rw - cx;
            pieces.push_back({fill, Point{cx, yb}, fw <= room ? fw : room});
        }
    }
    return pieces;
}

void HUDButtonCell::drawRegularButtonWithFrame(const Rect& frame, View* controlView)
{
    const bool flipped = controlView && controlView->isFlipped();
    for (const Piece& piece : piecesForFrame(frame, flipped)) {
        if (!piece.image)
            continue;
        const Rect from = Rect::makeXYWH(0, 0, piece.width, piece.image->size().height);
        compositeImageToPoint(*piece.image, piece.at, from, CompositingOperation::SourceOver, 1);
    }
    const Rect interior = Rect::makeXYWH(frame.origin.x + 1, frame.origin.y + 1, frame.size.width - 2, frame.size.height + 6);
    drawInteriorWithFrame(interior, controlView);
}

void HUDButtonCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    drawRegularButtonWithFrame(cellFrame, controlView);
}

Rect HUDButtonCell::drawingRectForBounds(const Rect& bounds) const
{
    Rect r = ButtonCell::drawingRectForBounds(bounds);
    r.origin.y += 1;
    r.size.height -= 1;
    return r;
}

#include "HUDPushButton.h"

#include "AttributedString.h"
#include "ButtonCell.h"
#include "Color.h"
#include "Font.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "StringDrawing.h"

#include <QImage>

#include <cmath>

TV_DEFINE_CLASS(HUDPushButton, Button)

HUDPushButton::HUDPushButton(const Rect& frame)
    : Button(frame)
{
}

Ref<HUDPushButton> HUDPushButton::create(const Rect& frame)
{
    return Ref<HUDPushButton>::adopt(new HUDPushButton(frame));
}

void HUDPushButton::drawRect(const Rect&)
{
    GraphicsContext* target = GraphicsContext::current();
    if (!target)
        return;
    const float bw = bounds().size.width;
    const float bh = bounds().size.height;
    if (bw < 1 || bh < 1)
        return;
    const bool pressed = cell() && cell()->isHighlighted();
    const QString suffix = pressed ? QStringLiteral("-P") : QStringLiteral("-N");
    const Ref<Image> left = Image::named(QStringLiteral("HUD-ButtonLeft") + suffix);
    const Ref<Image> right = Image::named(QStringLiteral("HUD-ButtonRight") + suffix);
    const Ref<Image> fill = Image::named(QStringLiteral("HUD-ButtonFill") + suffix);
    const float lw = left ? left->size().width : 0;
    const float rw = right ? right->size().width : 0;

    QImage pixels(int(std::ceil(bw)), int(std::ceil(bh)), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    {
        Ref<GraphicsContext> offscreen = GraphicsContext::makeForImage(&pixels);
        // A flipped coordinate system, as the button's own.
        offscreen->translateCTM(0, bh);
        offscreen->scaleCTM(1, -1);
        CurrentGraphicsContextScope scope(offscreen.get(), true);
        const CompositingOperation over = CompositingOperation::SourceOver;
        // Each piece is stretched to the button's height and placed with its lower-left corner on
        // the bottom edge.
        if (left)
            drawImageInRect(*left, Rect::makeXYWH(0, 0, lw, bh), {}, over, 1);
        if (right)
            drawImageInRect(*right, Rect::makeXYWH(bw - rw - 1, 0, rw, bh), {}, over, 1);
        if (fill)
            drawImageInRect(*fill, Rect::makeXYWH(lw, 1, std::trunc(bw - lw - rw - 1), bh - 1), {}, over, 1);

        const QString text = attributedTitle() ? attributedTitle()->string() : title();
        const Ref<Font> font = this->font() ? Ref<Font>::retain(this->font()) : Font::systemFont(Font::systemFontSize());
        const Size t = sizeOfStringInFont(text, *font);
        if (!text.isEmpty() && bw > t.width + 2 && bh > t.height) {
            const Ref<Color> colour = isEnabled() ? Color::black() : Color::deviceWhite(0.5f);
            drawStringInRect(text, Rect::makeXYWH(std::trunc((bw - (t.width + 2)) * 0.5f), 22 - t.height, t.width + 4, t.height),
                             *font, *colour);
        }
        if (Image* picture = image()) {
            const Size p = picture->size();
            compositeImageToPoint(*picture, Point{std::trunc(0.5f * (bw - p.width)), std::trunc(p.height * 0.5f) + 12}, {}, over, 1);
        }
    }
    if (Ref<Image> composed = Image::make(pixels))
        compositeImageToPoint(*composed, Point{0, bh}, {}, CompositingOperation::SourceOver, 1);
}

#include "ImageCell.h"

#include "GraphicsContext.h"
#include "Image.h"
#include "StandardLook.h"
#include "View.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

TV_DEFINE_CLASS(ImageCell, Cell)

Ref<ImageCell> ImageCell::create(Image* image)
{
    return makeRef<ImageCell>(image);
}

ImageCell::ImageCell(Image* image) : Cell(image)
{
}

ImageCell::ImageCell(const ImageCell& other)
    : Cell(other), m_scaling(other.m_scaling), m_alignment(other.m_alignment), m_frameStyle(other.m_frameStyle)
{
}

Ref<Object> ImageCell::copy() const
{
    return Ref<Object>::adopt(new ImageCell(*this));
}

void ImageCell::setObjectValue(Object* value)
{
    setImage(objectCast<Image>(value));
}

void ImageCell::setImage(Image* image)
{
    Cell::setImage(image);
    Cell::setObjectValue(image);
}

Rect ImageCell::drawingRectForBounds(const Rect& bounds) const
{
    switch (m_frameStyle) {
    case ImageFrameStyle::None:
        return bounds;
    case ImageFrameStyle::Photo:
        return insetRect(bounds, 2, 2);
    case ImageFrameStyle::GrayBezel:
    case ImageFrameStyle::Groove:
    case ImageFrameStyle::Button:
        break;
    }
    return insetRect(bounds, 3, 3);
}

Rect ImageCell::imageRectForFrame(const Rect& cellFrame, bool flipped) const
{
    Image* picture = image();
    if (!picture)
        return {};
    const Rect area = drawingRectForBounds(cellFrame);
    const Size size = picture->size();
    if (size.width <= 0 || size.height <= 0 || area.isEmpty())
        return {};
    Size shown = size;
    switch (m_scaling) {
    case ImageScaling::AxesIndependently:
        return area;
    case ImageScaling::None:
        break;
    case ImageScaling::ProportionallyDown:
    case ImageScaling::ProportionallyUpOrDown: {
        float scale = std::min(area.width() / size.width, area.height() / size.height);
        if (m_scaling == ImageScaling::ProportionallyDown)
            scale = std::min(scale, 1.0f);
        shown = Size::make(size.width * scale, size.height * scale);
        break;
    }
    }
    float x = area.midX() - shown.width / 2;
    float y = area.midY() - shown.height / 2;
    const float top = flipped ? area.minY() : area.maxY() - shown.height;
    const float bottom = flipped ? area.maxY() - shown.height : area.minY();
    switch (m_alignment) {
    case ImageAlignment::Center:
        break;
    case ImageAlignment::Top:
        y = top;
        break;
    case ImageAlignment::TopLeft:
        x = area.minX();
        y = top;
        break;
    case ImageAlignment::TopRight:
        x = area.maxX() - shown.width;
        y = top;
        break;
    case ImageAlignment::Left:
        x = area.minX();
        break;
    case ImageAlignment::Bottom:
        y = bottom;
        break;
    case ImageAlignment::BottomLeft:
        x = area.minX();
        y = bottom;
        break;
    case ImageAlignment::BottomRight:
        x = area.maxX() - shown.width;
        y = bottom;
        break;
    case ImageAlignment::Right:
        x = area.maxX() - shown.width;
        break;
    }
    return Rect::makeXYWH(x, y, shown.width, shown.height);
}

Size ImageCell::cellSizeForBounds(const Rect& bounds) const
{
    const Rect inside = drawingRectForBounds(Rect::makeXYWH(0, 0, 100, 100));
    const float border = 100 - inside.width();
    const Size size = image() ? image()->size() : Size();
    return Size::make(size.width + border, size.height + border);
}

void ImageCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    if (m_frameStyle != ImageFrameStyle::None) {
        const ImageFrameStyle style = m_frameStyle;
        drawStandardLook(cellFrame, [style](QPainter& painter, const QRect& area) {
            QStyleOptionFrame option;
            option.rect = area;
            option.lineWidth = style == ImageFrameStyle::Photo ? 1 : 2;
            option.state = QStyle::State_Enabled | (style == ImageFrameStyle::Button ? QStyle::State_Raised : QStyle::State_Sunken);
            option.frameShape = style == ImageFrameStyle::Groove ? QFrame::Box : QFrame::StyledPanel;
            option.palette = standardLookStyle().standardPalette();
            standardLookStyle().drawPrimitive(QStyle::PE_Frame, &option, &painter);
        });
    }
    drawInteriorWithFrame(cellFrame, controlView);
}

void ImageCell::drawInteriorWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    Image* picture = image();
    if (!picture)
        return;
    const Rect place = imageRectForFrame(cellFrame, controlView && controlView->isFlipped());
    // An unscaled image larger than the frame shows only what falls inside it.
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->clipToRect(drawingRectForBounds(cellFrame));
    drawUprightImage(place, picture->bitmap(), isEnabled() ? 1 : 0.5f);
    context->restoreGState();
}

#include "ImageView.h"

TV_DEFINE_CLASS(ImageView, Control)

Ref<ImageView> ImageView::create(const Rect& frame)
{
    return makeRef<ImageView>(frame);
}

ImageView::ImageView(const Rect& frame) : Control(frame, ImageCell::create())
{
}

ImageView::ImageView(const Rect& frame, Ref<Cell> cell) : Control(frame, std::move(cell))
{
}

Object* ImageView::target() const
{
    return m_target.lock().get();
}

void ImageView::setTarget(Object* target)
{
    m_target = WeakRef<Object>(target);
}

ImageCell* ImageView::imageCell() const
{
    return objectCast<ImageCell>(cell());
}

Image* ImageView::image() const
{
    return cell() ? cell()->image() : nullptr;
}

void ImageView::setImage(Image* image)
{
    if (!cell())
        return;
    cell()->setImage(image);
    setNeedsDisplay(true);
}

ImageScaling ImageView::imageScaling() const
{
    ImageCell* c = imageCell();
    return c ? c->imageScaling() : ImageScaling::ProportionallyDown;
}

void ImageView::setImageScaling(ImageScaling scaling)
{
    if (ImageCell* c = imageCell()) {
        c->setImageScaling(scaling);
        setNeedsDisplay(true);
    }
}

ImageAlignment ImageView::imageAlignment() const
{
    ImageCell* c = imageCell();
    return c ? c->imageAlignment() : ImageAlignment::Center;
}

void ImageView::setImageAlignment(ImageAlignment alignment)
{
    if (ImageCell* c = imageCell()) {
        c->setImageAlignment(alignment);
        setNeedsDisplay(true);
    }
}

ImageFrameStyle ImageView::imageFrameStyle() const
{
    ImageCell* c = imageCell();
    return c ? c->imageFrameStyle() : ImageFrameStyle::None;
}

void ImageView::setImageFrameStyle(ImageFrameStyle style)
{
    if (ImageCell* c = imageCell()) {
        c->setImageFrameStyle(style);
        setNeedsDisplay(true);
    }
}

bool ImageView::isEditable() const
{
    return cell() && cell()->isEditable();
}

void ImageView::setEditable(bool editable)
{
    if (cell())
        cell()->setEditable(editable);
}

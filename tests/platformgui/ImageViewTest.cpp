#include "ImageView.h"

#include "GraphicsContext.h"
#include "Image.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

Ref<Image> imageViewTestImage(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::blue);
    return Image::make(bitmap);
}

} // namespace

TEST(ImageCellTest, ScalingAndAlignmentPlaceTheImage)
{
    Ref<ImageCell> cell = ImageCell::create(imageViewTestImage(40, 20).get());
    const Rect frame = Rect::makeXYWH(0, 0, 100, 100);
    const struct {
        ImageScaling scaling;
        ImageAlignment alignment;
        bool flipped;
        Rect expected;
    } rows[] = {
        {ImageScaling::ProportionallyDown, ImageAlignment::Center, true, Rect::makeXYWH(30, 40, 40, 20)},
        {ImageScaling::ProportionallyUpOrDown, ImageAlignment::Center, true, Rect::makeXYWH(0, 25, 100, 50)},
        {ImageScaling::AxesIndependently, ImageAlignment::TopLeft, true, Rect::makeXYWH(0, 0, 100, 100)},
        {ImageScaling::None, ImageAlignment::TopLeft, true, Rect::makeXYWH(0, 0, 40, 20)},
        {ImageScaling::None, ImageAlignment::TopLeft, false, Rect::makeXYWH(0, 80, 40, 20)},
        {ImageScaling::None, ImageAlignment::BottomRight, true, Rect::makeXYWH(60, 80, 40, 20)},
        {ImageScaling::None, ImageAlignment::Right, false, Rect::makeXYWH(60, 40, 40, 20)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.scaling) << "/" << int(row.alignment) << (row.flipped ? " flipped" : ""));
        cell->setImageScaling(row.scaling);
        cell->setImageAlignment(row.alignment);
        EXPECT_EQ(cell->imageRectForFrame(frame, row.flipped), row.expected);
    }
    // An image larger than the frame shrinks proportionally by default.
    Ref<ImageCell> large = ImageCell::create(imageViewTestImage(400, 100).get());
    EXPECT_EQ(large->imageRectForFrame(frame, true), Rect::makeXYWH(0, 37.5f, 100, 25));
    // A frame style takes its border off.
    large->setImageFrameStyle(ImageFrameStyle::GrayBezel);
    EXPECT_EQ(large->imageRectForFrame(frame, true).width(), 94);
}

TEST(ImageCellTest, TheImageIsTheValue)
{
    Ref<Image> image = imageViewTestImage(4, 4);
    Ref<ImageView> view = ImageView::create(Rect::makeXYWH(0, 0, 10, 10));
    view->setObjectValue(image.get());
    EXPECT_EQ(view->image(), image.get());
    EXPECT_EQ(view->objectValue(), image.get());
    view->setImage(nullptr);
    EXPECT_EQ(view->image(), nullptr);
}

TEST(ImageCellTest, AnUnscaledImageIsClippedToTheFrame)
{
    Ref<ImageView> view = ImageView::create(Rect::makeXYWH(0, 0, 20, 20));
    view->setImageScaling(ImageScaling::None);
    view->setImage(imageViewTestImage(60, 60).get());
    QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&picture);
        CurrentGraphicsContextScope scope(context.get(), true);
        context->translateCTM(10, 30);
        context->scaleCTM(1, -1);
        view->cell()->drawWithFrame(view->bounds(), view.get());
    }
    EXPECT_EQ(QColor(picture.pixel(20, 20)), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(35, 35)), 0);
}

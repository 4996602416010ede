#include "Layer.h"
#include "LayerTransaction.h"
#include "TextLayer.h"

#include "GraphicsContext.h"
#include "View.h"

#include "AffineTransform.h"
#include "Color.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(LayerTest, FrameFollowsPositionAnchorAndTransform)
{
    Ref<Layer> layer = Layer::create();
    layer->setBounds(Rect::makeXYWH(0, 0, 100, 50));
    layer->setPosition({200, 100});
    // The default anchor is the centre.
    EXPECT_EQ(layer->frame(), Rect::makeXYWH(150, 75, 100, 50));
    layer->setAnchorPoint({0, 1});
    EXPECT_EQ(layer->frame(), Rect::makeXYWH(200, 50, 100, 50));
    layer->setFrame(Rect::makeXYWH(10, 20, 30, 40));
    EXPECT_EQ(layer->position(), (Point{10, 60}));
    EXPECT_EQ(layer->bounds().size, (Size{30, 40}));

    // Mirrored about its anchor, with bounds that do not start at 0.
    Ref<Layer> mirrored = Layer::create();
    mirrored->setAnchorPoint({0, 0});
    mirrored->setTransform(AffineTransform::scale(1, -1));
    mirrored->setPosition({0, 45});
    mirrored->setBounds(Rect::makeXYWH(0, -30, 150, 75));
    EXPECT_EQ(mirrored->frame(), Rect::makeXYWH(0, -30, 150, 75));
    EXPECT_EQ(mirrored->convertPointToSuperlayer({0, -30}), (Point{0, 45}));
    EXPECT_EQ(mirrored->convertPointToSuperlayer({0, 45}), (Point{0, -30}));
}

TEST(LayerTest, SublayersMoveBetweenSuperlayers)
{
    Ref<Layer> a = Layer::create();
    Ref<Layer> b = Layer::create();
    Ref<Layer> child = Layer::create();
    a->addSublayer(child.get());
    EXPECT_EQ(child->superlayer(), a.get());
    b->insertSublayer(child.get(), 5);
    EXPECT_TRUE(a->sublayers().empty());
    EXPECT_EQ(child->superlayer(), b.get());
    EXPECT_EQ(child->rootLayer(), b.get());
    child->removeFromSuperlayer();
    EXPECT_TRUE(b->sublayers().empty());
    EXPECT_EQ(child->superlayer(), nullptr);
    child->addSublayer(child.get()); // never its own sublayer
    EXPECT_TRUE(child->sublayers().empty());
}

TEST(LayerTest, TransactionsDeferTheHostViewsRedisplayToTheOutermostCommit)
{
    Ref<View> host = View::create(Rect::makeXYWH(0, 0, 50, 50));
    Ref<Layer> root = Layer::create();
    root->setHostView(host.get());
    Ref<Layer> child = Layer::create();
    root->addSublayer(child.get());
    host->setNeedsDisplay(false);

    LayerTransaction::begin();
    LayerTransaction::setDisableActions(true);
    EXPECT_TRUE(LayerTransaction::disableActions());
    LayerTransaction::begin();
    EXPECT_FALSE(LayerTransaction::disableActions());
    child->setPosition({3, 4});
    LayerTransaction::commit();
    EXPECT_FALSE(host->needsDisplay());
    LayerTransaction::commit();
    EXPECT_TRUE(host->needsDisplay());
    EXPECT_EQ(LayerTransaction::depth(), 0);
    LayerTransaction::commit(); // none open: nothing

    host->setNeedsDisplay(false);
    child->setBorderWidth(2);
    EXPECT_TRUE(host->needsDisplay());
}

TEST(LayerTest, PaintsContentsBorderAndMirroredSublayers)
{
    QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(0);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&target);

    // A picture whose top half is red and bottom half blue, shown upright in a 10 x 10 layer and
    // mirrored in the one under it.
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, y < 5 ? 0xFFFF0000 : 0xFF0000FF);
    Ref<Layer> root = Layer::create();
    root->setAnchorPoint({0, 0});
    root->setBounds(Rect::makeXYWH(0, 0, 20, 20));
    Ref<Layer> upright = Layer::create();
    upright->setAnchorPoint({0, 0});
    upright->setFrame(Rect::makeXYWH(0, 10, 10, 10));
    upright->setContents(picture);
    Ref<Layer> mirror = Layer::create();
    mirror->setAnchorPoint({0, 0});
    mirror->setTransform(AffineTransform::scale(1, -1));
    mirror->setPosition({10, 10});
    mirror->setBounds(Rect::makeXYWH(0, 0, 10, 10));
    mirror->setContents(picture);
    Ref<Layer> bordered = Layer::create();
    bordered->setAnchorPoint({0, 0});
    bordered->setFrame(Rect::makeXYWH(0, 0, 10, 10));
    bordered->setBorderWidth(1);
    bordered->setBorderColor(Color::calibratedRGB(0, 1, 0).get());
    root->addSublayer(upright.get());
    root->addSublayer(mirror.get());
    root->addSublayer(bordered.get());
    root->renderInContext(*context);
    context->flush();

    // Bitmap rows run from the top (y = 20) down.
    EXPECT_EQ(target.pixel(2, 1), 0xFFFF0000u);  // upright: red on top
    EXPECT_EQ(target.pixel(2, 8), 0xFF0000FFu);  // blue below
    EXPECT_EQ(target.pixel(12, 11), 0xFF0000FFu); // mirrored: blue next to the line at y = 10
    EXPECT_EQ(target.pixel(12, 18), 0xFFFF0000u);
    EXPECT_EQ(target.pixel(0, 15), 0xFF00FF00u); // the border lies inside the bounds
    EXPECT_EQ(target.pixel(5, 15), 0u);

    // A hidden layer paints nothing.
    target.fill(0);
    Ref<GraphicsContext> again = GraphicsContext::makeForImage(&target);
    upright->setHidden(true);
    upright->renderInContext(*again);
    again->flush();
    EXPECT_EQ(target.pixel(2, 1), 0u);
}

TEST(LayerTest, TextLayerDrawsItsStringFromTheTop)
{
    QImage target(100, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(0);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&target);
    Ref<TextLayer> text = TextLayer::create();
    text->setAnchorPoint({0, 0});
    text->setFrame(Rect::makeXYWH(0, 0, 100, 40));
    text->setString(QStringLiteral("Wg"));
    text->setFontSize(11);
    EXPECT_EQ(text->foregroundColor()->alphaComponent(), 1.0f);
    text->renderInContext(*context);
    context->flush();
    int topInk = 0;
    int bottomInk = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            (y < 20 ? topInk : bottomInk) += qAlpha(target.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(topInk, 0);
    EXPECT_EQ(bottomInk, 0);
}

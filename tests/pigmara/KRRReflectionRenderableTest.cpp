#include "KRRReflectionRenderable.h"

#include "KRRCOWAffineTransform.h"
#include "KRRCanvas.h"

#include "PigmaraTestSupport.h"

#include "KRUGraphicsContextSetUp.h"

#include "Color.h"
#include "GraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>

using pigmaratest::FilledRenderable;

namespace {

/// The opaque white that the reflected renderable fills its bounds with, so that every byte of
/// a pixel carries the fade.
Ref<FilledRenderable> reflectionTestObject(const Rect& bounds)
{
    Ref<FilledRenderable> object = FilledRenderable::make(bounds);
    object->color = Color::calibratedRGB(1, 1, 1);
    return object;
}

/// A 100 × 200 renderable that paints only its bottom 20 units, to show which way the band turns.
class ReflectionTestBottomEdge : public KRRRenderable {
public:
    static Ref<ReflectionTestBottomEdge> make()
    {
        Ref<ReflectionTestBottomEdge> renderable = Ref<ReflectionTestBottomEdge>::adopt(new ReflectionTestBottomEdge);
        renderable->setNaturalSize(Size{100, 200});
        return renderable;
    }
    void renderIntoContext(GraphicsContext& context) override
    {
        context.saveGState();
        context.concatCTM(transform()->transformStruct());
        context.setFillColor(*Color::calibratedRGB(1, 1, 1));
        context.fillRect(Rect::makeXYWH(0, 180, 100, 20));
        context.restoreGState();
    }

protected:
    ReflectionTestBottomEdge() = default;
    ~ReflectionTestBottomEdge() override = default;
};

} // namespace

TEST(KRRReflectionRenderableTest, TheObjectsBottomEdgeLandsOnTheLastRow)
{
    Ref<ReflectionTestBottomEdge> object = ReflectionTestBottomEdge::make();
    Ref<KRRReflectionRenderable> reflection = KRRReflectionRenderable::create();
    reflection->setStartOpacity(1.0f);
    reflection->setRenderableToReflect(object.get());
    const QImage image = reflection->_reflectedImageRef();
    ASSERT_EQ(image.height(), 80);
    for (int row = 0; row < 60; ++row)
        ASSERT_EQ(image.pixel(50, row), 0u) << "row " << row << " mirrors the unpainted part";
    EXPECT_EQ(qAlpha(image.pixel(50, 79)), 255);
    EXPECT_GT(qAlpha(image.pixel(50, 61)), 0);
}

TEST(KRRReflectionRenderableTest, CoversTheLowerBandAndSitsOneUnitBelow)
{
    const struct {
        Rect object;
        Rect band;
        Point offset;
    } cases[] = {
        {Rect::makeXYWH(0, 0, 100, 200), Rect::makeXYWH(0, 120, 100, 80), Point{0, 201}},
        {Rect::makeXYWH(0, 0, 100, 500), Rect::makeXYWH(0, 380, 100, 120), Point{0, 501}},
        {Rect::makeXYWH(10, 20, 50, 10), Rect::makeXYWH(10, 26, 50, 4), Point{10, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object.height());
        Ref<FilledRenderable> object = reflectionTestObject(c.object);
        Ref<KRRReflectionRenderable> reflection = KRRReflectionRenderable::create();
        reflection->setRenderableToReflect(object.get());
        EXPECT_EQ(reflection->reflectedRenderable(), object.get());
        EXPECT_EQ(reflection->_sustainBounds(), c.band);
        EXPECT_EQ(reflection->naturalBounds().size, c.band.size);
        const AffineTransform t = reflection->transform()->transformStruct();
        EXPECT_EQ(t.tX, c.offset.x);
        EXPECT_EQ(t.tY, c.offset.y);
    }
}

TEST(KRRReflectionRenderableTest, TheImageIsMirroredAndFadesByRow)
{
    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 400, 300));
    canvas->setScale(2.0f, false);
    Ref<FilledRenderable> object = reflectionTestObject(Rect::makeXYWH(0, 0, 100, 200));
    object->setCanvas(canvas.get());
    Ref<KRRReflectionRenderable> reflection = KRRReflectionRenderable::create();
    reflection->setCanvas(canvas.get());
    reflection->setRenderableToReflect(object.get());
    reflection->setStartOpacity(0.8f);

    const QImage image = reflection->_reflectedImageRef();
    ASSERT_EQ(image.width(), 200);
    ASSERT_EQ(image.height(), 160);
    const auto alphaAt = [&](int row) { return qAlpha(image.pixel(100, row)); };
    EXPECT_EQ(image.pixel(100, 0), 0u) << "the far end is clear";
    EXPECT_EQ(alphaAt(159), int(255 * 0.8f));
    const float middle = float(std::pow(80.0f / 159.0f, 1.8f)) * 0.8f;
    EXPECT_EQ(alphaAt(80), int(255 * middle));
    EXPECT_EQ(qRed(image.pixel(100, 80)), int(255 * middle)) << "colour fades with alpha";
    EXPECT_LT(alphaAt(40), alphaAt(80));

    EXPECT_EQ(reflection->_reflectedImageRef().constBits(), image.constBits()) << "built once";
    reflection->setStartOpacity(0.8f);
    EXPECT_NE(reflection->_reflectedImageRef().constBits(), image.constBits())
        << "the same start opacity still makes the fade again";

    object->setCanvas(nullptr);
    reflection->setCanvas(nullptr);
}

TEST(KRRReflectionRenderableTest, AZoomChangeFollowsTheNewBoundsAndRebuildsTheImage)
{
    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 400, 300));
    Ref<FilledRenderable> object = reflectionTestObject(Rect::makeXYWH(0, 0, 100, 200));
    object->setCanvas(canvas.get());
    Ref<KRRReflectionRenderable> reflection = KRRReflectionRenderable::create();
    reflection->setCanvas(canvas.get());
    reflection->setRenderableToReflect(object.get());
    EXPECT_EQ(reflection->_reflectedImageRef().height(), 80);

    canvas->setScale(3.0f, false);
    EXPECT_EQ(reflection->naturalBounds().size, reflection->_sustainBounds().size);
    EXPECT_EQ(reflection->_reflectedImageRef().height(), 240) << "made again at the new scale";

    object->setCanvas(nullptr);
    reflection->setCanvas(nullptr);
}

TEST(KRRReflectionRenderableTest, ABandUnderOnePixelGivesNoImageAndDrawsNothing)
{
    Ref<FilledRenderable> object = reflectionTestObject(Rect::makeXYWH(0, 0, 100, 1));
    Ref<KRRReflectionRenderable> reflection = KRRReflectionRenderable::create();
    reflection->setRenderableToReflect(object.get());
    EXPECT_FLOAT_EQ(reflection->_sustainBounds().height(), 0.4f);
    EXPECT_TRUE(reflection->_reflectedImageRef().isNull());

    QImage target(120, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&target);
    const KRUNSGraphicsContextState state = KRUSetUpNSGraphicsContextForCGContext(context.get());
    reflection->renderIntoContext(*context);
    KRUTearDownNSGraphicsContextWithState(state);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            ASSERT_EQ(target.pixel(x, y), 0u) << x << "," << y;
}

TEST(KRRReflectionRenderableTest, DrawsTheMirrorImageBelowTheObjectFadingAwayFromIt)
{
    // The object paints only its bottom 20 units: in the reflection they show first, right below
    // it, most opaque, and the band's unpainted rest stays clear further down.
    Ref<ReflectionTestBottomEdge> object = ReflectionTestBottomEdge::make();
    Ref<KRRReflectionRenderable> reflection = KRRReflectionRenderable::create();
    reflection->setStartOpacity(1.0f);
    reflection->setRenderableToReflect(object.get());
    QImage canvas(120, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&canvas);
        context->translateCTM(0, 300);
        context->scaleCTM(1, -1);
        CurrentGraphicsContextScope current(context.get(), true);
        reflection->renderIntoContext(*context);
    }
    EXPECT_EQ(qAlpha(canvas.pixel(50, 200)), 0) << "one unit of gap below the object";
    EXPECT_GE(qAlpha(canvas.pixel(50, 201)), 250) << "the object's bottom row, next to it";
    EXPECT_GT(qAlpha(canvas.pixel(50, 201)), qAlpha(canvas.pixel(50, 215))) << "fading away from it";
    EXPECT_GT(qAlpha(canvas.pixel(50, 215)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(50, 230)), 0) << "the mirrored unpainted part";
    EXPECT_EQ(qAlpha(canvas.pixel(50, 282)), 0) << "nothing past the band";
    EXPECT_EQ(qAlpha(canvas.pixel(105, 205)), 0) << "nothing beside it";
}

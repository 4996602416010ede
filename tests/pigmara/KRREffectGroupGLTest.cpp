#include "KRREffectGroupRenderable.h"

#include "KRRCanvas.h"
#include "KRRCompositorLayer.h"
#include "KRRShadow.h"
#include "KRRTile.h"
#include "PigmaraTestSupport.h"

#include "Array.h"
#include "BitmapImageRep.h"
#include "Color.h"
#include "FilterImage.h"
#include "GraphicsContext.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;
using pigmaratest::TestEffectGroupOwner;

namespace {

/// Blending is read once per process; the blended groups below need it on.
class EffectGroupGLBlendingEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Ref<MutableDictionary> defaults = MutableDictionary::make();
        defaults->setObject(Number::fromBool(true), QStringLiteral("KRRBlending"));
        UserDefaults::standard().registerDefaults(*defaults);
    }
};
[[maybe_unused]] ::testing::Environment* const kEffectGroupGLBlending
    = ::testing::AddGlobalTestEnvironment(new EffectGroupGLBlendingEnvironment);

class EffectGroupGLTest : public ::testing::Test {
protected:
    void SetUp() override { makeCanvas(Rect::makeXYWH(0, 0, 200, 100)); }
    void makeCanvas(const Rect& frame)
    {
        canvas = RecordingCanvas::make(frame);
        canvas->setUsesCompositor(true);
        canvas->setAccelerated(true);
        ASSERT_TRUE(canvas->openGLContext()) << "no GL: these tests need an X server with GL (run them through ctest)";
    }
    void TearDown() override
    {
        for (const Ref<Object>& object : *canvas->objects) {
            if (auto* renderable = objectCast<KRRRenderable>(object.get()))
                renderable->setCanvas(nullptr);
        }
        canvas = nullptr;
    }
    template <class T>
    T* add(Ref<T> renderable)
    {
        renderable->setCanvas(canvas.get());
        canvas->objects->addObject(renderable);
        return renderable.get();
    }
    QImage frame()
    {
        canvas->layoutIfNeeded();
        canvas->acceleratedCompositeRect(canvas->visibleRect());
        Ref<BitmapImageRep> rep = canvas->imageRepFromFrame(Rect::make(Point::zero(), canvas->_sessionDisplaySize()));
        return rep ? rep->toImage() : QImage();
    }

    Ref<RecordingCanvas> canvas;
};

/// One pixel of a filter image in device pixels (y down).
QRgb devicePixel(const FilterImage& image, int x, int y)
{
    return image.render(Rect::makeXYWH(float(x), float(y), 1, 1)).pixel(0, 0);
}

int blended(float background, float source, float alpha)
{
    return int(std::lround((background * (1 - alpha) + background * source * alpha) * 255.0f));
}

} // namespace

TEST_F(EffectGroupGLTest, AMultiplyGroupThroughTilesMultipliesWhatLiesBeneath)
{
    ASSERT_TRUE(KRRCanvas::allowsBlending());
    const float bg[3] = {0.8f, 0.6f, 0.4f};
    FilledRenderable* background = add(FilledRenderable::make(Rect::makeXYWH(0, 0, 200, 100)));
    background->color = Color::calibratedRGB(bg[0], bg[1], bg[2], 1);

    TestEffectGroupOwner owner;
    Ref<KRREffectGroupRenderable> group = KRREffectGroupRenderable::create(&owner);
    Ref<FilledRenderable> back = FilledRenderable::make(Rect::makeXYWH(10, 10, 40, 30));
    back->color = Color::calibratedRGB(1, 0.5f, 0.25f, 1);
    Ref<FilledRenderable> front = FilledRenderable::make(Rect::makeXYWH(30, 20, 40, 30));
    front->color = Color::calibratedRGB(0.5f, 1, 0.5f, 1);
    group->setRenderables(Array::make({back, front}).get());
    group->setBlendMode(int(BlendMode::Multiply));
    add(group);
    EXPECT_TRUE(group->needsSubcomposite());

    struct Probe {
        const char* name;
        int x, y;
        float r, g, b;
    };
    const Probe probes[] = {
        {"background", 150, 80, 1, 1, 1},
        {"back square", 15, 15, 1, 0.5f, 0.25f},
        {"front over back", 40, 30, 0.5f, 1, 0.5f},
        {"front alone", 65, 45, 0.5f, 1, 0.5f},
    };
    for (float opacity : {1.0f, 0.5f}) {
        SCOPED_TRACE(opacity);
        group->setOpacity(opacity);
        EXPECT_EQ(group->opacityForCompositorLayer(), 1.0f) << "the group applies the opacity itself";
        const QImage image = frame();
        ASSERT_FALSE(image.isNull());
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.name);
            const QRgb pixel = image.pixel(p.x, p.y);
            EXPECT_NEAR(qRed(pixel), blended(bg[0], p.r, opacity), 2);
            EXPECT_NEAR(qGreen(pixel), blended(bg[1], p.g, opacity), 2);
            EXPECT_NEAR(qBlue(pixel), blended(bg[2], p.b, opacity), 2);
        }
    }
    group->setRenderables(nullptr);
}

TEST_F(EffectGroupGLTest, ARenderablesImageIsItsTilesCompositedAtItsOpacity)
{
    FilledRenderable* shape = add(FilledRenderable::make(Rect::makeXYWH(20, 20, 40, 30)));
    shape->setShadow(KRRShadow::create(315, 6, 0, 1.0f, Color::black().get()).get());
    shape->setOpacity(0.5f);
    frame();

    Ref<FilterImage> with = shape->ixImageIncludingShadowAndOpacity(true);
    Ref<FilterImage> without = shape->ixImageIncludingShadowAndOpacity(false);
    ASSERT_TRUE(with && without);
    EXPECT_NEAR(qRed(devicePixel(*with, 30, 30)), 128, 1) << "red, halved";
    EXPECT_NEAR(qAlpha(devicePixel(*with, 30, 30)), 128, 1);
    EXPECT_EQ(devicePixel(*without, 30, 30), qRgba(255, 0, 0, 255)) << "no opacity without the shadow";
    EXPECT_EQ(qAlpha(devicePixel(*with, 10, 10)), 0) << "nothing outside";

    // The shadow falls beside the shape: in the image with it, not in the one without.
    Ref<FilterImage> shadowOnly = shape->ixImageShadowOnly();
    ASSERT_TRUE(shadowOnly);
    const Rect shadowPlace = shape->shadowBounds();
    const int sx = int(shadowPlace.maxX()) - 2;
    const int sy = int(shadowPlace.midY());
    ASSERT_GE(sx, 60) << "the probe lies beside the shape";
    EXPECT_GT(qAlpha(devicePixel(*shadowOnly, sx, sy)), 0);
    EXPECT_EQ(devicePixel(*with, sx, sy), devicePixel(*shadowOnly, sx, sy));
    EXPECT_EQ(qAlpha(devicePixel(*without, sx, sy)), 0);

    FilledRenderable* plain = add(FilledRenderable::make(Rect::makeXYWH(100, 20, 10, 10)));
    frame();
    EXPECT_FALSE(plain->ixImageShadowOnly()) << "none without a shadow";
}

TEST_F(EffectGroupGLTest, ALayerWithMissingTilesIsReadTileByTile)
{
    makeCanvas(Rect::makeXYWH(0, 0, 1400, 700));
    canvas->setScale(2.0f, false);
    const Rect visible = canvas->visibleRect();
    // Wider than the visible area, so the tiles beyond it are not rendered by the frame.
    const float wide = visible.width() + float(KRRTile::tileSize());
    FilledRenderable* tiled = add(FilledRenderable::make(Rect::makeXYWH(40, 60, wide, 60)));
    tiled->setAllowsTiling(true);
    tiled->layer()->setTilingMode(1);
    tiled->setAllowsSharedTiles(false);
    tiled->setOpacity(0.5f);
    frame();
    ASSERT_TRUE(tiled->layer()->isMultiTiledWithMissingTiles());

    Ref<FilterImage> image = tiled->ixImageIncludingShadowAndOpacity(true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->extent(), Rect::makeXYWH(80, 120, 2 * wide, 120));
    for (int x : {100, int(2 * visible.width()) - 20, int(2 * visible.width()) + 200, int(80 + 2 * wide) - 20}) {
        SCOPED_TRACE(x);
        const QRgb pixel = devicePixel(*image, x, 180);
        EXPECT_NEAR(qRed(pixel), 128, 1);
        EXPECT_NEAR(qAlpha(pixel), 128, 1);
        EXPECT_EQ(qGreen(pixel), 0);
    }
    EXPECT_EQ(qAlpha(devicePixel(*image, 100, 110)), 0) << "above the renderable";
}

TEST_F(EffectGroupGLTest, AFilteredGroupShowsItsFilteredPictureUprightThroughTiles)
{
    TestEffectGroupOwner owner;
    Ref<KRREffectGroupRenderable> group = KRREffectGroupRenderable::create(&owner);
    Ref<FilledRenderable> body = FilledRenderable::make(Rect::makeXYWH(10, 10, 40, 30));
    body->color = Color::calibratedRGB(0, 0, 1, 1);
    Ref<FilledRenderable> corner = FilledRenderable::make(Rect::makeXYWH(10, 10, 10, 10));
    group->setRenderables(Array::make({body, corner}).get());
    Ref<pigmaratest::MovingFilterRep> rep = pigmaratest::MovingFilterRep::make(Point::make(20, 0));
    group->setFilterReps(Array::make({rep}).get());
    group->setOpacity(0.5f);
    add(group);
    EXPECT_EQ(group->alignmentBounds(), Rect::makeXYWH(10, 10, 60, 30));
    EXPECT_EQ(body->opacityForCompositorLayer(), 1.0f);

    const QImage image = frame();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255)) << "nothing where the members lie: the filter moved them";
    const QRgb top = image.pixel(35, 15);
    EXPECT_NEAR(qRed(top), 255, 2) << "the red corner stays at the top, at half opacity over white";
    EXPECT_NEAR(qGreen(top), 128, 2);
    const QRgb bottom = image.pixel(35, 35);
    EXPECT_NEAR(qBlue(bottom), 255, 2);
    EXPECT_NEAR(qRed(bottom), 128, 2);
    EXPECT_NEAR(qGreen(image.pixel(65, 25)), 128, 2) << "the moved body reaches x 70";
    group->setRenderables(nullptr);
}

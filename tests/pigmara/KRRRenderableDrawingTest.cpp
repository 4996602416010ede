#include "KRRRenderable.h"

#include "KRRCanvas.h"
#include "KRRCompositorLayer.h"
#include "KRRShadow.h"
#include "PigmaraTestSupport.h"

#include "Color.h"
#include "GraphicsContext.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

/// A bitmap with a context over it in the canvas's space (y down from the top row), current
/// and flipped for the length of the object.
struct CanvasBitmap {
    CanvasBitmap(int width, int height)
        : image(width, height, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
        context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, float(height));
        context->scaleCTM(1, -1);
        GraphicsContext::pushCurrent(context.get(), true);
    }
    ~CanvasBitmap() { finish(); }
    void finish()
    {
        if (!context)
            return;
        GraphicsContext::popCurrent();
        context->flush();
        context = Ref<GraphicsContext>();
    }

    QImage image;
    Ref<GraphicsContext> context;
};

Ref<KRRShadow> drawingTestShadow()
{
    return KRRShadow::create(45, 6, 3, 1.0f, Color::black().get());
}

} // namespace

TEST(KRRRenderableDrawingTest, APlainRenderableDrawsStraightWithoutLayerOrSavedState)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(2, 2, 4, 4));
    CanvasBitmap bitmap(8, 8);
    const std::size_t depth = bitmap.context->gStateDepth();
    renderable->renderLayeredIntoContext(*bitmap.context);
    ASSERT_EQ(renderable->passes.size(), 1u);
    EXPECT_EQ(renderable->passes[0].renderingMode, 1);
    EXPECT_EQ(renderable->passes[0].layerDepth, 0u);
    EXPECT_EQ(renderable->passes[0].stateDepth, depth);
    EXPECT_FALSE(renderable->passes[0].shadowInContext);
    EXPECT_EQ(renderable->layer()->renderingMode(), 0);
}

TEST(KRRRenderableDrawingTest, TransparencyLayersOpenForShadowsAndOpacityButNeverInBlackAndWhite)
{
    struct Case {
        const char* name;
        bool shadow;
        float opacity;
        bool blackAndWhite;
        bool layered;
    };
    const Case cases[] = {
        {"shadow", true, 1.0f, false, true},
        {"half opaque", false, 0.5f, false, true},
        {"opaque, no shadow", false, 1.0f, false, false},
        {"shadow in black and white", true, 1.0f, true, false},
        {"half opaque in black and white", false, 0.5f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<RecordingCanvas> canvas = RecordingCanvas::make();
        canvas->setRendersBlackAndWhite(c.blackAndWhite);
        Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(2, 2, 4, 4));
        renderable->setCanvas(canvas.get());
        if (c.shadow)
            renderable->setShadow(drawingTestShadow().get());
        renderable->setOpacity(c.opacity);
        EXPECT_EQ(renderable->_shouldLayer(), c.layered);
        CanvasBitmap bitmap(8, 8);
        renderable->renderLayeredIntoContext(*bitmap.context);
        ASSERT_EQ(renderable->passes.size(), 1u);
        EXPECT_EQ(renderable->passes[0].layerDepth, c.layered ? 1u : 0u);
        EXPECT_EQ(bitmap.context->transparencyLayerDepth(), 0u) << "every layer is closed again";
        renderable->setCanvas(nullptr);
    }
}

TEST(KRRRenderableDrawingTest, MixedContentDrawsTheShadowlessPartsFirstAndEndsInModeZero)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(2, 2, 4, 4));
    renderable->setShadow(drawingTestShadow().get());
    renderable->layer()->setHasMixedContent(true);
    CanvasBitmap bitmap(16, 16);
    renderable->renderLayeredIntoContext(*bitmap.context);
    ASSERT_EQ(renderable->passes.size(), 2u);
    EXPECT_EQ(renderable->passes[0].renderingMode, 3);
    EXPECT_EQ(renderable->passes[1].renderingMode, 2);
    EXPECT_EQ(renderable->layer()->renderingMode(), 0);

    // A layer begins without a shadow and casts the one of the state it began in; the probe
    // steps out of the layer to see that state.
    struct ShadowProbe : FilledRenderable {
        static Ref<ShadowProbe> make() { return Ref<ShadowProbe>::adopt(new ShadowProbe); }
        std::vector<bool> shadowsWhenBegun;
        void renderIntoContext(GraphicsContext& context) override
        {
            // The layer began after the shadow was set; the outer state is one below.
            context.endTransparencyLayer();
            shadowsWhenBegun.push_back(context.hasShadow());
            context.beginTransparencyLayer();
        }

    protected:
        ~ShadowProbe() override = default;
    };
    Ref<ShadowProbe> probe = ShadowProbe::make();
    probe->setNaturalSize({4, 4});
    probe->setShadow(drawingTestShadow().get());
    probe->layer()->setHasMixedContent(true);
    CanvasBitmap second(16, 16);
    probe->renderLayeredIntoContext(*second.context);
    ASSERT_EQ(probe->shadowsWhenBegun.size(), 2u);
    EXPECT_FALSE(probe->shadowsWhenBegun[0]) << "mode 3 sets up no shadow";
    EXPECT_TRUE(probe->shadowsWhenBegun[1]) << "mode 2 does";
}

TEST(KRRRenderableDrawingTest, AClipRectLimitsTheDrawing)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 8, 8));
    renderable->setClipRect(Rect::makeXYWH(0, 0, 4, 8));
    CanvasBitmap bitmap(8, 8);
    const std::size_t depth = bitmap.context->gStateDepth();
    renderable->renderLayeredIntoContext(*bitmap.context);
    EXPECT_EQ(bitmap.context->gStateDepth(), depth);
    bitmap.finish();
    EXPECT_EQ(bitmap.image.pixel(1, 4), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(bitmap.image.pixel(6, 4)), 0);
}

TEST(KRRRenderableDrawingTest, DrawRectIgnoresItsRectangle)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 8, 8));
    CanvasBitmap bitmap(8, 8);
    renderable->drawRect(Rect::makeXYWH(0, 0, 1, 1));
    bitmap.finish();
    EXPECT_EQ(bitmap.image.pixel(7, 7), qRgb(255, 0, 0));
}

TEST(KRRRenderableDrawingTest, SmoothingIsSwitchedOnOnlyForRenderablesThatWillSmooth)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 8, 8));
    EXPECT_FALSE(renderable->couldPotentiallyUseSmoothing()) << "no canvas";
    CanvasBitmap bitmap(8, 8);
    bitmap.context->setShouldSmoothFonts(false);
    renderable->prepareToDrawWithSubcompositingInRect(Rect::makeXYWH(0, 0, 8, 8));
    EXPECT_FALSE(bitmap.context->shouldSmoothFonts());
}

TEST(KRRRenderableDrawingTest, PreparingToDrawSetsTheLayersZoomOnlyWhenTheCanvasComposites)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make();
    canvas->setScale(2.0f, false);
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 8, 8));
    renderable->prepareToDraw();
    EXPECT_EQ(renderable->layer()->zoomFactor(), -1.0f) << "no canvas";
    renderable->setCanvas(canvas.get());
    renderable->prepareToDraw();
    EXPECT_EQ(renderable->layer()->zoomFactor(), canvas->viewScale());
    canvas->setUsesCompositor(false);
    renderable->setZoom(3.0f);
    EXPECT_EQ(renderable->layer()->zoomFactor(), canvas->viewScale());
    renderable->setCanvas(nullptr);
}

namespace {

class SmoothableRenderable : public FilledRenderable {
public:
    static Ref<SmoothableRenderable> make()
    {
        Ref<SmoothableRenderable> renderable = Ref<SmoothableRenderable>::adopt(new SmoothableRenderable);
        renderable->placeAt(Rect::makeXYWH(0, 0, 8, 8));
        return renderable;
    }
    bool isSmoothable() const override { return true; }
    bool isOpaqueForSmoothing() const override { return opaque; }
    bool opaque = false;

protected:
    ~SmoothableRenderable() override = default;
};

} // namespace

TEST(KRRRenderableDrawingTest, TextIsSmoothedOnlyWhereTheCanvasAndTheZOrderAllowIt)
{
    // A user who switched font smoothing off smooths nothing.
    const bool allowed = KRRCanvas::allowsFontSmoothing();
    struct Case {
        const char* name;
        bool accelerated;
        bool temporarilyDisabled;
        bool belowBlending;
        bool aboveNonSubcompositable;
        bool opaque;
        bool smooths;
        bool subcomposites;
    };
    const Case cases[] = {
        {"accelerated", true, false, false, false, false, true, true},
        {"opaque for smoothing", true, false, false, false, true, true, false},
        {"not accelerated", false, false, false, false, false, false, false},
        {"smoothing off for speed", true, true, false, false, false, false, false},
        {"below a blend", true, false, true, false, false, false, false},
        {"above a non-subcompositable renderable", true, false, false, true, false, false, false},
        {"opaque above a non-subcompositable renderable", true, false, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<RecordingCanvas> canvas = RecordingCanvas::make();
        canvas->setAccelerated(c.accelerated);
        canvas->setFontSmoothingTemporarilyDisabled(c.temporarilyDisabled);
        Ref<SmoothableRenderable> renderable = SmoothableRenderable::make();
        renderable->opaque = c.opaque;
        renderable->setIsBelowBlendingRenderable(c.belowBlending);
        renderable->setIsAboveNonSubcompositableRenderable(c.aboveNonSubcompositable);
        renderable->setCanvas(canvas.get());
        EXPECT_EQ(renderable->willUseSmoothing(), c.smooths && allowed);
        EXPECT_EQ(renderable->needsSubcomposite(), c.subcomposites && allowed);
        EXPECT_EQ(renderable->shouldInvalidateOnTranslation(), c.subcomposites && allowed)
            << "a renderable carrying a copy of its background is rendered again when it moves";
        CanvasBitmap bitmap(8, 8);
        bitmap.context->setShouldSmoothFonts(false);
        renderable->prepareToDrawWithSubcompositingInRect(Rect::makeXYWH(0, 0, 8, 8));
        EXPECT_EQ(bitmap.context->shouldSmoothFonts(), c.smooths && allowed);
        renderable->setCanvas(nullptr);
    }
}

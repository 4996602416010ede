#include "KRRRenderableRef.h"

#include "KRRCanvas.h"
#include "KRRCompositorLayer.h"
#include "KRRFastAxisAlignedRectRenderable.h"
#include "PigmaraTestSupport.h"

#include "TestSupport.h"

#include "Color.h"
#include "GraphicsContext.h"
#include "Invocation.h"
#include "Number.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

/// A bitmap in the canvas's space (y down from the top row) with its context current.
struct RefTestBitmap {
    RefTestBitmap(int width, int height) : image(width, height, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::white);
        context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, float(height));
        context->scaleCTM(1, -1);
        GraphicsContext::pushCurrent(context.get(), true);
    }
    ~RefTestBitmap() { finish(); }
    void finish()
    {
        if (!context)
            return;
        GraphicsContext::popCurrent();
        context->flush();
        context = Ref<GraphicsContext>();
    }
    bool isRed(int x, int y) const { return image.pixel(x, y) == qRgb(255, 0, 0); }

    QImage image;
    Ref<GraphicsContext> context;
};

/// Remembers where and for which page it was asked to prepare and blit.
class RefTestRenderable : public FilledRenderable {
public:
    static Ref<RefTestRenderable> make(const Rect& rect)
    {
        Ref<RefTestRenderable> renderable = Ref<RefTestRenderable>::adopt(new RefTestRenderable);
        renderable->placeAt(rect);
        renderable->setAutoInvalidates(true);
        return renderable;
    }
    void prepareToDraw() override
    {
        preparedAt.push_back(geometricBounds().origin);
        pageOffsets.push_back(canvas() ? canvas()->pageOffsetOfUpdatingRenderable() : Point::make(-1, -1));
    }
    void blit() override { ++blits; }

    std::vector<Point> preparedAt;
    std::vector<Point> pageOffsets;
    int blits = 0;

protected:
    RefTestRenderable() = default;
    ~RefTestRenderable() override = default;
};

} // namespace

TEST(KRRRenderableRefTest, ANewReferenceShowsNothingUntilItsClipIsSet)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make();
    Ref<RefTestRenderable> renderable = RefTestRenderable::make(Rect::makeXYWH(10, 10, 20, 20));
    renderable->setCanvas(canvas.get());
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(renderable.get());
    EXPECT_TRUE(ref->isFirstRef());
    EXPECT_TRUE(ref->erasableBounds().isEmpty());
    EXPECT_FALSE(ref->containsPoint(Point::make(15, 15)));
    EXPECT_FALSE(ref->intersectsRect(Rect::makeXYWH(0, 0, 100, 100)));
    renderable->layer()->setNeedsDisplay(false);
    const Rect change = Rect::makeXYWH(12, 12, 4, 4);
    EXPECT_EQ(ref->setNeedsDisplayForSubcompositingInCanvasRect(change), change);
    EXPECT_FALSE(renderable->layer()->isInvalid()) << "the invalidation does not reach the renderable";
    ref->blit();
    EXPECT_TRUE(renderable->preparedAt.empty());
    EXPECT_EQ(renderable->blits, 0);
    renderable->setCanvas(nullptr);
}

TEST(KRRRenderableRefTest, BoundsAndHitsFollowTheOffsetAndTheClip)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(10, 10, 20, 20));
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(renderable.get());
    ref->setOffset(Point::make(100, 0));
    ref->setGLClipRect(Rect::makeXYWH(105, 0, 200, 200));
    EXPECT_EQ(ref->p_unclippedErasableBounds(), Rect::makeXYWH(110, 10, 20, 20));
    EXPECT_EQ(ref->erasableBounds(), Rect::makeXYWH(110, 10, 20, 20));
    ref->setGLClipRect(Rect::makeXYWH(120, 0, 200, 200));
    EXPECT_EQ(ref->erasableBounds(), Rect::makeXYWH(120, 10, 10, 20));
    ref->setGLClipRect(Rect::makeXYWH(500, 500, 10, 10));
    EXPECT_TRUE(ref->erasableBounds().isEmpty());

    // The hit tests take the offset off first and test the clip at the renderable's own place.
    ref->setGLClipRect(Rect::makeXYWH(0, 0, 20, 100));
    EXPECT_TRUE(ref->containsPoint(Point::make(115, 15)));
    EXPECT_FALSE(ref->containsPoint(Point::make(125, 15))) << "outside the clip";
    EXPECT_FALSE(ref->containsPoint(Point::make(15, 15))) << "the renderable's own place is not the reference's";
    EXPECT_TRUE(ref->intersectsRect(Rect::makeXYWH(112, 12, 2, 2)));
    EXPECT_FALSE(ref->intersectsRect(Rect::makeXYWH(125, 12, 2, 2)));
}

TEST(KRRRenderableRefTest, InvalidationInsideTheClipReachesTheRenderableAtItsOwnPlace)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(10, 10, 20, 20));
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(renderable.get());
    ref->setOffset(Point::make(100, 0));
    ref->setGLClipRect(Rect::makeXYWH(100, 0, 100, 100));
    renderable->layer()->setNeedsDisplay(false);

    // The change is cut to the clip, (100, 12, 16, 4); at the renderable's place that is
    // (0, 12, 16, 4), in its own space (-10, 2, 16, 4), grown by 1 in the layer.
    const Rect answer = ref->setNeedsDisplayForSubcompositingInCanvasRect(Rect::makeXYWH(90, 12, 26, 4));
    EXPECT_EQ(renderable->layer()->invalidRect(), Rect::makeXYWH(-11, 1, 18, 6));
    EXPECT_EQ(answer, Rect::makeXYWH(100, 12, 16, 4)) << "the answer comes back at the reference, clipped";
}

TEST(KRRRenderableRefTest, OnlyTheFirstReferencePaintsBehindOthers)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(10, 10, 20, 20));
    struct Case {
        Point offset;
        Rect rect;
        bool answer;
    };
    const Case cases[] = {
        {Point::make(0, 0), Rect::makeXYWH(0, 0, 15, 15), true},
        {Point::make(0, 0), Rect::makeXYWH(50, 50, 5, 5), false},
        {Point::make(0.5f, 0), Rect::makeXYWH(0, 0, 15, 15), false},
        {Point::make(100, 0), Rect::makeXYWH(110, 10, 5, 5), false},
    };
    for (const Case& c : cases) {
        Ref<KRRRenderableRef> ref = KRRRenderableRef::create(renderable.get());
        ref->setOffset(c.offset);
        ref->setGLClipRect(Rect::makeXYWH(-1000, -1000, 3000, 3000));
        EXPECT_EQ(ref->shouldSubcompositeBehindRect(c.rect), c.answer) << c.offset.x << ", " << c.rect.origin.x;
    }
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(renderable.get());
    ref->setPageOffset(Point::make(0, 800));
    EXPECT_EQ(ref->subcompositePageOffset(), Point::make(0, 800));
}

TEST(KRRRenderableRefTest, ReferencesCompareTheirRenderableByIdentity)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(10, 10, 20, 20));
    Ref<FilledRenderable> twin = FilledRenderable::make(Rect::makeXYWH(10, 10, 20, 20));
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(renderable.get());
    EXPECT_TRUE(ref->isRefForRenderable(renderable.get()));
    EXPECT_FALSE(ref->isRefForRenderable(twin.get()));
    EXPECT_FALSE(ref->isRefForRenderable(nullptr));
    EXPECT_EQ(KRRRenderableOfMember(ref.get()), renderable.get());
    EXPECT_EQ(KRRRenderableOfMember(renderable.get()), renderable.get());
}

TEST(KRRRenderableRefTest, MessagesByNameGoOnToTheRenderable)
{
    // A renderable class that answers one message by name.
    static const Selector answer("refTestAnswer");
    FilledRenderable::staticClass().addMethod(answer, [](Object&, const Arguments&) -> Ref<Object> {
        return Number::fromInt(42);
    });
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 1, 1));
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(renderable.get());
    EXPECT_TRUE(ref->respondsToSelector(answer));
    EXPECT_TRUE(ref->respondsToSelector(Selector("blit")));
    EXPECT_FALSE(ref->respondsToSelector(Selector("refTestNobodyAnswersThis")));
    Ref<Number> result = objectCast<Number>(ref->perform(answer));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->intValue(), 42);
}

TEST(KRRRenderableRefTest, ANullRenderableIsReportedAndTheReferenceAnswersNothing)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(nullptr);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("invalid nil value for variable/parameter renderable")));
    ref->setGLClipRect(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_TRUE(ref->erasableBounds().isEmpty());
    EXPECT_FALSE(ref->containsPoint(Point::make(1, 1)));
    EXPECT_EQ(ref->setNeedsDisplayForSubcompositingInCanvasRect(Rect::makeXYWH(1, 1, 2, 2)), Rect::makeXYWH(1, 1, 2, 2));
    EXPECT_FALSE(ref->respondsToSelector(Selector("refTestNobodyAnswersThis")));
}

TEST(KRRRenderableRefTest, DescribesItsRenderableOffsetPageAndClip)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 1, 1));
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(renderable.get());
    ref->setOffset(Point::make(1, 2));
    ref->setPageOffset(Point::make(0, 3));
    ref->setGLClipRect(Rect::makeXYWH(4, 5, 6, 7));
    const QString text = ref->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<KRRRenderableRef: 0x"))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral(" referring to: ") + renderable->description()
                              + QStringLiteral(" offset: {1, 2} pageOffset: {0, 3} clip: {{4, 5}, {6, 7}}>")))
        << qPrintable(text);
}

TEST(KRRRenderableRefTest, DrawsTheRenderableStraightAtItsOffsetInsideTheClip)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(2, 2, 6, 6));
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(renderable.get());
    ref->setOffset(Point::make(10, 0));
    ref->setGLClipRect(Rect::makeXYWH(14, 0, 10, 10));
    RefTestBitmap bitmap(24, 10);
    const std::size_t depth = bitmap.context->gStateDepth();
    ref->renderLayeredIntoContext(*bitmap.context);
    bitmap.finish();
    EXPECT_FALSE(bitmap.isRed(4, 4)) << "nothing at the renderable's own place";
    EXPECT_FALSE(bitmap.isRed(13, 4)) << "the shown part left of the clip is cut";
    EXPECT_TRUE(bitmap.isRed(14, 4));
    EXPECT_TRUE(bitmap.isRed(17, 7));
    EXPECT_FALSE(bitmap.isRed(18, 4));
    EXPECT_EQ(renderable->layer()->renderingMode(), 0);
    ASSERT_EQ(renderable->passes.size(), 1u);
    EXPECT_EQ(renderable->passes[0].stateDepth, depth + 1) << "one saved state around the pass";
}

TEST(KRRRenderableRefTest, BlitPreparesTheRenderableAtTheReferencesPlaceAndPage)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 400, 300));
    Ref<RefTestRenderable> renderable = RefTestRenderable::make(Rect::makeXYWH(10, 10, 20, 20));
    renderable->setCanvas(canvas.get());
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(renderable.get());
    ref->setOffset(Point::make(100, 50));
    ref->setPageOffset(Point::make(0, 792));
    ref->setGLClipRect(Rect::makeXYWH(100, 50, 50, 50));
    canvas->reset();
    ref->blit();
    EXPECT_EQ(renderable->preparedAt, std::vector<Point>{Point::make(110, 60)});
    EXPECT_EQ(renderable->pageOffsets, std::vector<Point>{Point::make(0, 792)});
    EXPECT_EQ(renderable->blits, 1);
    EXPECT_EQ(renderable->geometricBounds(), Rect::makeXYWH(10, 10, 20, 20)) << "the temporary offset is undone";
    EXPECT_EQ(canvas->pageOffsetOfUpdatingRenderable(), Point::zero()) << "the page offset is popped";
    EXPECT_TRUE(canvas->erasedRects.empty()) << "neither move redisplays anything";

    // A clip outside the visible area draws nothing and pushes nothing.
    ref->setGLClipRect(Rect::makeXYWH(1000, 1000, 50, 50));
    ref->blit();
    EXPECT_EQ(renderable->blits, 1);
    renderable->setCanvas(nullptr);
}

TEST(KRRFastAxisAlignedRectRenderableTest, KeepsNoLayerOnlyOnAnAcceleratedCompositingCanvas)
{
    struct Case {
        bool compositor;
        bool accelerated;
        bool layerPrepared;
    };
    for (const Case& c : {Case{true, true, false}, Case{true, false, true}}) {
        Ref<RecordingCanvas> canvas = RecordingCanvas::make();
        canvas->setUsesCompositor(c.compositor);
        canvas->setAccelerated(c.accelerated);
        Ref<KRRFastAxisAlignedRectRenderable> rect = KRRFastAxisAlignedRectRenderable::create(Color::calibratedRGB(1, 0, 0));
        rect->setCanvas(canvas.get());
        rect->prepareToDraw();
        EXPECT_EQ(rect->layer()->zoomFactor() > 0, c.layerPrepared) << c.accelerated;
        rect->setCanvas(nullptr);
    }
}

TEST(KRRFastAxisAlignedRectRenderableTest, PaintsItsRectangleStraightAndBehindOthers)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make();
    canvas->setScale(2.0f, false);
    Ref<KRRFastAxisAlignedRectRenderable> rect = KRRFastAxisAlignedRectRenderable::create(Color::calibratedRGB(1, 0, 0));
    rect->setNaturalSize(Size::make(3, 2));
    rect->offsetTo(Point::make(1, 1));
    rect->setCanvas(canvas.get());
    {
        RefTestBitmap bitmap(10, 10);
        rect->renderIntoContext(*bitmap.context);
        bitmap.finish();
        EXPECT_TRUE(bitmap.isRed(1, 1));
        EXPECT_TRUE(bitmap.isRed(3, 2));
        EXPECT_FALSE(bitmap.isRed(4, 2));
        EXPECT_FALSE(bitmap.isRed(1, 3));
    }
    {
        // Behind another renderable the context counts device pixels: the bounds times the scale,
        // whatever rectangle was asked for.
        RefTestBitmap bitmap(10, 10);
        rect->subcompositeBehindRect(Rect::makeXYWH(0, 0, 1, 1), *bitmap.context);
        bitmap.finish();
        EXPECT_TRUE(bitmap.isRed(2, 2));
        EXPECT_TRUE(bitmap.isRed(7, 5));
        EXPECT_FALSE(bitmap.isRed(8, 5));
        EXPECT_FALSE(bitmap.isRed(7, 6));
    }
    rect->setCanvas(nullptr);
}

TEST(KRRFastAxisAlignedRectRenderableTest, ANullColourIsReportedAndPaintsNothing)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRRFastAxisAlignedRectRenderable> rect = KRRFastAxisAlignedRectRenderable::create(nullptr);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("invalid nil value for variable/parameter m_color")));
    rect->setNaturalSize(Size::make(3, 2));
    RefTestBitmap bitmap(4, 4);
    rect->renderIntoContext(*bitmap.context);
    bitmap.finish();
    EXPECT_FALSE(bitmap.isRed(1, 1));
}

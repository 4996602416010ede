#include "KRRDummyImageRenderer.h"

#include "KRRCanvas.h"
#include "KRRImageRendererOwner.h"

#include "Color.h"
#include "GraphicsContext.h"

TV_DEFINE_CLASS(KRRDummyImageRenderer, KRRImageRenderer)

Ref<KRRDummyImageRenderer> KRRDummyImageRenderer::missingImageRendererWithSize(Size size)
{
    return Ref<KRRDummyImageRenderer>::adopt(new KRRDummyImageRenderer(size, false));
}

Ref<KRRDummyImageRenderer> KRRDummyImageRenderer::brokenImageRendererWithSize(Size size)
{
    return Ref<KRRDummyImageRenderer>::adopt(new KRRDummyImageRenderer(size, true));
}

Ref<Color> KRRDummyImageRenderer::fillColor()
{
    return Color::calibratedWhite(0.75f, 0.25f);
}

Ref<Color> KRRDummyImageRenderer::strokeColor()
{
    return Color::calibratedWhite(0.3f, 0.75f);
}

void KRRDummyImageRenderer::drawInRect(const Rect& rect)
{
    if (GraphicsContext* context = GraphicsContext::current())
        drawInRect(rect, *context);
}

void KRRDummyImageRenderer::drawTileInContext(GraphicsContext& context)
{
    drawInRect(Rect::make(Point::make(0, 0), m_size), context);
}

void KRRDummyImageRenderer::drawInRect(const Rect& rect, GraphicsContext& context) const
{
    if (rect.isEmpty())
        return;
    // The line stays one screen pixel wide whatever the zoom of the canvas it is drawn for.
    const KRRCanvas* canvas = owner() ? owner()->canvas() : nullptr;
    const float viewScale = canvas ? canvas->viewScale() : 1.0f;
    context.saveGState();
    context.setShouldAntialias(true);
    context.setLineWidth(viewScale > 0 ? 1.0f / viewScale : 1.0f);
    context.setFillColor(*fillColor());
    context.fillRect(rect);
    context.setStrokeColor(*strokeColor());
    context.strokeRect(rect);
    context.strokeLine(rect.origin, Point::make(rect.maxX(), rect.maxY()));
    context.strokeLine(Point::make(rect.maxX(), rect.minY()), Point::make(rect.minX(), rect.maxY()));
    context.restoreGState();
}

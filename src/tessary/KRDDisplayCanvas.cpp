#include "KRDDisplayCanvas.h"

#include "KRDDrawableRep.h"

#include "KRULog.h"

#include "Exception.h"
#include "GraphicsContext.h"

#include <algorithm>

TV_DEFINE_CLASS(KRDDisplayCanvas, KRDCanvas)

Ref<KRDDisplayCanvas> KRDDisplayCanvas::initWithFrame(const Rect& frame)
{
    Ref<KRDDisplayCanvas> canvas = Ref<KRDDisplayCanvas>::adopt(new KRDDisplayCanvas);
    canvas->setFrame(frame);
    return canvas;
}

KRDDisplayCanvas::~KRDDisplayCanvas()
{
    for (const Ref<KRDDrawableRep>& rep : m_drawableReps)
        if (rep->canvas() == this)
            rep->setCanvas(nullptr);
}

void KRDDisplayCanvas::addDrawableRep(KRDDrawableRep* rep)
{
    if (!rep)
        return;
    m_drawableReps.push_back(Ref<KRDDrawableRep>::retain(rep));
    rep->setCanvas(this);
}

void KRDDisplayCanvas::setDrawableReps(const std::vector<Ref<KRDDrawableRep>>& reps)
{
    m_drawableReps = reps;
    for (const Ref<KRDDrawableRep>& rep : m_drawableReps)
        rep->setCanvas(this);
}

void KRDDisplayCanvas::drawRect(const Rect& rect)
{
    Q_UNUSED(rect);
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->translateCTM(-m_renderingBounds.origin.x, -m_renderingBounds.origin.y);
    KRDCanvas::drawRect(m_renderingBounds);
    context->restoreGState();
}

QImage KRDDisplayCanvas::imageOfCanvasWithScale(float scale)
{
    const Size size = bounds().size;
    const auto side = [scale](float length) { return int(std::clamp(length * scale, 1.0f, 32767.0f)); };
    QImage image(side(size.width), side(size.height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    context->saveGState();
    // The canvas's y grows downwards, as the image's rows do.
    context->translateCTM(0, float(image.height()));
    context->scaleCTM(1, -1);
    context->scaleCTM(scale, scale);
    try {
        CurrentGraphicsContextScope scope(context.get(), true);
        drawRect(bounds());
    } catch (const Exception& exception) {
        KRULog(1, "Drawing the canvas into an image stopped: %@",
                  exception.reason());
    }
    context->restoreGState();
    context->flush();
    return image;
}

#include "PigmaraTestSupport.h"

#include "KRRCompositorLayer.h"
#include "KRRFilterInfo.h"
#include "KRRIXFilterDescriptor.h"

#include "FilterImage.h"

#include "GraphicsContext.h"

#include <algorithm>
#include <cstdlib>

namespace pigmaratest {

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

int distanceFromReference(const QImage& image, const QString& name)
{
    const QString path = QStringLiteral(TOLVANE_TEST_DATA_DIR "/") + name;
    if (qEnvironmentVariableIsSet("TOLVANE_WRITE_REFERENCE_IMAGES"))
        image.save(path);
    const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (expected.isNull() || expected.size() != image.size())
        return -1;
    int worst = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            worst = std::max(worst, channelDistance(image.pixel(x, y), expected.pixel(x, y)));
    }
    return worst;
}

Ref<RecordingCanvas> RecordingCanvas::make(const Rect& frame)
{
    return Ref<RecordingCanvas>::adopt(new RecordingCanvas(frame));
}

void RecordingCanvas::invalidateSubcompositedRenderablesAbove(KRRRenderable* renderable, const Rect& rect)
{
    erasedRects.push_back(rect);
    KRRCanvas::invalidateSubcompositedRenderablesAbove(renderable, rect);
}

void RecordingCanvas::invalidateRenderable(KRRRenderable*)
{
    ++invalidations;
}

void RecordingCanvas::invalidateRenderableInRect(KRRRenderable*, const Rect& rect)
{
    invalidatedRects.push_back(rect);
}

void RecordingCanvas::reset()
{
    erasedRects.clear();
    invalidations = 0;
    invalidatedRects.clear();
}

Ref<FilledRenderable> FilledRenderable::make(const Rect& canvasRect)
{
    Ref<FilledRenderable> renderable = Ref<FilledRenderable>::adopt(new FilledRenderable);
    renderable->placeAt(canvasRect);
    return renderable;
}

void FilledRenderable::placeAt(const Rect& canvasRect)
{
    const bool autoInvalidates = this->autoInvalidates();
    setNaturalSize(canvasRect.size);
    setAutoInvalidates(false);
    offsetTo(canvasRect.origin);
    setAutoInvalidates(autoInvalidates);
}

void FilledRenderable::renderIntoContext(GraphicsContext& context)
{
    passes.push_back({layer()->renderingMode(), context.hasShadow(), context.transparencyLayerDepth(),
                      context.gStateDepth()});
    context.saveGState();
    context.concatCTM(transform()->transformStruct());
    context.setFillColor(*color);
    context.fillRect(naturalBounds());
    context.restoreGState();
}

void FilledRenderable::viewScaleDidChange()
{
    ++viewScaleChanges;
    KRRRenderable::viewScaleDidChange();
}

void FilledRenderable::addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo&)
{
    ++qualityInfos;
}

void FilledRenderable::invalidateForSubcompositingOnNextDraw()
{
    ++subcompositeFallbacks;
    KRRRenderable::invalidateForSubcompositingOnNextDraw();
}

Ref<RecordingEffectGroup> RecordingEffectGroup::make()
{
    return Ref<RecordingEffectGroup>::adopt(new RecordingEffectGroup);
}

void RecordingEffectGroup::renderable(KRRRenderable* member, const Rect& rect, bool forInvalidate)
{
    calls.push_back({member, rect, forInvalidate});
}

Ref<MovingFilterRep> MovingFilterRep::make(Point offset, bool visible)
{
    Ref<KRRFilterInfo> info = KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor::dropShadowDescriptor());
    info->setIsVisible(visible);
    Ref<MovingFilterRep> rep = Ref<MovingFilterRep>::adopt(new MovingFilterRep(info.get()));
    rep->offset = offset;
    return rep;
}

Ref<FilterImage> MovingFilterRep::applyToImage(const FilterImage& image, const KRRFilterTransforms&, float,
                                               const Rect&)
{
    ++runs;
    lastInputExtent = image.extent();
    return image.imageByApplyingTransform(AffineTransform::translation(offset.x, offset.y));
}

Ref<NothingFilterRep> NothingFilterRep::make()
{
    Ref<KRRFilterInfo> info = KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor::dropShadowDescriptor());
    return Ref<NothingFilterRep>::adopt(new NothingFilterRep(info.get()));
}

} // namespace pigmaratest

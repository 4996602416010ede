#pragma once

// Canvases and renderables that record what the rendering library asks of them.

#include "KRRCanvas.h"
#include "KRREffectGroupRenderable.h"
#include "KRREffectGroupRenderableOwner.h"
#include "KRRFilterRep.h"
#include "KRRRenderable.h"

#include "AffineTransformObject.h"
#include "Array.h"
#include "Color.h"
#include "FilterImage.h"
#include "MutableArray.h"

#include <QImage>
#include <QString>

#include <vector>

namespace pigmaratest {

/// The largest difference of any channel, alpha included.
int channelDistance(QRgb a, QRgb b);
/// The largest channel difference between the image and the reference PNG of that name in the
/// test data folder, or -1 when the reference is missing or of another size. With the environment
/// variable TOLVANE_WRITE_REFERENCE_IMAGES set the image is first written as the new reference:
/// references are made anew only when asked, and checked by eye before they are committed.
int distanceFromReference(const QImage& image, const QString& name);

/// A canvas that counts the redisplay its renderables cause: every erase reaches
/// `invalidateSubcompositedRenderablesAbove` once, every invalidation `invalidateRenderable`
/// once (when the canvas answers it, as a canvas showing renderables inside text does).
class RecordingCanvas : public KRRCanvas {
public:
    static Ref<RecordingCanvas> make(const Rect& frame = Rect::makeXYWH(0, 0, 400, 300));

    void invalidateSubcompositedRenderablesAbove(KRRRenderable* renderable, const Rect& rect) override;
    bool respondsToInvalidateRenderable() const override { return answersInvalidation; }
    void invalidateRenderable(KRRRenderable* renderable) override;
    bool respondsToInvalidateRenderableInRect() const override { return answersInvalidation; }
    void invalidateRenderableInRect(KRRRenderable* renderable, const Rect& rect) override;
    Ref<AffineTransformObject> additionalShadowTransform() const override { return shadowTransform; }
    Ref<Array> objectsToRender() const override { return objects; }

    void reset();

    bool answersInvalidation = true;
    Ref<AffineTransformObject> shadowTransform;
    Ref<MutableArray> objects = MutableArray::make();
    std::vector<Rect> erasedRects;
    int invalidations = 0;
    std::vector<Rect> invalidatedRects;

protected:
    explicit RecordingCanvas(const Rect& frame) : KRRCanvas(frame) {}
    ~RecordingCanvas() override = default;
};

/// A renderable that fills its natural bounds with a colour (red unless set) and records every
/// pass it is asked to draw.
class FilledRenderable : public KRRRenderable {
public:
    struct Pass {
        int renderingMode;
        bool shadowInContext;
        std::size_t layerDepth;
        std::size_t stateDepth;
    };

    static Ref<FilledRenderable> make(const Rect& canvasRect);
    /// Gives it the rectangle's size and moves it there, without redisplay.
    void placeAt(const Rect& canvasRect);

    void renderIntoContext(GraphicsContext& context) override;
    void viewScaleDidChange() override;
    void addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info) override;
    void invalidateForSubcompositingOnNextDraw() override;

    Ref<Color> color = Color::calibratedRGB(1, 0, 0);
    std::vector<Pass> passes;
    int viewScaleChanges = 0;
    int qualityInfos = 0;
    int subcompositeFallbacks = 0;

protected:
    FilledRenderable() = default;
    ~FilledRenderable() override = default;
};

/// An effect group that records what its members tell it.
class RecordingEffectGroup : public KRREffectGroupRenderable {
public:
    struct Call {
        KRRRenderable* member;
        Rect rect;
        bool forInvalidate;
    };
    static Ref<RecordingEffectGroup> make();

    void renderable(KRRRenderable* member, const Rect& rect, bool forInvalidate) override;
    bool handlesOpacityForRenderables() const override { return handlesOpacity; }

    bool handlesOpacity = false;
    std::vector<Call> calls;

protected:
    RecordingEffectGroup() = default;
    ~RecordingEffectGroup() override = default;
};

/// A filter that moves its input by a fixed offset in device pixels, counting its runs and
/// remembering the extent it was last given.
class MovingFilterRep : public KRRFilterRep {
public:
    static Ref<MovingFilterRep> make(Point offset, bool visible = true);
    Ref<FilterImage> applyToImage(const FilterImage& image, const KRRFilterTransforms& transforms, float viewScale,
                                  const Rect& effectedBounds) override;

    Point offset;
    int runs = 0;
    Rect lastInputExtent;

protected:
    MovingFilterRep(KRRFilterInfo* info) : KRRFilterRep(info) {}
    ~MovingFilterRep() override = default;
};

/// A filter that yields nothing.
class NothingFilterRep : public KRRFilterRep {
public:
    static Ref<NothingFilterRep> make();
    Ref<FilterImage> applyToImage(const FilterImage&, const KRRFilterTransforms&, float, const Rect&) override
    {
        return nullptr;
    }

protected:
    NothingFilterRep(KRRFilterInfo* info) : KRRFilterRep(info) {}
    ~NothingFilterRep() override = default;
};

/// The view object owning an effect group in tests.
class TestEffectGroupOwner : public KRREffectGroupRenderableOwner {
public:
    Ref<Array> siblingRenderablesInGroup() const override { return siblings; }
    bool isGroup() const override { return group; }

    Ref<Array> siblings;
    bool group = false;
};

} // namespace pigmaratest

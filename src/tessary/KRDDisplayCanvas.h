#pragma once

#include "KRDCanvas.h"

#include <QImage>

/// A canvas that only renders: a list of reps, of which the part inside the rendering bounds is
/// drawn with the rendering bounds' origin at the canvas's origin. The reps have it as their
/// canvas until it goes.
class KRDDisplayCanvas : public KRDCanvas {
    TV_OBJECT(KRDDisplayCanvas)
public:
    static Ref<KRDDisplayCanvas> initWithFrame(const Rect& frame);

    std::vector<Ref<KRDDrawableRep>> contents() const override { return m_drawableReps; }
    /// Appends the rep (none is ignored) and makes this its canvas.
    void addDrawableRep(KRDDrawableRep* rep);
    /// The list becomes the reps; each gets this canvas.
    void setDrawableReps(const std::vector<Ref<KRDDrawableRep>>& reps);
    Rect renderingBounds() const noexcept { return m_renderingBounds; }
    void setRenderingBounds(const Rect& bounds) noexcept { m_renderingBounds = bounds; }

    /// Draws the rendering bounds into the current context, the dirty rectangle aside.
    void drawRect(const Rect& rect) override;
    /// A new image of the canvas's bounds at the scale, each side between 1 and 32767 pixels.
    /// Drawing that raises ends early; the image as far as drawn is answered.
    QImage imageOfCanvasWithScale(float scale);

protected:
    KRDDisplayCanvas() = default;
    ~KRDDisplayCanvas() override;

private:
    std::vector<Ref<KRDDrawableRep>> m_drawableReps;
    Rect m_renderingBounds;
};

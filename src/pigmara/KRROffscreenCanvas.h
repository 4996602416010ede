#pragma once

#include "KRRCanvas.h"

/// A canvas that draws exactly one renderable, in a window that is never shown (text drawn into
/// textures, for example).
class KRROffscreenCanvas : public KRRCanvas {
    TV_OBJECT(KRROffscreenCanvas)
public:
    static Ref<KRROffscreenCanvas> create(const Rect& frame);

    KRRRenderable* renderable() const noexcept { return m_renderable.get(); }
    void setRenderable(KRRRenderable* renderable);
    /// The renderable alone, or nothing.
    Ref<Array> objectsToRender() const override;

protected:
    explicit KRROffscreenCanvas(const Rect& frame);
    ~KRROffscreenCanvas() override;

private:
    Ref<KRRRenderable> m_renderable;
};

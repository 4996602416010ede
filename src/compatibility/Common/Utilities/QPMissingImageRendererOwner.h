#pragma once

#include "KRRImageRendererOwner.h"

#include "Geometry.h"
#include "Object.h"

class KRRCanvas;

/// The owner a placeholder renderer draws for outside any page: it holds a canvas of the frame,
/// at zoom 1, so the placeholder's line is one unit wide.
class QPMissingImageRendererOwner : public Object, public KRRImageRendererOwner {
    TV_OBJECT(QPMissingImageRendererOwner)
public:
    /// Main thread only: the canvas is a view.
    static Ref<QPMissingImageRendererOwner> initWithFrame(const Rect& frame);

    KRRCanvas* canvas() const override;
    bool shouldAntialias() const override { return true; }

protected:
    QPMissingImageRendererOwner() = default;
    ~QPMissingImageRendererOwner() override;

private:
    Ref<KRRCanvas> m_canvas;
};

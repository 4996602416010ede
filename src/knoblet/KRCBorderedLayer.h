#pragma once

#include "Layer.h"

/// A layer that strokes its bounds with a one-point light line (white at a quarter opacity): the
/// top-right border point of a picture layer.
class KRCBorderedLayer : public Layer {
    TV_OBJECT(KRCBorderedLayer)
public:
    static Ref<KRCBorderedLayer> create();
    KRCBorderedLayer() = default;

protected:
    ~KRCBorderedLayer() override = default;
    void drawInContext(GraphicsContext& context) override;
};

#pragma once

#include "KRRStroke.h"

/// The base of the strokes that stroke a path themselves (hand-drawn and calligraphic looks)
/// rather than through the plain line attributes. Drawables that take only plain strokes refuse
/// any of them.
class KRRSmartStroke : public KRRStroke {
    TV_OBJECT(KRRSmartStroke)
public:
    static Ref<KRRSmartStroke> make();

protected:
    KRRSmartStroke() = default;
    ~KRRSmartStroke() override = default;
    /// Copies stay smart strokes.
    Ref<KRRStroke> makeBlank() const override;
};

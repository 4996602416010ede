#pragma once

#include "KRCStepper.h"

/// The stroke-width stepper: quarter steps below 1, whole steps from 1 up.
class KRCStrokeWidthStepper : public KRCStepper {
    TV_OBJECT(KRCStrokeWidthStepper)
public:
    static Ref<KRCStrokeWidthStepper> create(const Rect& frame);
    explicit KRCStrokeWidthStepper(const Rect& frame);

protected:
    ~KRCStrokeWidthStepper() override = default;
};

#pragma once

#include "KRCStepper.h"

/// The dash-spacing stepper: quarter steps below 1, whole steps from 1 up.
class KRCDashSpacingStepper : public KRCStepper {
    TV_OBJECT(KRCDashSpacingStepper)
public:
    static Ref<KRCDashSpacingStepper> create(const Rect& frame);
    explicit KRCDashSpacingStepper(const Rect& frame);

protected:
    ~KRCDashSpacingStepper() override = default;
};

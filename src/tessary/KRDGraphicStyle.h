#pragma once

#include "KRSDerivingStyle.h"

/// The graphic style of a drawable: fill, stroke, line ends, shadow, reflection, opacity and
/// filters.
class KRDGraphicStyle : public KRSDerivingStyle {
    TV_OBJECT(KRDGraphicStyle)
protected:
    KRDGraphicStyle() = default;
    ~KRDGraphicStyle() override = default;
};

#pragma once

#include "KRDGraphicStyle.h"

/// The graphic style of connection lines.
class KRDConnectionLineStyle : public KRDGraphicStyle {
    TV_OBJECT(KRDConnectionLineStyle)
protected:
    KRDConnectionLineStyle() = default;
    ~KRDConnectionLineStyle() override = default;
};

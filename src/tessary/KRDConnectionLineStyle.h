#pragma once

#include "KRDGraphicStyle.h"

/// How far a connection line stays away from the drawables it connects, at each end.
extern const QString KRDHeadOffsetProperty; // "headOffset"
extern const QString KRDTailOffsetProperty; // "tailOffset"

/// The graphic style of connection lines.
class KRDConnectionLineStyle : public KRDGraphicStyle {
    TV_OBJECT(KRDConnectionLineStyle)
    friend class KRSStyle;

protected:
    KRDConnectionLineStyle() = default;
    ~KRDConnectionLineStyle() override = default;
};

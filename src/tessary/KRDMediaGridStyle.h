#pragma once

#include "KRDGraphicStyle.h"

/// The style of a media grid: its spacing, captions and the style of its entries.
class KRDMediaGridStyle : public KRDGraphicStyle {
    TV_OBJECT(KRDMediaGridStyle)
protected:
    KRDMediaGridStyle() = default;
    ~KRDMediaGridStyle() override = default;
};

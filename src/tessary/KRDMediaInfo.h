#pragma once

#include "KRDDrawableInfo.h"

/// An image or movie drawable.
class KRDMediaInfo : public KRDDrawableInfo {
    TV_OBJECT(KRDMediaInfo)
protected:
    KRDMediaInfo() = default;
    ~KRDMediaInfo() override = default;
};

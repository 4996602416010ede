#pragma once

#include "KRDDrawableInfo.h"

/// A grid of pictures and movies laid out in rows and columns.
class KRDMediaGridInfo : public KRDDrawableInfo {
    TV_OBJECT(KRDMediaGridInfo)
protected:
    KRDMediaGridInfo() = default;
    ~KRDMediaGridInfo() override = default;
};

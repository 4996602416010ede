#pragma once

#include "KRDDrawableInfo.h"

/// The line drawable of older documents, which readers before line shapes expect.
class KRDObsoleteLineInfo : public KRDDrawableInfo {
    TV_OBJECT(KRDObsoleteLineInfo)
protected:
    KRDObsoleteLineInfo() = default;
    ~KRDObsoleteLineInfo() override = default;
};

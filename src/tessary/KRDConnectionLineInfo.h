#pragma once

#include "KRDShapeInfo.h"

/// A line shape whose ends follow the drawables it connects.
class KRDConnectionLineInfo : public KRDShapeInfo {
    TV_OBJECT(KRDConnectionLineInfo)
protected:
    KRDConnectionLineInfo() = default;
    ~KRDConnectionLineInfo() override = default;
};

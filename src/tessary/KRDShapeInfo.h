#pragma once

#include "KRDDrawableInfo.h"

/// A shape drawable: an outline from a path source, drawn with its graphic style, with text inside.
class KRDShapeInfo : public KRDDrawableInfo {
    TV_OBJECT(KRDShapeInfo)
protected:
    KRDShapeInfo() = default;
    ~KRDShapeInfo() override = default;
};

#pragma once

#include "KRDPathSource.h"

/// An outline of one kind shaped by one control point: arrows and the like.
class KRDPointPathSource : public KRDPathSource {
    TV_OBJECT(KRDPointPathSource)
protected:
    KRDPointPathSource() = default;
    ~KRDPointPathSource() override = default;
};

#pragma once

#include "KRDPathSource.h"

/// A fixed bezier outline.
class KRDBezierPathSource : public KRDPathSource {
    TV_OBJECT(KRDBezierPathSource)
protected:
    KRDBezierPathSource() = default;
    ~KRDBezierPathSource() override = default;
};

#pragma once

#include "KRDPathSource.h"

/// A bezier outline the user edits point by point.
class KRDEditableBezierPathSource : public KRDPathSource {
    TV_OBJECT(KRDEditableBezierPathSource)
protected:
    KRDEditableBezierPathSource() = default;
    ~KRDEditableBezierPathSource() override = default;
};

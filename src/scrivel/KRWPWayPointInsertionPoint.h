#pragma once

#include "KRWPWayPoint.h"

/// The place of the insertion point of a selection without length.
class KRWPWayPointInsertionPoint : public KRWPWayPoint {
    TV_OBJECT(KRWPWayPointInsertionPoint)
public:
    static Ref<KRWPWayPointInsertionPoint> create(std::uint32_t charIndex);
    static Ref<KRWPWayPointInsertionPoint> create(std::uint32_t charIndex, xmlNodePtr element);

protected:
    using KRWPWayPoint::KRWPWayPoint;
    ~KRWPWayPointInsertionPoint() override = default;
};

#pragma once

#include "KRWPWayPoint.h"

/// Where a selected range begins.
class KRWPWayPointSelectionRangeStart : public KRWPWayPoint {
    TV_OBJECT(KRWPWayPointSelectionRangeStart)
public:
    static Ref<KRWPWayPointSelectionRangeStart> create(std::uint32_t charIndex);
    static Ref<KRWPWayPointSelectionRangeStart> create(std::uint32_t charIndex, xmlNodePtr element);

protected:
    using KRWPWayPoint::KRWPWayPoint;
    ~KRWPWayPointSelectionRangeStart() override = default;
};

#pragma once

#include "KRWPWayPoint.h"

/// Where a selected range ends.
class KRWPWayPointSelectionRangeEnd : public KRWPWayPoint {
    TV_OBJECT(KRWPWayPointSelectionRangeEnd)
public:
    static Ref<KRWPWayPointSelectionRangeEnd> create(std::uint32_t charIndex);
    static Ref<KRWPWayPointSelectionRangeEnd> create(std::uint32_t charIndex, xmlNodePtr element);

protected:
    using KRWPWayPoint::KRWPWayPoint;
    ~KRWPWayPointSelectionRangeEnd() override = default;
};

#pragma once

#include "Ref.h"

class Set;

/// What an object a host may animate answers about the effects that suit it: a set of filter
/// names ("krx:standard", "krx:movie" …). The drawable infos adopt it; the registry intersects the
/// sets of the selected objects (KRXAnimationRegistry::createFilter).
class KRXAnimationFilters {
public:
    virtual Ref<Set> krxFilters() const = 0;

protected:
    ~KRXAnimationFilters() = default;
};

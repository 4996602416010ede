#pragma once

#include "Object.h"

class Array;

/// An object placed in text that gathers other drawables (a group of shapes). A storage that
/// refuses element kinds looks into it before it takes it.
class KRWPDrawableGroup {
public:
    virtual ~KRWPDrawableGroup() = default;
    /// The members in order; none when the group has no member list at all.
    virtual Ref<Array> drawables() const = 0;
};

#pragma once

#include "Object.h"

class Array;

/// What an effect group asks of the view object that owns it (and keeps it alive).
class KRREffectGroupRenderableOwner {
public:
    /// The renderables against which a blended member is composited.
    virtual Ref<Array> siblingRenderablesInGroup() const = 0;
    /// The owner is a group of drawables: every change of a member renews the group's picture.
    virtual bool isGroup() const = 0;

protected:
    ~KRREffectGroupRenderableOwner() = default;
};

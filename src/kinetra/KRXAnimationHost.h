#pragma once

#include "Geometry.h"

class Dictionary;
class KRXSessionContext;

/// What a program that plays effects answers its effects: the stored settings, where the slide
/// or object is drawn, the GL session and the playback length. The host outlives its effects.
class KRXAnimationHost {
public:
    /// The effect's settings: "direction" and "animationType" as numbers; may be null.
    virtual Dictionary* attributes() const = 0;
    /// In slide coordinates.
    virtual Rect destinationRect() const = 0;
    virtual KRXSessionContext* sessionContext() const = 0;
    /// Seconds.
    virtual double duration() const = 0;

protected:
    ~KRXAnimationHost() = default;
};

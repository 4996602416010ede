#pragma once

#include "Geometry.h"
#include "Object.h"

class Array;
class KRXAnimationHost;
class KRXSessionContext;
class KRXTexturedDrawable;

/// One playback of an effect (a transition or a build). A host makes one per playback with the
/// effect class's `createWithHost` (KRXAnimationPluginClass), and for each frame, with its GL
/// context current, asks for the region the frame covers and lets the effect draw; destroying the
/// object ends the playback. Effects keep no GL objects of their own.
///
/// The percent runs from 0 at the start to 1 at the end; effects clamp it with min(1, p) and not
/// below 0. The images are KRXTexturedDrawable objects: for a transition index 0 is the outgoing
/// slide and 1 the incoming one, for a build index 0 is the object. Coordinates are the slide's,
/// the top of a rectangle its smaller y.
class KRXAnimationPlugin : public Object {
    TV_OBJECT(KRXAnimationPlugin)
public:
    virtual void renderFrame(float percent, Array* images) = 0;
    /// The area of the slide that the frame covers; the host redraws at least this.
    virtual Rect regionForFrame(float percent, Array* images) = 0;

    KRXAnimationHost* host() const noexcept { return mHost; }

protected:
    /// The host is not retained.
    explicit KRXAnimationPlugin(KRXAnimationHost* host) : mHost(host) {}
    ~KRXAnimationPlugin() override = default;

    /// The stored "direction" code, 0 when the host stores none.
    int storedDirection() const;
    /// The stored "animationType", 0 when the host stores none.
    int storedAnimationType() const;
    KRXSessionContext* session() const;
    Rect destinationRect() const;
    /// The drawable at the index, or null.
    static KRXTexturedDrawable* imageAt(Array* images, std::size_t index);
    static std::size_t imageCount(Array* images);

    KRXAnimationHost* mHost;
};

#pragma once

#include "Geometry.h"
#include "Object.h"

/// The program's camera service, shared by everything that shows or records the built-in camera.
/// So far it knows the camera's frame format: wide (1280 by 720) or not, and whether the format is
/// known at all. The capture library reports 160 by 120 until the real format is known, so that
/// size tells nothing.
class RZCamera : public Object {
    TV_OBJECT(RZCamera)
public:
    static RZCamera& sharedCamera();

    /// The frame format has been learned from the camera.
    bool didDetermineFormat() const noexcept { return mDidDetermineFormat; }
    /// The camera delivers 1280 by 720 frames.
    bool isWideFormat() const noexcept { return mIsWideFormat; }

    /// Takes the display size of the camera's frames as the capture connection reports it; once
    /// the format is determined, later reports change nothing.
    void noteFrameDisplaySize(Size size);

    /// A camera service of its own, for tests that must not disturb the shared one.
    static Ref<RZCamera> createForTesting();

protected:
    RZCamera() = default;
    ~RZCamera() override = default;

private:
    bool mIsWideFormat = false;
    bool mDidDetermineFormat = false;
};

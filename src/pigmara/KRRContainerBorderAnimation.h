#pragma once

#include "Geometry.h"
#include "Object.h"

/// One text-container border while the borders are animated: its rectangle (canvas space) and
/// how strongly it shows, from 0 (gone) to 1. The page overlay keeps a list of them for as long
/// as the animation runs. Immutable.
class KRRContainerBorderAnimation : public Object {
    TV_OBJECT(KRRContainerBorderAnimation)
public:
    static Ref<KRRContainerBorderAnimation> create(const Rect& borderRect, float intensity);

    Rect borderRect() const noexcept { return m_borderRect; }
    float intensity() const noexcept { return m_intensity; }

protected:
    KRRContainerBorderAnimation(const Rect& borderRect, float intensity)
        : m_borderRect(borderRect)
        , m_intensity(intensity)
    {
    }
    ~KRRContainerBorderAnimation() override = default;

private:
    Rect m_borderRect;
    float m_intensity;
};

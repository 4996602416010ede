#pragma once

#include "Color.h"
#include "Geometry.h"
#include "Object.h"

/// The toolkit's shadow: an offset in a y-up space, a blur radius and a colour (its alpha is the
/// shadow's). Made with black at alpha 1/3 and no offset or blur.
class Shadow : public Object {
    TV_OBJECT(Shadow)
public:
    static Ref<Shadow> make();

    Size shadowOffset() const noexcept { return m_offset; }
    void setShadowOffset(Size offset) noexcept { m_offset = offset; }
    float shadowBlurRadius() const noexcept { return m_blurRadius; }
    void setShadowBlurRadius(float radius) noexcept { m_blurRadius = radius; }
    const Ref<Color>& shadowColor() const noexcept { return m_color; }
    void setShadowColor(Ref<Color> color) { m_color = std::move(color); }

    /// Sets the shadow on the current graphics context (nothing without one).
    void set() const;

protected:
    Shadow();

private:
    Size m_offset;
    float m_blurRadius = 0;
    Ref<Color> m_color;

protected:
    ~Shadow() override = default;
};

#pragma once

#include "Geometry.h"
#include "Object.h"

/// The placement of a drawable: its content, drawn in its own natural coordinates of the natural
/// size, shown at the size, flipped, sheared, turned by the angle and placed at the position in its
/// parent's coordinates.
///
/// The sizes are never negative or NaN, no value is NaN, and while sizes are locked the natural
/// size equals the size; a setter asked to break that raises an invalid-argument exception
/// (locking sizes that differ raises an internal-inconsistency one) and changes nothing.
class KRDAffineGeometry : public Object {
    TV_OBJECT(KRDAffineGeometry)
public:
    /// Natural size and size 100 by 100, sizes locked, the aspect ratio free, at (0, 0), angle 0,
    /// no flips and no shear.
    static Ref<KRDAffineGeometry> create();
    /// Null, with a log entry, when sizes locked is asked with sizes that differ. The angle is
    /// kept as given.
    static Ref<KRDAffineGeometry> create(Size naturalSize, Size size, bool sizesLocked, bool aspectRatioLocked, Point position,
        float angleInDegrees, bool horizontalFlip, bool verticalFlip, float shearXAngle = 0, float shearYAngle = 0);

    /// A new geometry of the same values.
    Ref<Object> copy() const override;

    Size naturalSize() const noexcept { return m_naturalSize; }
    Size size() const noexcept { return m_size; }
    bool sizesLocked() const noexcept { return m_sizesLocked; }
    bool aspectRatioLocked() const noexcept { return m_aspectRatioLocked; }
    Point position() const noexcept { return m_position; }
    float angleInDegrees() const noexcept { return m_angle; }
    bool horizontalFlip() const noexcept { return m_horizontalFlip; }
    bool verticalFlip() const noexcept { return m_verticalFlip; }
    float shearXAngle() const noexcept { return m_shearXAngle; }
    float shearYAngle() const noexcept { return m_shearYAngle; }

    /// With sizes locked, the same as `setSize`.
    void setNaturalSize(Size size);
    /// With the aspect ratio locked the size is first fitted to the current size's ratio; with
    /// sizes locked the natural size follows.
    void setSize(Size size);
    void setPosition(Point position);
    void setSizesLocked(bool locked);
    void setAspectRatioLocked(bool locked) noexcept { m_aspectRatioLocked = locked; }

protected:
    KRDAffineGeometry() = default;
    ~KRDAffineGeometry() override;

private:
    void p_setNaturalSize(Size size);
    void p_setSize(Size size);
    void p_setPosition(Point position);
    void p_setAngle(float angle);
    void p_setShearXAngle(float angle);
    void p_setShearYAngle(float angle);

    Size m_naturalSize;
    Size m_size;
    bool m_sizesLocked = false;
    bool m_aspectRatioLocked = false;
    Point m_position;
    float m_angle = 0;
    bool m_horizontalFlip = false;
    bool m_verticalFlip = false;
    float m_shearXAngle = 0;
    float m_shearYAngle = 0;
};

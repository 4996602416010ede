#pragma once

#include "KRAXMLCoding.h"
#include "KRRCOWAffineTransform.h"

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"
#include "Set.h"

#include <QString>

// The drawable property keys of the placement; inspectors, the format bar, the infos and the
// archive use the same words.
extern const QString KRDWidthProperty;
extern const QString KRDHeightProperty;
extern const QString KRDPositionXProperty;
extern const QString KRDPositionYProperty;
extern const QString KRDAngleProperty;
extern const QString KRDHorizontalFlipProperty;
extern const QString KRDVerticalFlipProperty;
extern const QString KRDAspectRatioLockedProperty;
extern const QString KRDShearXAngleProperty;
extern const QString KRDShearYAngleProperty;

/// Archiver metadata: a true number makes every geometry write its sizes unlocked. Nothing in the
/// drawables sets it; writers of documents for readers that cannot take locked sizes do.
extern const QString kKRDAffineGeometryForceSizesUnlockedKey;

/// The placement of a drawable: its content, drawn in its own natural coordinates of the natural
/// size, shown at the size, flipped, sheared, turned by the angle and placed at the position in its
/// parent's coordinates. The position is the origin of the bounding box of the placed content.
///
/// The sizes are never negative or NaN, no value is NaN, and while sizes are locked the natural
/// size equals the size; a setter asked to break that raises an invalid-argument exception
/// (locking sizes that differ raises an internal-inconsistency one) and changes nothing.
///
/// The transform is built on demand and cached; every change to a value it depends on drops it.
/// The cached transform is handed out as it is: a holder that changes it gets it for itself, and
/// the geometry keeps a fresh copy of the old value.
class KRDAffineGeometry : public Object, public KRAXMLCoding, public KRRCOWAffineTransformDelegate {
    TV_OBJECT(KRDAffineGeometry)
public:
    /// Natural size and size 100 by 100, sizes locked, the aspect ratio free, at (0, 0), angle 0,
    /// no flips and no shear.
    static Ref<KRDAffineGeometry> create();
    /// Null, with a log entry, when sizes locked is asked with sizes that differ. The angle is
    /// kept as given.
    static Ref<KRDAffineGeometry> create(Size naturalSize, Size size, bool sizesLocked, bool aspectRatioLocked, Point position,
        float angleInDegrees, bool horizontalFlip, bool verticalFlip, float shearXAngle = 0, float shearYAngle = 0);

    /// The ten property keys, one set made once.
    static Ref<Set> properties();

    /// A new geometry of the same values.
    Ref<Object> copy() const override;
    /// Takes every value of the other geometry.
    void setGeometry(const KRDAffineGeometry& other);

    Size naturalSize() const noexcept { return m_naturalSize; }
    Size size() const noexcept { return m_size; }
    bool sizesLocked() const noexcept { return m_sizesLocked; }
    bool aspectRatioLocked() const noexcept { return m_aspectRatioLocked; }
    Point position() const noexcept { return m_position; }
    float angleInDegrees() const noexcept { return m_angle; }
    float angleInRadians() const noexcept;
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
    /// Normalised to 0 up to 360.
    void setAngleInDegrees(float degrees);
    void setAngleInRadians(float radians);
    void setHorizontalFlip(bool flip);
    void setVerticalFlip(bool flip);
    void setShearXAngle(float degrees);
    void setShearYAngle(float degrees);
    /// The flags do not enter the transform, so the cache stays.
    void setSizesLocked(bool locked);
    void setAspectRatioLocked(bool locked) noexcept { m_aspectRatioLocked = locked; }

    /// Moves the geometry so that the natural point lands on the target, rounded to whole
    /// coordinates when asked.
    void translateNaturalPointToPoint(Point naturalPoint, Point target, bool makePositionIntegral = false);
    /// Turns about the centre of the placed content, which stays where it was.
    void setAngleAboutCenterInDegrees(float degrees);
    /// Scales size and position; a component that was whole (within 0.01) stays whole.
    void scaleXByYBy(double sx, double sy);
    /// Scales size and position by one factor and then moves the position by the offset, with the
    /// same rounding.
    void scaleByWithOffset(double scale, Point offset);
    /// Applies the transform after the current one, with the given rotation added and the given
    /// flips; size, shears and position follow from the result.
    void transformByRotateBy(const AffineTransform& transform, float degrees, bool horizontalFlip, bool verticalFlip);
    void transformByWithAngleAndFlipFixed(const AffineTransform& transform);
    /// The receiver, relative to the container geometry, becomes absolute.
    void appendGeometry(const KRDAffineGeometry* container);
    /// A new geometry that, appended to the container, gives the receiver.
    Ref<KRDAffineGeometry> geometryRelativeToGeometry(const KRDAffineGeometry* container) const;

    /// The cached transform, built on demand. A holder that changes it changes only its own copy.
    KRRCOWAffineTransform* transform() const;
    Rect naturalBounds() const noexcept;
    Rect bounds() const;
    Point center() const;
    Point naturalCenter() const noexcept;
    /// Size over natural size per axis; the identity when a natural dimension is 0 (reported).
    AffineTransform scaleTransform() const;
    /// Whether the two placed quadrilaterals share any area.
    bool intersectsGeometry(const KRDAffineGeometry* other) const;
    /// Whether size, angle, flips and shears are equal; the natural size, locks and position are
    /// not compared.
    bool differOnlyByTranslation(const KRDAffineGeometry* other) const noexcept;
    /// The property keys whose values differ, or null when none do; all ten against null.
    Ref<Set> compareProperties(const KRDAffineGeometry* other) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;

    void affineTransformWillBeModified(KRRCOWAffineTransform* transform) override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDAffineGeometry() = default;
    ~KRDAffineGeometry() override;

private:
    void p_dropTransform() const;
    AffineTransform p_buildTransform() const;
    /// The bounding box origin of the natural rectangle under the transform.
    Point p_positionUnder(const AffineTransform& transform) const noexcept;
    void p_decomposeWithSizeAndFlipsFixed(const AffineTransform& transform);
    void p_decomposeWithAngleAndFlipsFixed(const AffineTransform& transform);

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
    mutable Ref<KRRCOWAffineTransform> m_transform;
};

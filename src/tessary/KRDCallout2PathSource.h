#pragma once

#include "KRDPathSource.h"

/// The newer callout: a rounded-rectangle or elliptical body with a wedge-shaped tail whose tip
/// is a free point. Corner radius, tail position and tail size are stored unscaled; the getters
/// apply the temporary scale that shapes resized in text use, the value setters remove it.
class KRDCallout2PathSource : public KRDPathSource {
    TV_OBJECT(KRDCallout2PathSource)
public:
    /// Corner radius 10, tail at (−50, 50), tail size 10, 100 × 100.
    static Ref<KRDCallout2PathSource> make();
    static Ref<KRDCallout2PathSource> calloutWithCornerRadius(float cornerRadius, Point tailPosition, float tailSize,
                                                              Size naturalSize, bool tailAtCenter = false);
    /// An elliptical body whose tail aims at its centre.
    static Ref<KRDCallout2PathSource> quoteBubbleWithTailPosition(Point tailPosition, float tailSize, Size naturalSize);

    float cornerRadius() const noexcept { return m_cornerRadius * m_temporaryScale; }
    Point tailPosition() const noexcept { return Point::make(m_tailPosition.x * m_temporaryScale, m_tailPosition.y * m_temporaryScale); }
    float tailSize() const noexcept { return m_tailSize * m_temporaryScale; }
    bool isTailAtCenter() const noexcept { return m_tailAtCenter; }
    /// Whether the body stays an ellipse when resized.
    bool isOval() const noexcept { return m_isOval; }
    float storedCornerRadius() const noexcept { return m_cornerRadius; }
    // The knob setters, each taking a boxed value with the temporary scale applied.
    void setCornerRadiusValue(const Object* value);
    void setTailPositionValue(const Object* value);
    /// Clamped to the larger natural side either way.
    void setTailSizeValue(const Object* value);
    /// The tail-size knob: the tail's base point nearer the top left.
    Point tailSizeKnobPosition() const;
    /// Sets the tail size from the knob's direction seen from the tip (a boxed point): the
    /// wedge's half-width where it meets the body; never below 1 in magnitude.
    void setTailSizeKnobPosition(const Object* value);
    void setTemporaryScale(float scale) override { m_temporaryScale = scale; }
    /// The point inside the body at which the tail aims.
    Point tailCenter() const;

    Ref<BezierPath> path() const override;
    Size naturalSize() const override { return m_naturalSize; }
    void setNaturalSize(Size size) override;
    bool isRectangular() const override { return false; }
    Ref<Object> valueForSetSelector(Selector selector) const override;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return classNameHash(); }
    QString description() const override;
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Null when size, corner radius, tail position, tail size or the centre flag is missing.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDCallout2PathSource() = default;
    ~KRDCallout2PathSource() override = default;

private:
    void p_setCornerRadius(float radius);
    void p_setNaturalSize(Size size);
    Ref<BezierPath> p_basePath() const;
    /// The tail's two base points on the body (each one unit inside it), the point on the body's
    /// edge it aims at and its half-width there.
    struct TailGeometry {
        Point base1, base2, centre;
        float width = 0;
    };
    TailGeometry p_tailGeometry(const BezierPath& body) const;

    float m_cornerRadius = 10;
    bool m_isOval = false;
    float m_tailSize = 10;
    Point m_tailPosition = Point::make(-50, 50);
    Size m_naturalSize = Size::make(100, 100);
    float m_temporaryScale = 1;
    bool m_tailAtCenter = false;
};

#pragma once

#include "KRRGradient.h"

#include "AffineTransform.h"

#include <optional>

/// A gradient whose colour line is placed by a start and an end point given in a frame of its
/// own, the base natural size. Painting a shape stretches that frame to the shape's gradient
/// natural size, so the gradient follows the shape as it is resized. A linear gradient runs from
/// the start to the end and stops there (nothing beyond either end); a radial one is centred at
/// the start and reaches the end with its outer circle.
///
/// Gradients read from older documents stored a transform instead of the base size; the drawable
/// model turns it into one with `upgradeIfNecessaryWithBaseNaturalSize` once it knows the shape.
class KRRTransformGradient : public KRRGradient {
    TV_OBJECT(KRRTransformGradient)
public:
    static Ref<KRRTransformGradient> make();
    static Ref<KRRTransformGradient> linearGradientWithStartColor(const Color* start, const Color* end)
    {
        return withStartColor<KRRTransformGradient>(start, end, KRRGradientTypeLinear);
    }
    static Ref<KRRTransformGradient> radialGradientWithStartColor(const Color* start, const Color* end)
    {
        return withStartColor<KRRTransformGradient>(start, end, KRRGradientTypeRadial);
    }
    static Ref<KRRTransformGradient> linearGradientWithColors(const std::vector<Ref<KRRGradientStop>>& stops)
    {
        return withColors<KRRTransformGradient>(stops, KRRGradientTypeLinear);
    }
    static Ref<KRRTransformGradient> radialGradientWithColors(const std::vector<Ref<KRRGradientStop>>& stops)
    {
        return withColors<KRRTransformGradient>(stops, KRRGradientTypeRadial);
    }

    /// The gradient's initialisers, then start (50, 50), end (100, 50) in a 100 × 100 frame.
    void initWithStartColor(const Color* start, const Color* end, int type) override;
    void initWithColors(const std::vector<Ref<KRRGradientStop>>& stops, int type) override;

    Point startPoint() const noexcept { return m_start; }
    Point endPoint() const noexcept { return m_end; }
    Size baseNaturalSize() const noexcept { return m_baseNaturalSize; }
    void setStartPoint(Point point) noexcept { m_start = point; }
    void setEndPoint(Point point) noexcept { m_end = point; }
    /// A width or height at or below 0 becomes 1.
    void setBaseNaturalSize(Size size) noexcept;
    Point startPointInShapeWithNaturalSize(Size size) const noexcept { return p_scalePointToShape(m_start, size); }
    Point endPointInShapeWithNaturalSize(Size size) const noexcept { return p_scalePointToShape(m_end, size); }
    void setStartPointInShapeWithNaturalSize(Point point, Size size) noexcept { m_start = p_scalePointFromShape(point, size); }
    void setEndPointInShapeWithNaturalSize(Point point, Size size) noexcept { m_end = p_scalePointFromShape(point, size); }
    /// This class, with the stops given and this gradient's type and placement (opacity 1).
    Ref<KRRTransformGradient> cloneWithColors(const std::vector<Ref<KRRGradientStop>>& stops) const;

    /// The transform an older document stored, until the upgrade.
    const std::optional<AffineTransform>& transformBeforeUpgrade() const noexcept { return m_transformBeforeUpgrade; }
    void setTransformBeforeUpgrade(const std::optional<AffineTransform>& transform) { m_transformBeforeUpgrade = transform; }
    /// The size mapped through the inverse of the stored transform becomes the base size.
    void upgradeIfNecessaryWithBaseNaturalSize(Size size);

    void paintShape(KRRShape& shape) override;
    /// The stored placement stretched to the rectangle, always with the platform shading.
    void paintRect(const Rect& rect) override;
    /// A sample for a colour well: from the centre to the middle of the right edge, whatever the
    /// stored placement.
    void paintRectForColorWell(const Rect& rect);

    bool isAdvancedGradientIgnoringFlag() const override { return true; }
    bool isEqual(const Object* other) const override;
    /// Class, gradient equality and base size, not the points.
    bool isEqualIgnoringTransform(const KRRGradient* other) const override;
    std::size_t hash() const override;
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRRTransformGradient() = default;
    ~KRRTransformGradient() override = default;

    Ref<KRRGradient> makeBlank() const override;
    void copyFieldsInto(KRRGradient& copy) const override;

private:
    Point p_scalePointToShape(Point point, Size size) const noexcept;
    Point p_scalePointFromShape(Point point, Size size) const noexcept;
    void p_setDefaultValues();
    /// Maps the shading's 100-unit frame onto the line from start to end in the frame of the base
    /// size stretched to the gradient natural size, and draws it.
    void p_drawVarnisShadingInContext(GraphicsContext& context, Size gradientNaturalSize, Size baseNaturalSize,
                                      Point start, Point end);
    /// The linear picture along the line from start to end, in the same frame, cut at both ends.
    void p_drawLinearShadingRepInContext(GraphicsContext& context, Size gradientNaturalSize);
    /// The radial picture as a disc about the start reaching the end, the last colour beyond it.
    void p_drawRadialShadingRepInContext(GraphicsContext& context, Size gradientNaturalSize);
    bool isEqualAsGradientWithBaseSize(const Object* other) const;

    Point m_start{50, 50};
    Point m_end{100, 50};
    Size m_baseNaturalSize{100, 100};
    std::optional<AffineTransform> m_transformBeforeUpgrade;
};

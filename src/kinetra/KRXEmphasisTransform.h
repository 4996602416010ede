#pragma once

#include "AffineTransform.h"
#include "Color.h"
#include "Object.h"

/// A change that a textured drawable applies before it draws: a 4 × 4 matrix built from
/// rotations, scalings and translations (each multiplied on the right, as the GL matrix calls
/// do), the same changes without their z parts as a 2-D transform, and an emphasis colour and
/// opacity multiplier that tint the drawable.
class KRXEmphasisTransform : public Object {
    TV_OBJECT(KRXEmphasisTransform)
public:
    static Ref<KRXEmphasisTransform> transform();

    /// About the axis (x, y, z), which is used as given, not normalised.
    void rotateByDegrees(float degrees, float x, float y, float z);
    void scaleBy(float factor) { scaleXBy(factor, factor, factor); }
    void scaleXBy(float sx, float sy, float sz);
    void translateXBy(float tx, float ty, float tz);

    /// Multiplies the current GL matrix of the current context by the matrix.
    void applyTransformToCurrentMatrix() const;
    const double* matrix() const noexcept { return m_matrix; }

    const AffineTransform& simpleTransform() const noexcept { return m_simpleTransform; }
    void overrideSimpleTransform(const AffineTransform& transform) noexcept { m_simpleTransform = transform; }

    /// 4 when rotated, else 2 when scaled, else 0; plus the modifier. Sorting by it draws plain
    /// drawables before scaled ones and those before rotated ones.
    int orderHint() const noexcept;
    void modifyOrderHint(int modifier) noexcept { m_orderHintModifier = modifier; }
    /// −1, 0 or 1 by order hint.
    int transformCompare(const KRXEmphasisTransform& other) const noexcept;

    /// Stored converted to device RGB (as given when it does not convert).
    void setEmphasisColor(Ref<Color> color);
    Color* emphasisColor() const noexcept { return m_color.get(); }
    void setEmphasisOpacityMultiplier(float multiplier);
    float emphasisOpacityMultiplier() const noexcept { return m_opacity; }
    void setZOrder(int zOrder) noexcept { m_zOrder = zOrder; }
    int zOrder() const noexcept { return m_zOrder; }
    void setIsVisible(bool visible) noexcept { m_isVisible = visible; }
    /// Visible only when set so, with an opacity multiplier and a colour alpha above 0 and no
    /// scale factor 0.
    bool isVisible() const;
    bool isRotated() const noexcept { return m_rotated; }
    bool isScaled() const noexcept { return m_scaled; }
    bool isTranslated() const noexcept { return m_translated; }
    bool isColored() const noexcept { return m_colored; }
    const double* scales() const noexcept { return m_scales; }

    /// The matrix row by row: "\n  a b c d" four times, six decimals each.
    static QString matrixDescription(const double matrix[16]);
    QString description() const override;

private:
    KRXEmphasisTransform();
    void multiply(const double other[16]);

    double m_matrix[16];
    Ref<Color> m_color;
    float m_opacity = 1.0f;
    bool m_isVisible = true;
    double m_scales[3] = {1, 1, 1};
    bool m_scaled = false;
    bool m_rotated = false;
    bool m_translated = false;
    bool m_colored = false;
    int m_zOrder = 0;
    int m_orderHintModifier = 0;
    AffineTransform m_simpleTransform;

protected:
    ~KRXEmphasisTransform() override = default;
};

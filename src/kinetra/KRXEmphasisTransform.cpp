#include "KRXEmphasisTransform.h"

#include "KRXGL.h"
#include "KRXGeometry.h"

#include "Format.h"

#include <cmath>

TV_DEFINE_CLASS(KRXEmphasisTransform, Object)

KRXEmphasisTransform::KRXEmphasisTransform() : m_color(Color::deviceRGB(1, 1, 1, 1))
{
    krx_setIdentity(m_matrix);
}

Ref<KRXEmphasisTransform> KRXEmphasisTransform::transform()
{
    return Ref<KRXEmphasisTransform>::adopt(new KRXEmphasisTransform());
}

void KRXEmphasisTransform::multiply(const double other[16])
{
    krx_multiplyMatrices(m_matrix, other);
}

void KRXEmphasisTransform::rotateByDegrees(float degrees, float x, float y, float z)
{
    const float radians = float(double(degrees) * M_PI / 180.0);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double t = 1.0 - c;
    const double rotation[16] = {
        x * x * t + c,     x * y * t + z * s, x * z * t - y * s, 0,
        x * y * t - z * s, y * y * t + c,     y * z * t + x * s, 0,
        x * z * t + y * s, y * z * t - x * s, z * z * t + c,     0,
        0,                 0,                 0,                 1,
    };
    multiply(rotation);
    m_rotated = true;
    m_simpleTransform = concat(AffineTransform::rotationDegrees(degrees), m_simpleTransform);
}

void KRXEmphasisTransform::scaleXBy(float sx, float sy, float sz)
{
    const double scale[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1};
    multiply(scale);
    m_scaled = true;
    m_simpleTransform = concat(AffineTransform::scale(sx, sy), m_simpleTransform);
    m_scales[0] *= sx;
    m_scales[1] *= sy;
    m_scales[2] *= sz;
}

void KRXEmphasisTransform::translateXBy(float tx, float ty, float tz)
{
    const double translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1};
    multiply(translation);
    m_translated = true;
    m_simpleTransform = concat(AffineTransform::translation(tx, ty), m_simpleTransform);
}

void KRXEmphasisTransform::applyTransformToCurrentMatrix() const
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glMultMatrixd(m_matrix);
}

int KRXEmphasisTransform::orderHint() const noexcept
{
    const int base = m_rotated ? 4 : (m_scaled ? 2 : 0);
    return base + m_orderHintModifier;
}

int KRXEmphasisTransform::transformCompare(const KRXEmphasisTransform& other) const noexcept
{
    const int mine = orderHint();
    const int theirs = other.orderHint();
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

void KRXEmphasisTransform::setEmphasisColor(Ref<Color> color)
{
    if (!color)
        return;
    Ref<Color> device = color->usingColorSpace(Color::Space::DeviceRGB);
    m_color = device ? device : color;
    m_colored = true;
}

void KRXEmphasisTransform::setEmphasisOpacityMultiplier(float multiplier)
{
    m_opacity = multiplier;
    m_colored = true;
}

bool KRXEmphasisTransform::isVisible() const
{
    return m_isVisible && m_opacity > 0 && m_color->alphaComponent() > 0 && m_scales[0] != 0 && m_scales[1] != 0
        && m_scales[2] != 0;
}

QString KRXEmphasisTransform::matrixDescription(const double m[16])
{
    // Row by row of the column-major matrix.
    return formatted("\n  %f %f %f %f\n  %f %f %f %f\n  %f %f %f %f\n  %f %f %f %f", m[0], m[4], m[8], m[12], m[1],
                     m[5], m[9], m[13], m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]);
}

QString KRXEmphasisTransform::description() const
{
    const QString flags = formatted("scaled: %i  rotated: %i  translated: %i  colored: %i", int(m_scaled),
                                    int(m_rotated), int(m_translated), int(m_colored));
    const QString order = formatted("mZOrder: %i  mOrderHintModifier: %i  ", m_zOrder, m_orderHintModifier);
    const QString color = m_colored ? formatted("color: %@", m_color) : QString();
    return formatted("KRXEmphasisTransform: 0x%x\n Flags: %@\n %@%@%@", unsigned(quintptr(this)), flags, order, color,
                     matrixDescription(m_matrix));
}

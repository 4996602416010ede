#include "KRDAffineGeometry.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRACommon.h"
#include "KRRAffineTransformAdditions.h"
#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRUtility.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "BezierPath.h"
#include "Exception.h"
#include "Format.h"
#include "MutableSet.h"
#include "Number.h"
#include "String.h"
#include "Value.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <numbers>

TV_DEFINE_CLASS(KRDAffineGeometry, Object)

const QString KRDWidthProperty = QStringLiteral("width");
const QString KRDHeightProperty = QStringLiteral("height");
const QString KRDPositionXProperty = QStringLiteral("positionX");
const QString KRDPositionYProperty = QStringLiteral("positionY");
const QString KRDAngleProperty = QStringLiteral("angle");
const QString KRDHorizontalFlipProperty = QStringLiteral("horizontalFlip");
const QString KRDVerticalFlipProperty = QStringLiteral("verticalFlip");
const QString KRDAspectRatioLockedProperty = QStringLiteral("aspectRatioLocked");
const QString KRDShearXAngleProperty = QStringLiteral("shearXAngle");
const QString KRDShearYAngleProperty = QStringLiteral("shearYAngle");
const QString kKRDAffineGeometryForceSizesUnlockedKey = QStringLiteral("KRDAffineGeometryForceSizesUnlocked");

namespace {

constexpr KRAVersion kKRDAffineGeometryFirstVersion = 62005042600ULL;
constexpr double kKRDAffineGeometryPi = std::numbers::pi;

[[maybe_unused]] const bool gKRDAffineGeometryFactorySet = [] {
    KRDAffineGeometry::staticClass().setFactory([] { return Ref<Object>(KRDAffineGeometry::create()); });
    return true;
}();

/// A component that was whole within 0.01 before scaling is rounded after it, so that scaling
/// whole-point layouts does not leave hairline fractions behind.
float krdAffineGeometryScaled(float before, double factor, double offset = 0)
{
    const float after = float(double(before) * factor + offset);
    const float fraction = KRRFractionalPart(before);
    if (fraction < 0.01f || fraction > 0.99f)
        return KRRRound(after);
    return after;
}

double krdAffineGeometryRemainder(double value)
{
    return std::fabs(std::remainder(value, 2 * kKRDAffineGeometryPi));
}

double krdAffineGeometryDegrees(double radians)
{
    return radians * 180.0 / kKRDAffineGeometryPi;
}

double krdAffineGeometryClampedAcos(double k)
{
    k = std::clamp(k, 0.0, 1.0);
    const double alpha = std::acos(k);
    return alpha < 0.0001 ? 0 : alpha;
}

} // namespace

KRDAffineGeometry::~KRDAffineGeometry()
{
    // A holder may outlive the geometry with the cached transform; it must not call back here.
    if (m_transform)
        m_transform->setDelegate(nullptr);
}

Ref<KRDAffineGeometry> KRDAffineGeometry::create()
{
    return create(Size::make(100, 100), Size::make(100, 100), true, false, Point::make(0, 0), 0, false, false);
}

Ref<KRDAffineGeometry> KRDAffineGeometry::create(Size naturalSize, Size size, bool sizesLocked, bool aspectRatioLocked,
    Point position, float angleInDegrees, bool horizontalFlip, bool verticalFlip, float shearXAngle, float shearYAngle)
{
    if (sizesLocked && !(naturalSize == size)) {
        KRULog(10, "Attempt to initialize an KRDAffineGeometry object with sizes locked and unequal size and naturalSize values.");
        return nullptr;
    }
    Ref<KRDAffineGeometry> geometry = Ref<KRDAffineGeometry>::adopt(new KRDAffineGeometry);
    geometry->p_setNaturalSize(naturalSize);
    geometry->p_setSize(size);
    geometry->m_sizesLocked = sizesLocked;
    geometry->m_aspectRatioLocked = aspectRatioLocked;
    geometry->p_setAngle(angleInDegrees);
    geometry->p_setPosition(position);
    geometry->m_horizontalFlip = horizontalFlip;
    geometry->m_verticalFlip = verticalFlip;
    geometry->p_setShearXAngle(shearXAngle);
    geometry->p_setShearYAngle(shearYAngle);
    return geometry;
}

Ref<Set> KRDAffineGeometry::properties()
{
    static Set* const keys = Set::make({str(KRDWidthProperty), str(KRDHeightProperty), str(KRDPositionXProperty),
        str(KRDPositionYProperty), str(KRDAngleProperty), str(KRDHorizontalFlipProperty), str(KRDVerticalFlipProperty),
        str(KRDAspectRatioLockedProperty), str(KRDShearXAngleProperty), str(KRDShearYAngleProperty)}).leak();
    return Ref<Set>::retain(keys);
}

Ref<Object> KRDAffineGeometry::copy() const
{
    return create(m_naturalSize, m_size, m_sizesLocked, m_aspectRatioLocked, m_position, m_angle, m_horizontalFlip,
        m_verticalFlip, m_shearXAngle, m_shearYAngle);
}

void KRDAffineGeometry::setGeometry(const KRDAffineGeometry& other)
{
    if (&other == this)
        return;
    p_dropTransform();
    // Through the fields, not the setters: the other geometry already holds together, and the
    // setters' locks would bend its values.
    m_naturalSize = other.m_naturalSize;
    m_size = other.m_size;
    m_sizesLocked = other.m_sizesLocked;
    m_aspectRatioLocked = other.m_aspectRatioLocked;
    m_angle = other.m_angle;
    m_position = other.m_position;
    m_horizontalFlip = other.m_horizontalFlip;
    m_verticalFlip = other.m_verticalFlip;
    m_shearXAngle = other.m_shearXAngle;
    m_shearYAngle = other.m_shearYAngle;
}

float KRDAffineGeometry::angleInRadians() const noexcept
{
    return float(double(m_angle) * kKRDAffineGeometryPi / 180.0);
}

void KRDAffineGeometry::setNaturalSize(Size size)
{
    if (m_sizesLocked) {
        setSize(size);
        return;
    }
    p_setNaturalSize(size);
    p_dropTransform();
}

void KRDAffineGeometry::setSize(Size size)
{
    if (m_aspectRatioLocked)
        size = KRRSizeWithAspectRatio(size, m_size);
    // Both checked before either changes, so a refused size leaves the natural size alone.
    const Size previousNatural = m_naturalSize;
    if (m_sizesLocked)
        p_setNaturalSize(size);
    try {
        p_setSize(size);
    } catch (...) {
        m_naturalSize = previousNatural;
        throw;
    }
    p_dropTransform();
}

void KRDAffineGeometry::setPosition(Point position)
{
    p_setPosition(position);
    p_dropTransform();
}

void KRDAffineGeometry::setAngleInDegrees(float degrees)
{
    // A NaN goes to the setter as it is, which refuses it.
    p_setAngle(std::isnan(degrees) ? degrees : KRRNormalizeAngleInDegrees(degrees));
    p_dropTransform();
}

void KRDAffineGeometry::setAngleInRadians(float radians)
{
    setAngleInDegrees(float(double(radians) * 180.0 / kKRDAffineGeometryPi));
}

void KRDAffineGeometry::setHorizontalFlip(bool flip)
{
    m_horizontalFlip = flip;
    p_dropTransform();
}

void KRDAffineGeometry::setVerticalFlip(bool flip)
{
    m_verticalFlip = flip;
    p_dropTransform();
}

void KRDAffineGeometry::setShearXAngle(float degrees)
{
    p_setShearXAngle(degrees);
    p_dropTransform();
}

void KRDAffineGeometry::setShearYAngle(float degrees)
{
    p_setShearYAngle(degrees);
    p_dropTransform();
}

void KRDAffineGeometry::setSizesLocked(bool locked)
{
    if (locked && !(m_naturalSize == m_size))
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("Attempt to lock sizes on an KRDAffineGeometry object whose naturalSize and size are not equal."));
    m_sizesLocked = locked;
}

void KRDAffineGeometry::translateNaturalPointToPoint(Point naturalPoint, Point target, bool makePositionIntegral)
{
    const Point placed = transform()->transformPoint(naturalPoint);
    Point position = KRRSubtractPoints(m_position, KRRSubtractPoints(placed, target));
    if (makePositionIntegral)
        position = KRRIntegralPoint(position);
    setPosition(position);
}

void KRDAffineGeometry::setAngleAboutCenterInDegrees(float degrees)
{
    const Point naturalMiddle = Point::make(m_naturalSize.width / 2, m_naturalSize.height / 2);
    const Point placedMiddle = transform()->transformPoint(naturalMiddle);
    setAngleInDegrees(degrees);
    translateNaturalPointToPoint(naturalMiddle, placedMiddle);
}

void KRDAffineGeometry::scaleXByYBy(double sx, double sy)
{
    const Size size = Size::make(krdAffineGeometryScaled(m_size.width, sx), krdAffineGeometryScaled(m_size.height, sy));
    const Point position
        = Point::make(krdAffineGeometryScaled(m_position.x, sx), krdAffineGeometryScaled(m_position.y, sy));
    setSize(size);
    setPosition(position);
}

void KRDAffineGeometry::scaleByWithOffset(double scale, Point offset)
{
    const Size size
        = Size::make(krdAffineGeometryScaled(m_size.width, scale), krdAffineGeometryScaled(m_size.height, scale));
    const Point position = Point::make(krdAffineGeometryScaled(m_position.x, scale, offset.x),
        krdAffineGeometryScaled(m_position.y, scale, offset.y));
    setSize(size);
    setPosition(position);
}

void KRDAffineGeometry::transformByRotateBy(
    const AffineTransform& transform, float degrees, bool horizontalFlip, bool verticalFlip)
{
    const AffineTransform combined = concat(this->transform()->transformStruct(), transform);
    p_setAngle(KRRNormalizeAngleInDegrees(m_angle + degrees));
    m_horizontalFlip = horizontalFlip;
    m_verticalFlip = verticalFlip;
    p_decomposeWithAngleAndFlipsFixed(combined);
}

void KRDAffineGeometry::transformByWithAngleAndFlipFixed(const AffineTransform& transform)
{
    transformByRotateBy(transform, 0, m_horizontalFlip, m_verticalFlip);
}

void KRDAffineGeometry::appendGeometry(const KRDAffineGeometry* container)
{
    if (!container) {
        KRULog(10, "Cannot append nil geometry.");
        return;
    }
    const AffineTransform combined = concat(transform()->transformStruct(), container->transform()->transformStruct());
    float sign = 1;
    if (container->m_horizontalFlip) {
        m_horizontalFlip = !m_horizontalFlip;
        sign = -sign;
    }
    if (container->m_verticalFlip) {
        m_verticalFlip = !m_verticalFlip;
        sign = -sign;
    }
    if (!container->m_sizesLocked || container->m_shearXAngle != 0 || container->m_shearYAngle != 0) {
        p_decomposeWithSizeAndFlipsFixed(combined);
        return;
    }
    p_setAngle(KRRNormalizeAngleInDegrees(sign * m_angle + container->m_angle));
    p_setShearXAngle(sign * m_shearXAngle);
    p_setShearYAngle(sign * m_shearYAngle);
    p_setPosition(p_positionUnder(combined));
    p_dropTransform();
}

Ref<KRDAffineGeometry> KRDAffineGeometry::geometryRelativeToGeometry(const KRDAffineGeometry* container) const
{
    Ref<KRDAffineGeometry> relative = objectCast<KRDAffineGeometry>(copy());
    if (!container) {
        KRULog(10, "Cannot get geometry relative to nil geometry nil geometry.");
        return relative;
    }
    const std::optional<AffineTransform> inverse = invert(container->transform()->transformStruct());
    const AffineTransform combined
        = concat(transform()->transformStruct(), inverse.value_or(AffineTransform::identity()));
    float sign = 1;
    if (container->m_horizontalFlip) {
        relative->m_horizontalFlip = !m_horizontalFlip;
        sign = -sign;
    }
    if (container->m_verticalFlip) {
        relative->m_verticalFlip = !m_verticalFlip;
        sign = -sign;
    }
    if (!container->m_sizesLocked || container->m_shearXAngle != 0 || container->m_shearYAngle != 0) {
        relative->p_decomposeWithSizeAndFlipsFixed(combined);
        return relative;
    }
    relative->p_setAngle(KRRNormalizeAngleInDegrees((m_angle - container->m_angle) * sign));
    relative->p_setShearXAngle(m_shearXAngle * sign);
    relative->p_setShearYAngle(m_shearYAngle * sign);
    relative->p_setPosition(relative->p_positionUnder(combined));
    relative->p_dropTransform();
    return relative;
}

KRRCOWAffineTransform* KRDAffineGeometry::transform() const
{
    if (!m_transform) {
        m_transform = KRRCOWAffineTransform::make(p_buildTransform());
        m_transform->setDelegate(const_cast<KRDAffineGeometry*>(this));
    }
    return m_transform.get();
}

Rect KRDAffineGeometry::naturalBounds() const noexcept
{
    return Rect::make(Point::make(0, 0), m_naturalSize);
}

Rect KRDAffineGeometry::bounds() const
{
    return boundsOfTransformedRect(*transform(), naturalBounds());
}

Point KRDAffineGeometry::center() const
{
    return KRRCenterOfRect(bounds());
}

Point KRDAffineGeometry::naturalCenter() const noexcept
{
    return KRRCenterOfRect(naturalBounds());
}

AffineTransform KRDAffineGeometry::scaleTransform() const
{
    const bool zeroWidth = m_naturalSize.width == 0;
    const bool zeroHeight = m_naturalSize.height == 0;
    KRU_ASSERT(!zeroWidth, "Attempt to compute transform based on zero width natural size.");
    KRU_ASSERT(!zeroHeight, "Attempt to compute transform based on zero height natural size.");
    if (zeroWidth || zeroHeight)
        return AffineTransform::identity();
    return AffineTransform::scale(m_size.width / m_naturalSize.width, m_size.height / m_naturalSize.height);
}

bool KRDAffineGeometry::intersectsGeometry(const KRDAffineGeometry* other) const
{
    if (!other)
        return false;
    const auto outline = [](const KRDAffineGeometry& geometry) {
        Point upperLeft, lowerLeft, lowerRight, upperRight;
        transformRect(*geometry.transform(), geometry.naturalBounds(), &upperLeft, &lowerLeft, &lowerRight, &upperRight);
        Ref<BezierPath> path = BezierPath::make();
        path->moveToPoint(upperLeft);
        path->lineToPoint(lowerLeft);
        path->lineToPoint(lowerRight);
        path->lineToPoint(upperRight);
        path->closePath();
        return path;
    };
    return intersectBezierPath(*outline(*this), *outline(*other))->elementCount() > 2;
}

bool KRDAffineGeometry::differOnlyByTranslation(const KRDAffineGeometry* other) const noexcept
{
    return other && m_size == other->m_size && m_angle == other->m_angle && m_horizontalFlip == other->m_horizontalFlip
        && m_verticalFlip == other->m_verticalFlip && m_shearXAngle == other->m_shearXAngle
        && m_shearYAngle == other->m_shearYAngle;
}

Ref<Set> KRDAffineGeometry::compareProperties(const KRDAffineGeometry* other) const
{
    if (!other)
        return objectCast<Set>(properties()->mutableCopy());
    Ref<MutableSet> differing = MutableSet::make();
    const auto note = [&](bool differs, const QString& key) {
        if (differs)
            differing->addObject(str(key));
    };
    note(m_size.width != other->m_size.width || m_naturalSize.width != other->m_naturalSize.width, KRDWidthProperty);
    note(m_size.height != other->m_size.height || m_naturalSize.height != other->m_naturalSize.height, KRDHeightProperty);
    note(m_position.x != other->m_position.x, KRDPositionXProperty);
    note(m_position.y != other->m_position.y, KRDPositionYProperty);
    note(m_angle != other->m_angle, KRDAngleProperty);
    note(m_horizontalFlip != other->m_horizontalFlip, KRDHorizontalFlipProperty);
    note(m_verticalFlip != other->m_verticalFlip, KRDVerticalFlipProperty);
    note(m_aspectRatioLocked != other->m_aspectRatioLocked, KRDAspectRatioLockedProperty);
    note(m_shearXAngle != other->m_shearXAngle, KRDShearXAngleProperty);
    note(m_shearYAngle != other->m_shearYAngle, KRDShearYAngleProperty);
    if (differing->isEmpty())
        return nullptr;
    return differing;
}

bool KRDAffineGeometry::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || &other->objectClass() != &objectClass())
        return false;
    const auto* geometry = static_cast<const KRDAffineGeometry*>(other);
    return m_naturalSize == geometry->m_naturalSize && m_size == geometry->m_size
        && m_sizesLocked == geometry->m_sizesLocked && m_aspectRatioLocked == geometry->m_aspectRatioLocked
        && m_position == geometry->m_position && m_angle == geometry->m_angle
        && m_horizontalFlip == geometry->m_horizontalFlip && m_verticalFlip == geometry->m_verticalFlip
        && m_shearXAngle == geometry->m_shearXAngle && m_shearYAngle == geometry->m_shearYAngle;
}

std::size_t KRDAffineGeometry::hash() const
{
    return qHash(className());
}

QString KRDAffineGeometry::description() const
{
    const auto yesNo = [](bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); };
    return formatted("<%@ %p: naturalSize=%@; size=%@; sizesLocked=%@; aspectRatioLocked=%@; position=%@; "
                     "angle(degrees)=%f; horizontalFlip=%@; verticalFlip=%@; shearXAngle=%f; shearYAngle=%f>",
        className(), static_cast<const void*>(this), Value::fromSize(m_naturalSize)->description(),
        Value::fromSize(m_size)->description(), yesNo(m_sizesLocked), yesNo(m_aspectRatioLocked),
        Value::fromPoint(m_position)->description(), double(m_angle), yesNo(m_horizontalFlip), yesNo(m_verticalFlip),
        double(m_shearXAngle), double(m_shearYAngle));
}

void KRDAffineGeometry::affineTransformWillBeModified(KRRCOWAffineTransform* transform)
{
    if (transform == m_transform.get()) {
        // The holder keeps the old object (it holds a reference for as long as it uses it); the
        // geometry goes on with an unchanged copy.
        Ref<KRRCOWAffineTransform> fresh = KRRCOWAffineTransform::makeWithTransform(*transform);
        m_transform->setDelegate(nullptr);
        m_transform = fresh;
        m_transform->setDelegate(this);
    }
    transform->setDelegate(nullptr);
}

void KRDAffineGeometry::p_dropTransform() const
{
    if (!m_transform)
        return;
    m_transform->setDelegate(nullptr);
    m_transform = nullptr;
}

AffineTransform KRDAffineGeometry::p_buildTransform() const
{
    AffineTransform t = AffineTransform::identity();
    if (!m_sizesLocked) {
        const bool zeroWidth = m_naturalSize.width == 0;
        const bool zeroHeight = m_naturalSize.height == 0;
        KRU_ASSERT(!zeroWidth, "Attempt to compute transform based on zero width natural size.");
        KRU_ASSERT(!zeroHeight, "Attempt to compute transform based on zero height natural size.");
        if (!zeroWidth && !zeroHeight)
            t = AffineTransform::scale(m_size.width / m_naturalSize.width, m_size.height / m_naturalSize.height);
    }
    if (m_verticalFlip)
        t = concat(t, AffineTransform::scale(1, -1));
    if (m_horizontalFlip)
        t = concat(t, AffineTransform::scale(-1, 1));
    const float kx = float(std::tan(-double(m_shearXAngle) * kKRDAffineGeometryPi / 180.0));
    const float ky = float(std::tan(-double(m_shearYAngle) * kKRDAffineGeometryPi / 180.0));
    t = concat(t, AffineTransform{1, kx, ky, 1, 0, 0});
    const double phi = -double(m_angle) * kKRDAffineGeometryPi / 180.0;
    const float c = float(std::cos(phi));
    const float s = float(std::sin(phi));
    t = concat(t, AffineTransform{c, s, -s, c, 0, 0});
    const Rect placed = ::transformRect(t, naturalBounds());
    t.tX = m_position.x - placed.origin.x;
    t.tY = m_position.y - placed.origin.y;
    return t;
}

Point KRDAffineGeometry::p_positionUnder(const AffineTransform& transform) const noexcept
{
    return ::transformRect(transform, naturalBounds()).origin;
}

void KRDAffineGeometry::p_decomposeWithSizeAndFlipsFixed(const AffineTransform& m)
{
    const double fh = m_horizontalFlip ? -1 : 1;
    const double fv = m_verticalFlip ? -1 : 1;
    double sx = 1;
    double sy = 1;
    if (!m_sizesLocked) {
        sx = double(m_size.width) / double(m_naturalSize.width);
        sy = double(m_size.height) / double(m_naturalSize.height);
    }
    const double m11 = m.m11, m12 = m.m12, m21 = m.m21, m22 = m.m22;
    const double thetaX = std::atan2(-fh * m12, fh * m11);
    const double thetaY = std::atan2(-fv * m21, fv * m22);
    double kx = std::fabs(m11) > std::fabs(m12) ? std::cos(thetaX) * fh * sx / m11 : std::sin(thetaX) * -fh * sx / m12;
    double alphaX = krdAffineGeometryClampedAcos(kx);
    double ky = std::fabs(m22) >= std::fabs(m21) ? std::cos(thetaY) * fv * sy / m22 : std::sin(thetaY) * -fv * sy / m21;
    double alphaY = krdAffineGeometryClampedAcos(ky);
    if (alphaX != 0 || alphaY != 0) {
        const double sum = thetaX + thetaY;
        const double candidates[4] = {
            krdAffineGeometryRemainder(sum - alphaX - alphaY),
            krdAffineGeometryRemainder(sum + alphaX - alphaY),
            krdAffineGeometryRemainder(sum - alphaX + alphaY),
            krdAffineGeometryRemainder(sum + alphaX + alphaY),
        };
        int winner = 0;
        for (int index = 1; index < 4; ++index) {
            if (candidates[index] < candidates[winner])
                winner = index;
        }
        if (winner & 1)
            alphaX = -alphaX;
        if (winner != 0)
            alphaY = -alphaY;
    }
    p_setPosition(p_positionUnder(m));
    p_setAngle(KRRNormalizeAngleInDegrees(float(krdAffineGeometryDegrees(thetaX - alphaX))));
    p_setShearXAngle(KRRNormalizeAngleInDegrees(float(krdAffineGeometryDegrees(alphaX))));
    p_setShearYAngle(KRRNormalizeAngleInDegrees(float(krdAffineGeometryDegrees(alphaY))));
    p_dropTransform();
}

void KRDAffineGeometry::p_decomposeWithAngleAndFlipsFixed(const AffineTransform& m)
{
    const double fh = m_horizontalFlip ? -1 : 1;
    const double fv = m_verticalFlip ? -1 : 1;
    const double a = double(m_angle) * kKRDAffineGeometryPi / 180.0;
    const double m11 = m.m11, m12 = m.m12, m21 = m.m21, m22 = m.m22;
    const double thetaX = std::atan2(-fh * m12, fh * m11);
    const double thetaY = std::atan2(-fv * m21, fv * m22);
    const double sigmaX = thetaX - a;
    const double sigmaY = a + thetaY;
    const double kx = std::fabs(std::sin(thetaX)) <= std::fabs(std::cos(thetaX))
        ? fh * m11 * std::cos(sigmaX) / std::cos(thetaX)
        : -fh * m12 * std::cos(sigmaX) / std::sin(thetaX);
    const double ky = std::fabs(std::sin(thetaY)) <= std::fabs(std::cos(thetaY))
        ? std::cos(sigmaY) * fv * m22 / std::cos(thetaY)
        : -fv * m21 * std::cos(sigmaY) / std::sin(thetaY);
    const float shearX = KRRNormalizeAngleInDegrees(float(krdAffineGeometryDegrees(sigmaX)));
    const float shearY = KRRNormalizeAngleInDegrees(float(krdAffineGeometryDegrees(sigmaY)));
    KRU_ASSERT(shearX < 90 || shearX > 270, "OOB shearXAngle = %f", double(shearX));
    KRU_ASSERT(shearY < 90 || shearY > 270, "OOB shearYAngle = %f", double(shearY));
    setSize(Size::make(float(double(m_naturalSize.width) * kx), float(double(m_naturalSize.height) * ky)));
    p_setPosition(p_positionUnder(m));
    p_setShearXAngle(shearX);
    p_setShearYAngle(shearY);
    p_dropTransform();
}

void KRDAffineGeometry::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    if (version < kKRDAffineGeometryFirstVersion)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    bool sizesLocked = m_sizesLocked;
    if (Ref<Number> force = objectCast<Number>(archiver.metadataForKey(kKRDAffineGeometryForceSizesUnlockedKey));
        force && force->boolValue())
        sizesLocked = false;
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "sizesLocked", sizesLocked, false);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "aspectRatioLocked", m_aspectRatioLocked, false);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "horizontalFlip", m_horizontalFlip, false);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "verticalFlip", m_verticalFlip, false);
    kraxmlCreateSizeChild(node, KeyrackNamespace, "naturalSize", m_naturalSize);
    kraxmlCreateSizeChild(node, KeyrackNamespace, "size", m_size);
    kraxmlCreatePointChild(node, KeyrackNamespace, "position", m_position);
    kraxmlSetDoubleNsPropDefaultOrRaise(node, KeyrackNamespace, "angle", double(m_angle), 0);
    kraxmlSetDoubleNsPropDefaultOrRaise(node, KeyrackNamespace, "shearXAngle", double(m_shearXAngle), 0);
    kraxmlSetDoubleNsPropDefaultOrRaise(node, KeyrackNamespace, "shearYAngle", double(m_shearYAngle), 0);
}

Ref<Object> KRDAffineGeometry::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(unarchiver);
    const bool sizesLocked = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "sizesLocked", false);
    const bool aspectRatioLocked = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "aspectRatioLocked", false);
    const bool horizontalFlip = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "horizontalFlip", false);
    const bool verticalFlip = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "verticalFlip", false);
    Size naturalSize;
    if (!kraxmlPopulateSizeFromChild(node, KeyrackNamespace, "naturalSize", &naturalSize)) {
        KRULog(1, "initializing geometry, could not get natural size.  returning nil.");
        return nullptr;
    }
    Size size;
    if (!kraxmlPopulateSizeFromChild(node, KeyrackNamespace, "size", &size)) {
        KRULog(1, "initializing geometry, could not get size.  Returning nil.");
        return nullptr;
    }
    Point position;
    if (!kraxmlPopulatePointFromChild(node, KeyrackNamespace, "position", &position)) {
        KRULog(1, "initializing geometry, could not get position.  Returning nil.");
        return nullptr;
    }
    const double angle = kraxmlDoubleNsPropDefault(node, KeyrackNamespace, "angle", 0);
    const double shearX = kraxmlDoubleNsPropDefault(node, KeyrackNamespace, "shearXAngle", 0);
    const double shearY = kraxmlDoubleNsPropDefault(node, KeyrackNamespace, "shearYAngle", 0);
    if (version < kKRDAffineGeometryFirstVersion && KeyrackNamespace
        && (xmlHasNsProp(node, BAD_CAST "shearXAngle", KeyrackNamespace->href)
            || xmlHasNsProp(node, BAD_CAST "shearYAngle", KeyrackNamespace->href)))
        KRULog(1, "Unexpected shearing attributes found in geometry.");
    // A document may hold any numbers; one the geometry cannot take yields no geometry rather
    // than an exception out of the reader.
    try {
        return create(naturalSize, size, sizesLocked, aspectRatioLocked, position, float(angle), horizontalFlip,
            verticalFlip, float(shearX), float(shearY));
    } catch (const Exception& exception) {
        KRULog(1, "initializing geometry, %@  Returning nil.", exception.reason());
        return nullptr;
    }
}

void KRDAffineGeometry::p_setNaturalSize(Size size)
{
    if (std::isnan(size.width) || std::isnan(size.height))
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("Attempt to set the natural size of an KRDAffineGeometry object with a width or height that is NaN."));
    if (size.width < 0 || size.height < 0)
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("Attempt to set the natural size of an KRDAffineGeometry object with a negative width or height."));
    m_naturalSize = size;
}

void KRDAffineGeometry::p_setSize(Size size)
{
    if (std::isnan(size.width) || std::isnan(size.height))
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("Attempt to set the size of an KRDAffineGeometry object with a width or height that is NaN."));
    if (size.width < 0 || size.height < 0)
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("Attempt to set the size of an KRDAffineGeometry object with a negative width or height."));
    m_size = size;
}

void KRDAffineGeometry::p_setPosition(Point position)
{
    if (std::isnan(position.x) || std::isnan(position.y))
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("Attempt to set the position of an KRDAffineGeometry object with an x or y that is NaN."));
    m_position = position;
}

void KRDAffineGeometry::p_setAngle(float angle)
{
    if (std::isnan(angle))
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("Attempt to set the angle of an KRDAffineGeometry object with a value that is NaN."));
    m_angle = angle;
}

void KRDAffineGeometry::p_setShearXAngle(float angle)
{
    if (std::isnan(angle))
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("Attempt to set the shearXAngle of an KRDAffineGeometry object with a value that is NaN."));
    m_shearXAngle = angle;
}

void KRDAffineGeometry::p_setShearYAngle(float angle)
{
    if (std::isnan(angle))
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("Attempt to set the shearYAngle of an KRDAffineGeometry object with a value that is NaN."));
    m_shearYAngle = angle;
}

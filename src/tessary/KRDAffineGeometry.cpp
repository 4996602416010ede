#include "KRDAffineGeometry.h"

#include "KRRUtility.h"
#include "KRULog.h"

#include "Exception.h"

#include <cmath>

TV_DEFINE_CLASS(KRDAffineGeometry, Object)

KRDAffineGeometry::~KRDAffineGeometry() = default;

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

Ref<Object> KRDAffineGeometry::copy() const
{
    return create(m_naturalSize, m_size, m_sizesLocked, m_aspectRatioLocked, m_position, m_angle, m_horizontalFlip,
        m_verticalFlip, m_shearXAngle, m_shearYAngle);
}

void KRDAffineGeometry::setNaturalSize(Size size)
{
    if (m_sizesLocked)
        setSize(size);
    else
        p_setNaturalSize(size);
}

void KRDAffineGeometry::setSize(Size size)
{
    if (m_aspectRatioLocked)
        size = KRRSizeWithAspectRatio(size, m_size);
    if (m_sizesLocked)
        p_setNaturalSize(size);
    p_setSize(size);
}

void KRDAffineGeometry::setPosition(Point position)
{
    p_setPosition(position);
}

void KRDAffineGeometry::setSizesLocked(bool locked)
{
    if (locked && !(m_naturalSize == m_size))
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("Attempt to lock sizes on an KRDAffineGeometry object whose naturalSize and size are not equal."));
    m_sizesLocked = locked;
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

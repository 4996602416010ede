#include "KRDBezierPathSource.h"

#include "KRDAffineGeometry.h"

#include "KRRBezierPathAdditions.h"
#include "KRRUtility.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "BezierPath.h"
#include "Exception.h"
#include "Format.h"

TV_DEFINE_CLASS(KRDBezierPathSource, KRDPathSource)

namespace {

bool bezierSourceOriginIsZero(const BezierPath& path)
{
    return KRRNearlyEqualPoints(path.bounds().origin, Point());
}

} // namespace

Ref<KRDBezierPathSource> KRDBezierPathSource::makeEmpty()
{
    return Ref<KRDBezierPathSource>::adopt(new KRDBezierPathSource);
}

Ref<KRDBezierPathSource> KRDBezierPathSource::pathSourceWithBezierPath(Ref<BezierPath> path)
{
    if (!path)
        return nullptr;
    Ref<KRDBezierPathSource> source = makeEmpty();
    source->setPath(std::move(path));
    return source;
}

void KRDBezierPathSource::setPath(Ref<BezierPath> path)
{
    if (!path)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Attempt to set nil path."));
    if (!bezierSourceOriginIsZero(*path)) {
        const Point origin = path->bounds().origin;
        KRU_FAIL("Attempt to set path whose bounds origin is (%f, %f), not (0.0, 0.0).", double(origin.x), double(origin.y));
    }
    m_path = std::move(path);
    m_isRectangular = ::isRectangular(*m_path);
}

Ref<BezierPath> KRDBezierPathSource::path() const
{
    return m_path ? pathWithFlips(*m_path) : nullptr;
}

Size KRDBezierPathSource::naturalSize() const
{
    return m_path ? m_path->bounds().size : Size();
}

void KRDBezierPathSource::setNaturalSize(Size size)
{
    if (!m_path)
        return;
    auto factors = [&](const Rect& bounds) {
        return AffineTransform::scale(bounds.size.width > 0 ? size.width / bounds.size.width : 1,
            bounds.size.height > 0 ? size.height / bounds.size.height : 1);
    };
    Ref<BezierPath> scaled = objectCast<BezierPath>(m_path->copy());
    scaled->transformUsingAffineTransform(factors(scaled->bounds()));
    if (scaled->bounds().size != size)
        scaled->transformUsingAffineTransform(factors(scaled->bounds()));
    const Point origin = scaled->bounds().origin;
    scaled->transformUsingAffineTransform(AffineTransform::translation(-origin.x, -origin.y));
    m_path = std::move(scaled);
}

void KRDBezierPathSource::adjustGeometryForAlignToOrigin(KRDAffineGeometry& geometry)
{
    KRDAdjustGeometryForAlignPathSourceToOrigin(geometry, *this);
}

void KRDBezierPathSource::alignToOrigin()
{
    if (!m_path)
        return;
    const Point origin = m_path->bounds().origin;
    m_path->transformUsingAffineTransform(AffineTransform::translation(-origin.x, -origin.y));
}

bool KRDBezierPathSource::isEqual(const Object* other) const
{
    if (!KRDPathSource::isEqual(other))
        return false;
    if (other == this)
        return true;
    const auto* source = static_cast<const KRDBezierPathSource*>(other);
    const bool samePath = source->m_path == m_path || (m_path && ::isEqual(*m_path, source->m_path.get()));
    return samePath && source->m_isRectangular == m_isRectangular;
}

QString KRDBezierPathSource::description() const
{
    QString text = KRDPathSource::description();
    text.chop(1);
    return text + formatted("; path=%@; isRectangular=%d>", m_path.get(), int(m_isRectangular));
}

Ref<Object> KRDBezierPathSource::copy() const
{
    Ref<KRDBezierPathSource> copy = makeEmpty();
    copy->copyFlipsFrom(*this);
    copy->m_path = m_path;
    copy->m_isRectangular = m_isRectangular;
    return copy;
}

void KRDBezierPathSource::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDPathSource::encodeWithXMLArchiver(archiver, node, version);
    archiver.encodeObjectAsChildOf(m_path.get(), node, "bezier", KeyrackNamespace);
}

Ref<Object> KRDBezierPathSource::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    KRDPathSource::initWithXMLUnarchiver(unarchiver, node, version);
    xmlNodePtr pathNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "bezier");
    Ref<BezierPath> path = pathNode ? objectCast<BezierPath>(unarchiver.createObjectOfClass(&BezierPath::staticClass(), pathNode))
                                    : nullptr;
    if (!path)
        return nullptr;
    if (!bezierSourceOriginIsZero(*path)) {
        const Point origin = path->bounds().origin;
        KRULog(10, "Path origin (%g, %g) is not (0, 0). Translating back.", double(origin.x), double(origin.y));
        path->transformUsingAffineTransform(AffineTransform::translation(-origin.x, -origin.y));
    }
    setPath(std::move(path));
    return Ref<Object>::retain(this);
}

void KRDAdjustGeometryForAlignPathSourceToOrigin(KRDAffineGeometry& geometry, const KRDPathSource& pathSource)
{
    const auto* realignable = dynamic_cast<const KRDRealignablePathSource*>(&pathSource);
    if (!realignable)
        return;
    const bool aspectLocked = geometry.aspectRatioLocked();
    geometry.setAspectRatioLocked(false);
    const Rect naturalBounds = geometry.naturalBounds();
    Ref<BezierPath> unflipped = realignable->pathWithoutFlips();
    const Rect pathBounds = unflipped ? unflipped->bounds() : Rect();
    const AffineTransform toParent = concat(pathSource.pathFlipTransform(), geometry.transform()->transformStruct());
    const Point moved = transformRect(toParent, pathBounds).origin;
    const Point was = transformRect(toParent, naturalBounds).origin;
    geometry.setPosition(Point::make(geometry.position().x + (moved.x - was.x), geometry.position().y + (moved.y - was.y)));
    Size size = pathBounds.size;
    Ref<BezierPath> flipped = pathSource.path();
    if (!flipped || !isLineSegment(*flipped)) {
        size.width = std::max(size.width, 1.0f);
        size.height = std::max(size.height, 1.0f);
    }
    geometry.setNaturalSize(size);
    geometry.setSize(size);
    geometry.setAspectRatioLocked(aspectLocked);
}

Ref<KRDBezierPathSource> KRDBezierPathSource::parallelogramPathSource()
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(Point::make(26, 0));
    path->lineToPoint(Point::make(0, 70));
    path->lineToPoint(Point::make(104, 70));
    path->lineToPoint(Point::make(130, 0));
    path->closePath();
    return pathSourceWithBezierPath(std::move(path));
}

Ref<KRDBezierPathSource> KRDBezierPathSource::diamondPathSource()
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(Point::make(0, 50));
    path->lineToPoint(Point::make(50, 100));
    path->lineToPoint(Point::make(100, 50));
    path->lineToPoint(Point::make(50, 0));
    path->closePath();
    return pathSourceWithBezierPath(std::move(path));
}

Ref<KRDBezierPathSource> KRDBezierPathSource::databasePathSource()
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(Point::make(0, 16));
    path->lineToPoint(Point::make(0, 64));
    path->curveToPoint(Point::make(60, 80), Point::make(0, 72), Point::make(27.6f, 80));
    path->curveToPoint(Point::make(120, 64), Point::make(92.4f, 80), Point::make(120, 72));
    path->lineToPoint(Point::make(120, 16));
    path->curveToPoint(Point::make(60, 0), Point::make(120, 8), Point::make(92.4f, 0));
    path->curveToPoint(Point::make(0, 16), Point::make(27.6f, 0), Point::make(0, 8));
    // The front rim of the top ellipse; closing would draw a chord back to the start.
    path->curveToPoint(Point::make(60, 35.2f), Point::make(0, 27.2f), Point::make(27.6f, 35.2f));
    path->curveToPoint(Point::make(120, 16), Point::make(92.4f, 35.2f), Point::make(120, 27.2f));
    return pathSourceWithBezierPath(std::move(path));
}

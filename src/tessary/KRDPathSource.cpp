#include "KRDPathSource.h"

#include "KRDBezierPathSource.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDPointPathSource.h"
#include "KRDScalarPathSource.h"

#include "KRRBezierPathAdditions.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"
#include "KRULog.h"

#include "BezierPath.h"
#include "Exception.h"
#include "Format.h"

#include <QHash>

#include <cmath>

#include <mutex>

TV_DEFINE_CLASS(KRDPathSource, Object)

namespace {

[[noreturn]] void pathSourceAbstract(const KRDPathSource& source, const char* operation)
{
    raiseException(ExceptionName::Generic,
        formatted("Concrete subclass %@ must implement -%@.", source.className(), QString::fromLatin1(operation)));
}

[[maybe_unused]] const bool gPathSourceFactoriesRegistered = [] {
    KRDPathSource::registerArchivingFactories();
    return true;
}();

} // namespace

int KRDOutlineCount(float parameter) noexcept
{
    if (!(parameter > 3))
        return 3;
    if (parameter >= float(KRDMaximumOutlineCount))
        return KRDMaximumOutlineCount;
    return int(parameter);
}

std::int32_t KRDTruncatedInt(float value) noexcept
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return std::int32_t(value);
}

Ref<BezierPath> KRDPathSource::path() const
{
    pathSourceAbstract(*this, "path");
}

Size KRDPathSource::naturalSize() const
{
    pathSourceAbstract(*this, "naturalSize");
}

void KRDPathSource::setNaturalSize(Size)
{
    pathSourceAbstract(*this, "setNaturalSize:");
}

bool KRDPathSource::isRectangular() const
{
    pathSourceAbstract(*this, "isRectangular");
}

bool KRDPathSource::isOpen() const
{
    Ref<BezierPath> outline = path();
    return outline && ::isOpen(*outline);
}

AffineTransform KRDPathSource::pathFlipTransform() const
{
    const Size size = naturalSize();
    // About the centre: to it, mirror, and back.
    return concat(concat(AffineTransform::translation(-size.width / 2, -size.height / 2),
                      AffineTransform::scale(m_horizontalFlip ? -1 : 1, m_verticalFlip ? -1 : 1)),
        AffineTransform::translation(size.width / 2, size.height / 2));
}

Ref<BezierPath> KRDPathSource::pathWithFlips(const BezierPath& path) const
{
    Ref<BezierPath> flipped = objectCast<BezierPath>(path.copy());
    if (m_horizontalFlip || m_verticalFlip)
        flipped->transformUsingAffineTransform(pathFlipTransform());
    return flipped;
}

Ref<Object> KRDPathSource::valueForSetSelector(Selector) const
{
    return nullptr;
}

bool KRDPathSource::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* source = objectCast<const KRDPathSource>(other);
    return source && &source->objectClass() == &objectClass() && source->m_horizontalFlip == m_horizontalFlip
        && source->m_verticalFlip == m_verticalFlip;
}

std::size_t KRDPathSource::hash() const
{
    return Object::hash();
}

std::size_t KRDPathSource::classNameHash() const
{
    return qHash(className());
}

QString KRDPathSource::description() const
{
    return formatted("<%@ %p: hflip=%d; vflip=%d>", className(), static_cast<const void*>(this), int(m_horizontalFlip),
        int(m_verticalFlip));
}

Ref<KRDPathSource> KRDPathSource::makeEmptyCopy() const
{
    Ref<KRDPathSource> copy = objectCast<KRDPathSource>(objectClass().createInstance());
    if (copy)
        copy->copyFlipsFrom(*this);
    return copy;
}

Ref<Object> KRDPathSource::copy() const
{
    return makeEmptyCopy();
}

void KRDPathSource::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "hflip", m_horizontalFlip, false);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "vflip", m_verticalFlip, false);
}

Ref<Object> KRDPathSource::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    m_horizontalFlip = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "hflip", false);
    m_verticalFlip = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "vflip", false);
    return Ref<Object>::retain(this);
}

bool KRDPathSource::readSizeAndPointChildren(xmlNodePtr node, Size& size, Point& point) const
{
    if (!kraxmlPopulateSizeFromChild(node, KeyrackNamespace, "size", &size)) {
        KRULog(1, "Couldn't get size for %p on node %p, returning nil.", static_cast<const void*>(this),
            static_cast<const void*>(node));
        return false;
    }
    if (!kraxmlPopulatePointFromChild(node, KeyrackNamespace, "point", &point)) {
        KRULog(1, "Couldn't get point for %p on node %p, returning nil", static_cast<const void*>(this),
            static_cast<const void*>(node));
        return false;
    }
    return true;
}

void KRDPathSource::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KRDBezierPathSource::staticClass().setFactory([] { return Ref<Object>(KRDBezierPathSource::makeEmpty()); });
        KRDEditableBezierPathSource::staticClass().setFactory(
            [] { return Ref<Object>(KRDEditableBezierPathSource::editableBezierPathSource()); });
        KRDScalarPathSource::staticClass().setFactory([] { return Ref<Object>(KRDScalarPathSource::make()); });
        KRDPointPathSource::staticClass().setFactory([] { return Ref<Object>(KRDPointPathSource::make()); });
    });
}

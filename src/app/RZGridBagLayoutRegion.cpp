#include "RZGridBagLayoutRegion.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Format.h"
#include "Value.h"

#include <functional>

TV_DEFINE_CLASS(RZGridBagLayoutRegion, Object)

RZGridBagLayoutRegion::RZGridBagLayoutRegion(const QString& identifier)
    : mRegionIdentifier(identifier)
{
}

Ref<RZGridBagLayoutRegion> RZGridBagLayoutRegion::initWithRegionIdentifier(const QString& identifier)
{
    if (identifier.isNull()) {
        KRU_CFAIL("No region identifier name was specified.");
        return nullptr;
    }
    return Ref<RZGridBagLayoutRegion>::adopt(new RZGridBagLayoutRegion(identifier));
}

void RZGridBagLayoutRegion::setFrame(const Rect& frame)
{
    if (!frame.isEmpty() && !(frame == integralRect(frame)))
        KRULog(10, " non integral rect for %@ = %@", description(), Value::fromRect(frame));
    mFrame = frame;
}

bool RZGridBagLayoutRegion::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || &other->objectClass() != &objectClass())
        return false;
    const auto* region = static_cast<const RZGridBagLayoutRegion*>(other);
    return mFrame == region->mFrame && mMinimumSize == region->mMinimumSize && mMaximumSize == region->mMaximumSize
        && mPreferredSize == region->mPreferredSize && mRegionIdentifier == region->mRegionIdentifier;
}

std::size_t RZGridBagLayoutRegion::hash() const
{
    return std::hash<QString>()(mRegionIdentifier);
}

QString RZGridBagLayoutRegion::description() const
{
    return formatted("%@ '%@'", Object::description(), mRegionIdentifier);
}

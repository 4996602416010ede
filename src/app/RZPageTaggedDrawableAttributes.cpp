#include "RZPageTaggedDrawableAttributes.h"

#include "RZArchiveNamespaces.h"
#include "TaggedDrawableData.h"

#include "KRDAffineGeometry.h"

#include "KRArchivingUtils.h"
#include "KRAXMLAttributes.h"

#include "KRUAssert.h"

#include "Format.h"
#include "Value.h"

#include <cstdint>
#include <mutex>

TV_DEFINE_CLASS(RZPageTaggedDrawableAttributes, Object)

namespace {

constexpr const char* kAttributesElement = "taggeddrawable-attributes";

[[maybe_unused]] const bool gPageTaggedDrawableAttributesRegistered = [] {
    RZPageTaggedDrawableAttributes::registerClass();
    return true;
}();

QString tdaYesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace

void RZPageTaggedDrawableAttributes::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] {
            return Ref<Object>(Ref<RZPageTaggedDrawableAttributes>::adopt(new RZPageTaggedDrawableAttributes));
        });
    });
}

RZPageTaggedDrawableAttributes::RZPageTaggedDrawableAttributes()
    : mGeometry(KRDAffineGeometry::create())
{
}

RZPageTaggedDrawableAttributes::~RZPageTaggedDrawableAttributes() = default;

Ref<RZPageTaggedDrawableAttributes> RZPageTaggedDrawableAttributes::defaultAttributes()
{
    return Ref<RZPageTaggedDrawableAttributes>::adopt(new RZPageTaggedDrawableAttributes);
}

Ref<RZPageTaggedDrawableAttributes> RZPageTaggedDrawableAttributes::pageTaggedDrawableAttributesWithKey(
    const QString& taggedDrawableKey)
{
    KRU_CPARAMETER_ASSERT(taggedDrawableKey);
    if (taggedDrawableKey.isNull())
        return nullptr;
    const TaggedDrawableData* record = RZRegisteredTaggedDrawableDataForKey(taggedDrawableKey);
    if (!record)
        return nullptr;
    return pTaggedDrawableAttributesWithData(record);
}

Ref<RZPageTaggedDrawableAttributes>
RZPageTaggedDrawableAttributes::pTaggedDrawableAttributesWithData(const TaggedDrawableData* data)
{
    Ref<RZPageTaggedDrawableAttributes> attributes = defaultAttributes();
    KRU_CASSERT(data, "Bad Tagged Drawable Data pointer");
    if (!data)
        return attributes;
    attributes->setIsVisible(data->isVisible());
    attributes->setPageRegionTag(data->pageRegion());
    attributes->setIsDataDrivenSize(data->isDataDrivenSize());
    // A record whose sizes differ while locked gives no geometry; the fresh one stays then.
    if (Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(data->naturalSize(), data->size(),
                                                                    data->sizesLocked(), false, data->position(), 0,
                                                                    false, false))
        attributes->mGeometry = geometry;
    return attributes;
}

void RZPageTaggedDrawableAttributes::setGeometry(const KRDAffineGeometry* geometry)
{
    if (!geometry) {
        mGeometry = nullptr;
        return;
    }
    if (mGeometry && mGeometry->isEqual(geometry))
        return;
    mGeometry = objectCast<KRDAffineGeometry>(geometry->copy());
}

bool RZPageTaggedDrawableAttributes::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* attributes = dynamic_cast<const RZPageTaggedDrawableAttributes*>(other);
    if (!attributes)
        return false;
    const bool geometriesEqual = mGeometry ? mGeometry->isEqual(attributes->mGeometry.get()) : !attributes->mGeometry;
    return geometriesEqual && isDataDrivenSize() == attributes->isDataDrivenSize()
        && isVisible() == attributes->isVisible() && isLocked() == attributes->isLocked()
        && mPageRegionTag == attributes->mPageRegionTag;
}

std::size_t RZPageTaggedDrawableAttributes::hash() const
{
    const std::size_t flags = (isDataDrivenSize() ? 1u : 0u) | (isVisible() ? 2u : 0u) | (isLocked() ? 4u : 0u);
    return (mGeometry ? mGeometry->hash() : 0) ^ (flags << 8) ^ std::size_t(std::uint32_t(mPageRegionTag));
}

Ref<Object> RZPageTaggedDrawableAttributes::copy() const
{
    Ref<RZPageTaggedDrawableAttributes> answer = defaultAttributes();
    answer->mGeometry = mGeometry ? objectCast<KRDAffineGeometry>(mGeometry->copy()) : nullptr;
    answer->mTDAFlags = mTDAFlags;
    answer->mPageRegionTag = mPageRegionTag;
    return answer;
}

QString RZPageTaggedDrawableAttributes::description() const
{
    const QString bounds = mGeometry ? Value::fromRect(mGeometry->bounds())->description() : QStringLiteral("(null)");
    return formatted("<RZPageTaggedDrawableAttr 0x%x : geom = 0x%x (bounds = %@), isDataDrivenSize = %@, vis = %@, "
                     "locked = %@, pageRegionTag = %d >",
                     std::uint32_t(reinterpret_cast<std::uintptr_t>(this)),
                     std::uint32_t(reinterpret_cast<std::uintptr_t>(mGeometry.get())), bounds,
                     tdaYesNo(isDataDrivenSize()), tdaYesNo(isVisible()), tdaYesNo(isLocked()), mPageRegionTag);
}

void RZPageTaggedDrawableAttributes::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node,
                                                           KRAVersion version)
{
    xmlNodePtr element = kraxmlNewNsChildNodeOrRaise(node, RZNamespace(), QString::fromLatin1(kAttributesElement));
    if (mGeometry)
        mGeometry->encodeWithXMLArchiver(archiver, element, version);
    kraxmlSetBoolNsPropOrRaise(element, RZNamespace(), "pageStyle-dataDrivenSize", isDataDrivenSize());
    kraxmlSetBoolNsPropOrRaise(element, RZNamespace(), "pageStyle-visible", isVisible());
    kraxmlSetBoolNsPropOrRaise(element, RZNamespace(), "pageStyle-locked", isLocked());
    kraxmlSetLongNsPropOrRaise(element, RZNamespace(), "pageStyle-pageRegionTag", mPageRegionTag);
}

Ref<Object> RZPageTaggedDrawableAttributes::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                                  KRAVersion version)
{
    xmlNodePtr element = kraxmlFirstChildNsNamed(node, RZNamespace(), kAttributesElement);
    if (element) {
        Ref<KRDAffineGeometry> blank = KRDAffineGeometry::create();
        if (Ref<KRDAffineGeometry> geometry = objectCast<KRDAffineGeometry>(
                blank->initWithXMLUnarchiver(unarchiver, element, version)))
            mGeometry = geometry;
    }
    setIsDataDrivenSize(element && BoolValueOfAttribute(element, RZNamespace(), "pageStyle-dataDrivenSize", false));
    setIsVisible(element && BoolValueOfAttribute(element, RZNamespace(), "pageStyle-visible", false));
    setIsLocked(element && BoolValueOfAttribute(element, RZNamespace(), "pageStyle-locked", false));
    mPageRegionTag = element ? kraxmlLongNsPropDefault(element, RZNamespace(), "pageStyle-pageRegionTag", -1) : -1;
    return Ref<Object>::retain(this);
}

#include "KRDAlignmentGuideInfo.h"

#include <QString>

#include <functional>

TV_DEFINE_CLASS(KRDAlignmentGuideInfo, Object)

namespace {

[[maybe_unused]] const bool gGuideFactoryInstalled = [] {
    // The archive makes guides through the class's factory before reading them.
    KRDAlignmentGuideInfo::staticClass().setFactory([] { return Ref<Object>(KRDAlignmentGuideInfo::make()); });
    return true;
}();

} // namespace

Ref<KRDAlignmentGuideInfo> KRDAlignmentGuideInfo::make()
{
    return Ref<KRDAlignmentGuideInfo>::adopt(new KRDAlignmentGuideInfo);
}

Ref<KRDAlignmentGuideInfo> KRDAlignmentGuideInfo::initWithType(std::int32_t type, std::int32_t offset)
{
    Ref<KRDAlignmentGuideInfo> guide = make();
    guide->m_type = type;
    guide->m_offset = offset;
    return guide;
}

bool KRDAlignmentGuideInfo::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || &other->objectClass() != &objectClass())
        return false;
    const auto* guide = static_cast<const KRDAlignmentGuideInfo*>(other);
    return guide->m_type == m_type && guide->m_offset == m_offset;
}

std::size_t KRDAlignmentGuideInfo::hash() const
{
    // By class alone: a guide moved while in a set must still be found there.
    return std::hash<QString>()(objectClass().name());
}

#include "RZBadgeRep.h"

#include "RZBadgeInfo.h"

#include "Accessibility.h"
#include "String.h"

TV_DEFINE_CLASS(RZBadgeRep, KRDDrawableRep)

void RZBadgeRep::registerClass()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<RZBadgeRep>::adopt(new RZBadgeRep)); });
}

RZBadgeRep::RZBadgeRep() = default;

RZBadgeRep::~RZBadgeRep() = default;

std::uint32_t RZBadgeRep::enabledKnobsWhenAttached(bool attached) const
{
    Q_UNUSED(attached);
    return kFrameKnobs;
}

std::uint32_t RZBadgeRep::disabledButVisibleKnobs() const
{
    return 0;
}

Ref<Object> RZBadgeRep::accessibilityAttributeValue(const QString& attribute) const
{
    if (attribute != AccessibilityAttribute::Description)
        return nullptr;
    const auto* badge = objectCast<RZBadgeInfo>(info());
    return badge ? str(badge->accessibilityDescription()) : nullptr;
}

#include "RZCounterRep.h"

#include "RZStringAdditions.h"

#include "Accessibility.h"
#include "String.h"

TV_DEFINE_CLASS(RZCounterRep, RZBadgeRep)

void RZCounterRep::registerClass()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<RZCounterRep>::adopt(new RZCounterRep)); });
}

RZCounterRep::RZCounterRep() = default;

RZCounterRep::~RZCounterRep() = default;

std::uint32_t RZCounterRep::enabledKnobsWhenAttached(bool attached) const
{
    Q_UNUSED(attached);
    return 0;
}

std::uint32_t RZCounterRep::disabledButVisibleKnobs() const
{
    return kFrameKnobs;
}

Ref<Object> RZCounterRep::accessibilityAttributeValue(const QString& attribute) const
{
    if (attribute != AccessibilityAttribute::Description)
        return RZBadgeRep::accessibilityAttributeValue(attribute);
    return str(programLocalizedString(QStringLiteral("counter")));
}

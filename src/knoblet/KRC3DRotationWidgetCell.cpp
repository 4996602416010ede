#include "KRC3DRotationWidgetCell.h"

#include "KRControlBundle.h"
#include "String.h"

TV_DEFINE_CLASS(KRC3DRotationWidgetCell, ActionCell)

Ref<KRC3DRotationWidgetCell> KRC3DRotationWidgetCell::create()
{
    return Ref<KRC3DRotationWidgetCell>::adopt(new KRC3DRotationWidgetCell());
}

Ref<Object> KRC3DRotationWidgetCell::copy() const
{
    return Ref<KRC3DRotationWidgetCell>::adopt(new KRC3DRotationWidgetCell(*this));
}

Ref<Object> KRC3DRotationWidgetCell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Button);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescription(AccessibilityRole::Button));
    if (attribute == AccessibilityAttribute::Description)
        return String::make(KRCLocalizedString(QStringLiteral("3D rotation")));
    return ActionCell::accessibilityAttributeValue(attribute);
}

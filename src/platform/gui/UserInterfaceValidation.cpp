#include "UserInterfaceValidation.h"

#include "MenuItem.h"

#include "Number.h"

namespace ValidationSelector {
const Selector ValidateMenuItem("validateMenuItem:");
const Selector ValidateUserInterfaceItem("validateUserInterfaceItem:");
const Selector ValidateToolbarItem("validateToolbarItem:");
} // namespace ValidationSelector

Ref<Object> validationResult(bool valid)
{
    return Number::fromBool(valid);
}

bool validationAnswer(const Ref<Object>& answer)
{
    if (auto* number = dynamic_cast<Number*>(answer.get()))
        return number->boolValue();
    return answer != nullptr;
}

bool validateUserInterfaceItemWithTarget(Object* target, Object* item)
{
    if (!target)
        return false;
    Ref<Object> keep = Ref<Object>::retain(target);
    const Arguments arguments{Ref<Object>::retain(item)};
    if (dynamic_cast<MenuItem*>(item) && target->respondsToSelector(ValidationSelector::ValidateMenuItem))
        return validationAnswer(target->perform(ValidationSelector::ValidateMenuItem, arguments));
    if (target->respondsToSelector(ValidationSelector::ValidateUserInterfaceItem))
        return validationAnswer(target->perform(ValidationSelector::ValidateUserInterfaceItem, arguments));
    return true;
}

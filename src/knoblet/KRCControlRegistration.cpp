#include "KRCControlRegistration.h"

#include "KRCUserInterfaceItemValidator.h"
#include "KRCUserInterfaceItemValidatorHost.h"

#include "Control.h"
#include "Window.h"

namespace {

KRCUserInterfaceItemValidator* krcRegistrationValidator(Control* control)
{
    auto* host = control ? dynamic_cast<KRCUserInterfaceItemValidatorHost*>(control->window()) : nullptr;
    return host ? host->userInterfaceValidator() : nullptr;
}

} // namespace

void RegisterControl(Control* control)
{
    if (KRCUserInterfaceItemValidator* validator = krcRegistrationValidator(control))
        validator->registerUserInterfaceItem(control);
}

void UnregisterControl(Control* control)
{
    if (KRCUserInterfaceItemValidator* validator = krcRegistrationValidator(control))
        validator->unregisterUserInterfaceItem(control);
}

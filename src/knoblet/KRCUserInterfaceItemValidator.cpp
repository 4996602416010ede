#include "KRCUserInterfaceItemValidator.h"

#include "KRCUserInterfaceItemValidatorHost.h"
#include "KRUAssertionHandler.h"

#include "Application.h"
#include "Control.h"
#include "MenuItem.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "ToolbarItem.h"
#include "UserInterfaceValidation.h"
#include "Window.h"

#include <algorithm>
#include <functional>

TV_DEFINE_CLASS(KRCUserInterfaceItemValidator, Object)

namespace {

bool krcValidationRunning = false;

// The two sides a validation pass needs of an item besides its action: its target and its
// enabled state. The toolkit's items that have them are controls, menu items and toolbar items.
struct KRCValidatableSides {
    Object* target = nullptr;
    std::function<void(bool)> setEnabled;
};

std::optional<KRCValidatableSides> krcValidatableSides(Object* item)
{
    if (auto* control = dynamic_cast<Control*>(item))
        return KRCValidatableSides{control->target(), [control](bool on) { control->setEnabled(on); }};
    if (auto* menuItem = dynamic_cast<MenuItem*>(item))
        return KRCValidatableSides{menuItem->target(), [menuItem](bool on) { menuItem->setEnabled(on); }};
    if (auto* toolbarItem = dynamic_cast<ToolbarItem*>(item))
        return KRCValidatableSides{toolbarItem->target(), [toolbarItem](bool on) { toolbarItem->setEnabled(on); }};
    return std::nullopt;
}

bool krcAsk(Object* receiver, Selector request, Object* item)
{
    return validationAnswer(receiver->perform(request, {Ref<Object>::retain(item)}));
}

KRCUserInterfaceItemValidator* krcValidatorOfWindow(Window* window)
{
    auto* host = dynamic_cast<KRCUserInterfaceItemValidatorHost*>(window);
    return host ? host->userInterfaceValidator() : nullptr;
}

} // namespace

Ref<KRCUserInterfaceItemValidator> KRCUserInterfaceItemValidator::create(Window* hostWindow)
{
    return makeRef<KRCUserInterfaceItemValidator>(hostWindow);
}

KRCUserInterfaceItemValidator::KRCUserInterfaceItemValidator(Window* hostWindow) : m_hostWindow(hostWindow)
{
    if (!dynamic_cast<KRCUserInterfaceItemValidatorHost*>(hostWindow))
        KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector("initWithHostWindow:"), this,
            QStringLiteral(__FILE__), __LINE__, QStringLiteral("Invalid host"));
    if (hostWindow)
        m_updateObservation = NotificationCenter::defaultCenter().addObserver(WindowNotification::DidUpdate, hostWindow,
            [this](Notification& notification) { windowDidUpdate(notification); });
}

KRCUserInterfaceItemValidator::~KRCUserInterfaceItemValidator()
{
    unregisterAll();
    forgetHostWindow();
}

bool KRCUserInterfaceItemValidator::isValidationRunning()
{
    return krcValidationRunning;
}

void KRCUserInterfaceItemValidator::windowDidUpdate(Notification&)
{
    if (krcValidationRunning)
        return;
    krcValidationRunning = true;
    struct Reset {
        ~Reset() { krcValidationRunning = false; }
    } reset;
    Ref<Object> keep = Ref<Object>::retain(this);
    validateUserInterfaceItems();
}

void KRCUserInterfaceItemValidator::validateUserInterfaceItems()
{
    if (m_userInterfaceItems)
        validateUserInterfaceItems(userInterfaceItems());
}

void KRCUserInterfaceItemValidator::registerUserInterfaceItem(Object* item)
{
    if (!item)
        return;
    if (!m_userInterfaceItems)
        m_userInterfaceItems.emplace();
    auto& items = *m_userInterfaceItems;
    if (std::none_of(items.begin(), items.end(), [item](const Ref<Object>& entry) { return entry.get() == item; }))
        items.push_back(Ref<Object>::retain(item));
}

void KRCUserInterfaceItemValidator::unregisterUserInterfaceItem(Object* item)
{
    if (!m_userInterfaceItems)
        return;
    auto& items = *m_userInterfaceItems;
    items.erase(std::remove_if(items.begin(), items.end(), [item](const Ref<Object>& entry) { return entry.get() == item; }),
        items.end());
}

void KRCUserInterfaceItemValidator::unregisterAll()
{
    m_userInterfaceItems.reset();
}

void KRCUserInterfaceItemValidator::forgetHostWindow()
{
    if (!m_hostWindow)
        return;
    m_updateObservation.reset();
    m_hostWindow = nullptr;
}

std::vector<Object*> KRCUserInterfaceItemValidator::userInterfaceItems() const
{
    std::vector<Object*> items;
    if (m_userInterfaceItems)
        for (const Ref<Object>& item : *m_userInterfaceItems)
            items.push_back(item.get());
    return items;
}

void KRCUserInterfaceItemValidator::validateUserInterfaceItems(const std::vector<Object*>& items)
{
    // Validation may enable controls that in turn change the set; hold every item for the pass.
    std::vector<Ref<Object>> keep;
    for (Object* item : items)
        keep.push_back(Ref<Object>::retain(item));
    Application* application = Application::shared();
    for (Object* item : items) {
        auto* validated = dynamic_cast<ValidatedUserInterfaceItem*>(item);
        const std::optional<KRCValidatableSides> sides = krcValidatableSides(item);
        if (!validated || !sides)
            continue;
        const Selector action = validated->action();
        Object* receiver = application && !action.isNull() ? application->targetForAction(action, sides->target, item) : nullptr;
        if (!receiver || !receiver->respondsToSelector(action)) {
            sides->setEnabled(false);
            continue;
        }
        Ref<Object> keepReceiver = Ref<Object>::retain(receiver);
        bool enabled = true;
        if (receiver->respondsToSelector(ValidationSelector::ValidateToolbarItem))
            enabled = krcAsk(receiver, ValidationSelector::ValidateToolbarItem, item);
        else if (dynamic_cast<MenuItem*>(item) && receiver->respondsToSelector(ValidationSelector::ValidateMenuItem))
            enabled = krcAsk(receiver, ValidationSelector::ValidateMenuItem, item);
        else if (receiver->respondsToSelector(ValidationSelector::ValidateUserInterfaceItem))
            enabled = krcAsk(receiver, ValidationSelector::ValidateUserInterfaceItem, item);
        sides->setEnabled(enabled);
    }
}

bool KRCUserInterfaceItemValidator::registerUserInterfaceItem(Object* item, Window* referenceWindow)
{
    static const Selector method("registerUserInterfaceItem:referenceWindow:");
    if (!dynamic_cast<ValidatedUserInterfaceItem*>(item))
        KRUAssertionHandler::currentHandler().handleFailureInFunction(MOFullMethodName(KRCUserInterfaceItemValidator::staticClass(), method),
            QStringLiteral(__FILE__), __LINE__, QStringLiteral("item does not conform to NSValidatedUserInterfaceItem"));
    KRCUserInterfaceItemValidator* validator = krcValidatorOfWindow(referenceWindow);
    if (!dynamic_cast<KRCUserInterfaceItemValidatorHost*>(referenceWindow))
        KRUAssertionHandler::currentHandler().handleFailureInFunction(MOFullMethodName(KRCUserInterfaceItemValidator::staticClass(), method),
            QStringLiteral(__FILE__), __LINE__,
            QStringLiteral("window does not conform to KRCUserInterfaceItemValidatorHost"));
    if (!dynamic_cast<KRCUserInterfaceItemValidatorHost*>(referenceWindow))
        return false;
    if (validator)
        validator->registerUserInterfaceItem(item);
    return true;
}

bool KRCUserInterfaceItemValidator::unregisterUserInterfaceItem(Object* item, Window* referenceWindow)
{
    if (!dynamic_cast<KRCUserInterfaceItemValidatorHost*>(referenceWindow))
        return false;
    if (KRCUserInterfaceItemValidator* validator = krcValidatorOfWindow(referenceWindow))
        validator->unregisterUserInterfaceItem(item);
    return true;
}

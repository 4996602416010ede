#pragma once

#include "NotificationToken.h"
#include "Object.h"

#include <optional>
#include <vector>

class Notification;
class Window;

/// Enables and disables the controls registered with a window after each update of the window,
/// asking the object that would receive each control's action whether it can be performed now,
/// exactly as menu items are validated. The validator retains its items; it does not retain its
/// window, which owns it. Main thread only.
class KRCUserInterfaceItemValidator : public Object {
    TV_OBJECT(KRCUserInterfaceItemValidator)
public:
    /// Reports "Invalid host" when the window is not a `KRCUserInterfaceItemValidatorHost`, and
    /// goes on.
    static Ref<KRCUserInterfaceItemValidator> create(Window* hostWindow);
    explicit KRCUserInterfaceItemValidator(Window* hostWindow);

    Window* hostWindow() const noexcept { return m_hostWindow; }
    /// Validates the items unless a pass is running already, in any validator of the process: a
    /// window update caused by the pass starts no second one.
    void windowDidUpdate(Notification& notification);
    void validateUserInterfaceItems();
    /// Adding an item twice keeps one entry.
    void registerUserInterfaceItem(Object* item);
    void unregisterUserInterfaceItem(Object* item);
    void unregisterAll();
    /// Stops watching the window and forgets it.
    void forgetHostWindow();
    /// The registered items in order of registration (empty before the first).
    std::vector<Object*> userInterfaceItems() const;
    /// Whether any validator's pass triggered by a window update is running now.
    static bool isValidationRunning();

    /// Validates every item of the collection: an item needs an action, a target and an enabled
    /// state (controls, menu items and toolbar items have them; anything else is skipped). One
    /// whose action finds no receiver, or a receiver that lacks the action, is disabled; otherwise
    /// the receiver decides by "validateToolbarItem:" (for every kind of item), then
    /// "validateMenuItem:" (menu items), then "validateUserInterfaceItem:", and one answering
    /// none enables it.
    static void validateUserInterfaceItems(const std::vector<Object*>& items);
    /// Registers the item with the validator of the window when the window is a host and answers
    /// whether it did. An item that is not a validated item and a missing or non-host window are
    /// reported to the shared assertion handler; neither stops the registration.
    static bool registerUserInterfaceItem(Object* item, Window* referenceWindow);
    /// Unregisters the item when the window is a host; no reports.
    static bool unregisterUserInterfaceItem(Object* item, Window* referenceWindow);

protected:
    ~KRCUserInterfaceItemValidator() override;

private:
    Window* m_hostWindow = nullptr;
    std::optional<std::vector<Ref<Object>>> m_userInterfaceItems;
    NotificationToken m_updateObservation;
};

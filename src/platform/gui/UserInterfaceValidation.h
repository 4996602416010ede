#pragma once

// Validation of user-interface items: before a menu opens (and whenever a library asks), each item
// asks the object that would receive its action whether the action can be performed now.
//
// The validation requests are the run-time's methods, as actions are: a target answers
// "validateMenuItem:" or "validateUserInterfaceItem:" when its method table holds it (put there
// with `addValidationMethod`), and the method takes the item (boxed) and answers a boolean.

#include "Object.h"

#include <QString>

/// What a validated item answers: its action and its tag. Menu items have this side; validators
/// find it with a cast on the item they are given.
class ValidatedUserInterfaceItem {
public:
    virtual Selector action() const = 0;
    virtual int tag() const = 0;

protected:
    ~ValidatedUserInterfaceItem() = default;
};

namespace ValidationSelector {
extern const Selector ValidateMenuItem;          // "validateMenuItem:"
extern const Selector ValidateUserInterfaceItem; // "validateUserInterfaceItem:"
extern const Selector ValidateToolbarItem;       // "validateToolbarItem:"
} // namespace ValidationSelector

/// Asks the target about the item: "validateMenuItem:" first when the item is a menu item and the
/// target answers it, else "validateUserInterfaceItem:" when the target answers that; a target
/// answering neither allows the item. A nil target allows nothing.
bool validateUserInterfaceItemWithTarget(Object* target, Object* item);

/// Whether a validation method answered yes: a number by its boolean value, any other object yes.
bool validationAnswer(const Ref<Object>& answer);

/// The boxed boolean a validation method answers.
Ref<Object> validationResult(bool valid);

/// Puts a member function in the class's method table as a validation request.
template <class T>
void addValidationMethod(const char* selector, bool (T::*method)(Object* item))
{
    T::staticClass().addMethod(Selector(selector), [method](Object& self, const Arguments& arguments) -> Ref<Object> {
        return validationResult((static_cast<T&>(self).*method)(arguments.empty() ? nullptr : arguments.front().get()));
    });
}

#pragma once

// Bindings: a key of one object (the receiver, usually a view or a controller) kept equal to the
// value at a key path of another (the observed object, usually a controller).
//
// Binding observes the key path; whenever its value changes, and once as the binding is made, the
// value goes through the options' value transformer (by object or by registered name) and is set
// on the receiver with `setValueForKey` under the binding's name, so the receiver's setter runs.
// A value the user changes in the receiver goes back with `setValueThroughBinding`, reverse-
// transformed when the transformer allows it. `infoForBinding` answers what a binding is bound to.
//
// The receiver and the observed object are not retained. A receiver unbinds (or is unbound)
// before it goes; a binding whose receiver or observed object has gone does nothing. Main thread
// only.

#include "Dictionary.h"
#include "Object.h"

#include <QString>
#include <QStringList>

namespace BindingInfoKey {
extern const QString ObservedObject;  // "NSObservedObject"
extern const QString ObservedKeyPath; // "NSObservedKeyPath"
extern const QString Options;         // "NSOptions"
} // namespace BindingInfoKey

namespace BindingOption {
extern const QString ValueTransformer;     // "NSValueTransformer"
extern const QString ValueTransformerName; // "NSValueTransformerName"
} // namespace BindingOption

/// Binds the receiver's key `binding` to the key path of the observed object, replacing any
/// binding of that name. A transformer name that is not registered raises
/// NSInvalidArgumentException.
void bind(Object* receiver, const QString& binding, Object* observable, const QString& keyPath, const Dictionary* options = nullptr);
/// Removes the binding; nothing when there is none.
void unbind(Object* receiver, const QString& binding);
/// The observed object, the key path and the options (an empty dictionary without any) of the
/// binding, or null when the receiver has no binding of that name.
Ref<Dictionary> infoForBinding(const Object* receiver, const QString& binding);
/// The names of the receiver's bindings, in the order they were made.
QStringList bindingsOf(const Object* receiver);
/// Sets the value on the observed object's key path of the binding, reverse-transformed when the
/// transformer allows it. Answers false, doing nothing, when the receiver has no such binding.
bool setValueThroughBinding(Object* receiver, Ref<Object> value, const QString& binding);

#pragma once

#include "Object.h"

#include <QString>

/// Turns a value into another for an interface binding, and back when the transformer allows it.
/// Transformers are registered under a name for the life of the process, so that bindings can
/// name the one they use.
///
/// The registry is behind a lock; transformers themselves are used on the main thread.
class ValueTransformer : public Object {
    TV_OBJECT(ValueTransformer)
public:
    /// The transformer registered under the name, or null.
    static Ref<ValueTransformer> valueTransformerForName(const QString& name);
    /// Registers the transformer under the name, replacing any other; null removes the name.
    static void setValueTransformer(Ref<ValueTransformer> transformer, const QString& name);

    /// The class of the values `transformedValue` answers.
    virtual const Class& transformedValueClass() const = 0;
    virtual bool allowsReverseTransformation() const { return false; }
    virtual Ref<Object> transformedValue(const Object* value) const = 0;
    /// The inverse of `transformedValue`; null unless the transformer allows reverse transformation.
    virtual Ref<Object> reverseTransformedValue(const Object* value) const;

protected:
    ValueTransformer() = default;
    ~ValueTransformer() override = default;
};

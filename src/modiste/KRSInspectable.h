#pragma once

#include "Object.h"

#include <QString>

class Array;
class Dictionary;
class Set;

/// What inspectors edit: styles and the model objects shown in inspector panes. Keys are property
/// names; values are objects, null meaning no value. A scope narrows a request to a part of the
/// object (a text range, a cell); objects without parts ignore it.
class KRSInspectable {
public:
    virtual ~KRSInspectable() = default;

    virtual Ref<Object> valueForProperty(const QString& key) const = 0;
    virtual Ref<Object> valueForProperty(const QString& key, Object* scope) const = 0;
    /// The distinct values the key has over the object's parts, or null.
    virtual Ref<Set> valuesForProperty(const QString& key) const = 0;
    virtual Ref<Set> valuesForProperty(const QString& key, Object* scope) const = 0;
    /// Key to `valuesForProperty`, leaving out keys without values.
    virtual Ref<Dictionary> valuesForProperties(const Set& keys, Object* scope) const = 0;

    virtual void setValue(Ref<Object> value, const QString& key) = 0;
    virtual void setValue(Ref<Object> value, const QString& key, Object* scope) = 0;
    virtual void setValuesForProperties(const Dictionary& values) = 0;
    virtual void setValuesForProperties(const Dictionary& values, Object* scope) = 0;
    virtual bool validateValue(const Object* value, const QString& key) const = 0;

    virtual bool isStateMixedForProperty(const QString& key) const = 0;
    /// Key to a boolean number.
    virtual Ref<Dictionary> isStateMixedForProperties(const Set& keys, Object* scope) const = 0;
    /// Sets of key strings; null for none.
    virtual Ref<Set> inspectableProperties() const = 0;
    virtual Ref<Set> mutableProperties() const = 0;
    virtual bool canInspectProperty(const QString& key) const = 0;
    virtual bool canMutateProperty(const QString& key) const = 0;
    virtual bool canMutateViaAction(const QString& action) const = 0;
    virtual void mutateViaAction(const QString& action, Object* arguments) = 0;
    virtual Object* document() const = 0;
};

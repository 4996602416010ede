#pragma once

// Key-value coding: reading and writing an object's properties by name, on the run-time's method
// tables.
//
// A readable key "name" is a method of that name (or "getName", "isName") taking no arguments
// and answering the boxed value; a writable key is the method "setName:" taking the boxed value.
// `KeyValueCoding::addProperty` puts typed member functions there, boxing and unboxing numbers,
// strings and objects. Dictionaries answer their entries and arrays the values of their members.
// A key that no method answers goes to the class's undefined-key step ("valueForUndefinedKey:"
// or "setValue:forUndefinedKey:", methods a class may add with `addUndefinedKeySteps`), which
// raises NSUnknownKeyException unless the class says otherwise.
//
// Writing through `setValueForKey` tells key-value observers of the key (see
// KeyValueObserving.h). Main thread only, like the observing it drives.

#include "Exception.h"
#include "Number.h"
#include "Object.h"
#include "String.h"

#include <QString>

#include <type_traits>

namespace ExceptionName {
extern const QString UndefinedKey; // "NSUnknownKeyException"
} // namespace ExceptionName

/// The value for the key: its getter's answer, a dictionary's entry, an array of the members'
/// values (nil members' values as `Null`), or the undefined-key step's answer. Nil answers nil.
Ref<Object> valueForKey(Object* object, const QString& key);
/// Writes through the key's setter, telling the key's observers before and after; a mutable
/// dictionary sets (nil removes) the entry, an array sets the key on each member. A key without a
/// setter goes to the undefined-key step. Nil does nothing.
void setValueForKey(Object* object, Ref<Object> value, const QString& key);
/// Follows the dot-separated keys; a nil on the way answers nil.
Ref<Object> valueForKeyPath(Object* object, const QString& keyPath);
/// Sets the last key of the path on the object the keys before it lead to (nothing when that is
/// nil).
void setValueForKeyPath(Object* object, Ref<Object> value, const QString& keyPath);

/// The standard undefined-key steps, for classes whose own steps fall back on them: each raises
/// NSUnknownKeyException naming the object and the key.
[[noreturn]] void raiseValueForUndefinedKey(const Object* object, const QString& key);
[[noreturn]] void raiseSetValueForUndefinedKey(const Object* object, const QString& key);
/// What a scalar setter does with nil unless the class adds "setNilValueForKey:": raises
/// NSInvalidArgumentException.
void setNilValueForKey(Object* object, const QString& key);

namespace KeyValueCoding {

/// "name" → "setName:", the selector of a key's setter.
QString setterName(const QString& key);

/// How a property's C++ type is boxed for the method tables and unboxed from them. Scalars take
/// numbers (or number strings); a nil for a scalar goes to the nil-value step, so `unbox` is only
/// asked with an object there.
template <class V, class = void>
struct Box;

template <class V>
struct Box<V, std::enable_if_t<std::is_arithmetic_v<V>>> {
    static constexpr bool isScalar = true;
    static Ref<Object> box(V value)
    {
        if constexpr (std::is_same_v<V, bool>)
            return Number::fromBool(value);
        else if constexpr (std::is_floating_point_v<V>)
            return sizeof(V) == sizeof(float) ? Number::fromFloat(float(value)) : Number::fromDouble(double(value));
        else if constexpr (std::is_signed_v<V>)
            return sizeof(V) <= 4 ? Number::fromInt(std::int32_t(value)) : Number::fromLongLong((long long)value);
        else
            return sizeof(V) <= 4 ? Number::fromUnsignedInt(std::uint32_t(value))
                                  : Number::fromUnsignedLongLong((unsigned long long)value);
    }
    static V unbox(Object* value, const QString& key);
};

[[noreturn]] void raiseWrongValueClass(const Object* value, const QString& key, const char* expected);
/// A number's value, or a string's numeric reading; anything else raises.
double numericValue(Object* value, const QString& key, bool* isInteger, long long* integer);

template <class V>
V Box<V, std::enable_if_t<std::is_arithmetic_v<V>>>::unbox(Object* value, const QString& key)
{
    if (auto* number = dynamic_cast<Number*>(value)) {
        if constexpr (std::is_same_v<V, bool>)
            return number->boolValue();
        else if constexpr (std::is_floating_point_v<V>)
            return V(number->doubleValue());
        else if constexpr (std::is_signed_v<V>)
            return V(number->longLongValue());
        else
            return V(number->unsignedLongLongValue());
    }
    bool isInteger = false;
    long long integer = 0;
    double real = numericValue(value, key, &isInteger, &integer);
    if constexpr (std::is_floating_point_v<V>)
        return V(real);
    else if constexpr (std::is_same_v<V, bool>)
        return isInteger ? integer != 0 : real != 0;
    else
        return isInteger ? V(integer) : V(real);
}

template <>
struct Box<QString> {
    static constexpr bool isScalar = false;
    static Ref<Object> box(const QString& value) { return value.isNull() ? nullptr : String::make(value); }
    static QString unbox(Object* value, const QString& key)
    {
        if (!value)
            return QString();
        if (auto* string = dynamic_cast<String*>(value))
            return string->string();
        raiseWrongValueClass(value, key, "String");
    }
};

template <class T>
struct Box<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr bool isScalar = false;
    static Ref<Object> box(const Ref<T>& value) { return value; }
    static Ref<T> unbox(Object* value, const QString& key)
    {
        if (!value)
            return nullptr;
        if (auto* typed = dynamic_cast<T*>(value))
            return Ref<T>::retain(typed);
        raiseWrongValueClass(value, key, T::staticClass().name().toUtf8().constData());
    }
};

template <class T>
struct Box<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr bool isScalar = false;
    static Ref<Object> box(T* value) { return Ref<Object>::retain(value); }
    static T* unbox(Object* value, const QString& key)
    {
        if (!value)
            return nullptr;
        if (auto* typed = dynamic_cast<T*>(value))
            return typed;
        raiseWrongValueClass(value, key, T::staticClass().name().toUtf8().constData());
    }
};

/// Puts a typed getter in the class's method table under the key.
template <class T, class C, class V>
void addGetter(const char* key, V (C::*getter)() const)
{
    static_assert(std::is_base_of_v<C, T>, "the getter is a member of the class or a superclass");
    using Plain = std::remove_cv_t<std::remove_reference_t<V>>;
    T::staticClass().addMethod(Selector(key), [getter](Object& self, const Arguments&) -> Ref<Object> {
        return Box<Plain>::box((static_cast<const C&>(static_cast<const T&>(self)).*getter)());
    });
}

/// Puts a typed setter in the class's method table as "setKey:". A nil for a scalar goes to the
/// nil-value step instead of the setter. What the setter answers (some say whether anything
/// changed) is dropped.
template <class T, class C, class R, class V>
void addSetter(const char* key, R (C::*setter)(V))
{
    static_assert(std::is_base_of_v<C, T>, "the setter is a member of the class or a superclass");
    using Plain = std::remove_cv_t<std::remove_reference_t<V>>;
    const QString name = QString::fromUtf8(key);
    T::staticClass().addMethod(Selector(setterName(name)), [setter, name](Object& self, const Arguments& arguments) -> Ref<Object> {
        Object* value = arguments.empty() ? nullptr : arguments.front().get();
        if constexpr (Box<Plain>::isScalar) {
            if (!value) {
                setNilValueForKey(&self, name);
                return nullptr;
            }
        }
        (static_cast<C&>(static_cast<T&>(self)).*setter)(Box<Plain>::unbox(value, name));
        return nullptr;
    });
}

template <class T, class G, class S>
void addProperty(const char* key, G getter, S setter)
{
    addGetter<T>(key, getter);
    addSetter<T>(key, setter);
}

/// Gives the class its own undefined-key steps; either may be null to keep the standard one.
template <class T>
void addUndefinedKeySteps(Ref<Object> (T::*getter)(const QString& key), void (T::*setter)(Object* value, const QString& key))
{
    if (getter) {
        T::staticClass().addMethod(Selector("valueForUndefinedKey:"), [getter](Object& self, const Arguments& arguments) -> Ref<Object> {
            auto* key = arguments.empty() ? nullptr : dynamic_cast<String*>(arguments.front().get());
            return (static_cast<T&>(self).*getter)(key ? key->string() : QString());
        });
    }
    if (setter) {
        T::staticClass().addMethod(Selector("setValue:forUndefinedKey:"), [setter](Object& self, const Arguments& arguments) -> Ref<Object> {
            auto* key = arguments.size() < 2 ? nullptr : dynamic_cast<String*>(arguments[1].get());
            (static_cast<T&>(self).*setter)(arguments.empty() ? nullptr : arguments.front().get(), key ? key->string() : QString());
            return nullptr;
        });
    }
}

} // namespace KeyValueCoding

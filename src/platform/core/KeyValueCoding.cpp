#include "KeyValueCoding.h"

#include "Array.h"
#include "Dictionary.h"
#include "KeyValueObserving.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Null.h"

namespace ExceptionName {
const QString UndefinedKey = QStringLiteral("NSUnknownKeyException");
} // namespace ExceptionName

namespace {

QString kvcObjectName(const Object* object)
{
    return QStringLiteral("<%1 0x%2>").arg(object->className(), QString::number(quintptr(object), 16));
}

QString kvcCapitalized(const QString& key)
{
    if (key.isEmpty())
        return key;
    return key.left(1).toUpper() + key.mid(1);
}

Class::Implementation kvcGetterFor(const Class& cls, const QString& key)
{
    const QString capitalized = kvcCapitalized(key);
    for (const QString& name : {QStringLiteral("get") + capitalized, key, QStringLiteral("is") + capitalized}) {
        if (Class::Implementation getter = cls.implementation(Selector(name)))
            return getter;
    }
    return {};
}

} // namespace

QString KeyValueCoding::setterName(const QString& key)
{
    return QStringLiteral("set") + kvcCapitalized(key) + QLatin1Char(':');
}

void KeyValueCoding::raiseWrongValueClass(const Object* value, const QString& key, const char* expected)
{
    raiseException(ExceptionName::InvalidArgument,
                   QStringLiteral("the value %1 for the key %2 is not a %3").arg(kvcObjectName(value), key, QString::fromUtf8(expected)));
}

double KeyValueCoding::numericValue(Object* value, const QString& key, bool* isInteger, long long* integer)
{
    if (auto* string = dynamic_cast<String*>(value)) {
        bool ok = false;
        const QString text = string->string().trimmed();
        long long whole = text.toLongLong(&ok);
        if (ok) {
            *isInteger = true;
            *integer = whole;
            return double(whole);
        }
        double real = text.toDouble(&ok);
        *isInteger = false;
        // A string that is no number reads as 0, as the platform's string-to-number reading does.
        return ok ? real : 0.0;
    }
    raiseWrongValueClass(value, key, "Number");
}

[[noreturn]] void raiseValueForUndefinedKey(const Object* object, const QString& key)
{
    raiseException(ExceptionName::UndefinedKey,
                   QStringLiteral("[%1 valueForUndefinedKey:]: this class is not key value coding-compliant for the key %2.")
                       .arg(kvcObjectName(object), key));
}

[[noreturn]] void raiseSetValueForUndefinedKey(const Object* object, const QString& key)
{
    raiseException(ExceptionName::UndefinedKey,
                   QStringLiteral("[%1 setValue:forUndefinedKey:]: this class is not key value coding-compliant for the key %2.")
                       .arg(kvcObjectName(object), key));
}

void setNilValueForKey(Object* object, const QString& key)
{
    if (Class::Implementation step = object->objectClass().implementation(Selector("setNilValueForKey:"))) {
        step(*object, {String::make(key)});
        return;
    }
    raiseException(ExceptionName::InvalidArgument,
                   QStringLiteral("[%1 setNilValueForKey]: could not set nil as the value for the key %2.").arg(kvcObjectName(object), key));
}

Ref<Object> valueForKey(Object* object, const QString& key)
{
    if (!object)
        return nullptr;
    if (auto* dictionary = dynamic_cast<Dictionary*>(object))
        return dictionary->objectForKey(key);
    if (auto* array = dynamic_cast<Array*>(object)) {
        std::vector<Ref<Object>> values;
        values.reserve(array->count());
        for (std::size_t index = 0; index < array->count(); ++index) {
            Ref<Object> value = valueForKey(array->objectAtIndex(index).get(), key);
            values.push_back(value ? std::move(value) : Ref<Object>(Null::ref()));
        }
        return Array::make(std::move(values));
    }
    Ref<Object> keep = Ref<Object>::retain(object);
    const Class& cls = object->objectClass();
    if (Class::Implementation getter = kvcGetterFor(cls, key))
        return getter(*object, {});
    if (Class::Implementation step = cls.implementation(Selector("valueForUndefinedKey:")))
        return step(*object, {String::make(key)});
    raiseValueForUndefinedKey(object, key);
}

void setValueForKey(Object* object, Ref<Object> value, const QString& key)
{
    if (!object)
        return;
    Ref<Object> keep = Ref<Object>::retain(object);
    if (auto* dictionary = dynamic_cast<MutableDictionary*>(object)) {
        changeValueForKey(object, key, [&] {
            if (value)
                dictionary->setObject(std::move(value), key);
            else
                dictionary->removeObjectForKey(key);
        });
        return;
    }
    if (auto* array = dynamic_cast<Array*>(object)) {
        for (std::size_t index = 0; index < array->count(); ++index)
            setValueForKey(array->objectAtIndex(index).get(), value, key);
        return;
    }
    const Class& cls = object->objectClass();
    if (Class::Implementation setter = cls.implementation(Selector(KeyValueCoding::setterName(key)))) {
        changeValueForKey(object, key, [&] { setter(*object, {value}); });
        return;
    }
    if (Class::Implementation step = cls.implementation(Selector("setValue:forUndefinedKey:"))) {
        step(*object, {value, String::make(key)});
        return;
    }
    raiseSetValueForUndefinedKey(object, key);
}

Ref<Object> valueForKeyPath(Object* object, const QString& keyPath)
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return valueForKey(object, keyPath);
    Ref<Object> first = valueForKey(object, keyPath.left(dot));
    return valueForKeyPath(first.get(), keyPath.mid(dot + 1));
}

void setValueForKeyPath(Object* object, Ref<Object> value, const QString& keyPath)
{
    const qsizetype dot = keyPath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        setValueForKey(object, std::move(value), keyPath);
        return;
    }
    Ref<Object> owner = valueForKeyPath(object, keyPath.left(dot));
    setValueForKey(owner.get(), std::move(value), keyPath.mid(dot + 1));
}

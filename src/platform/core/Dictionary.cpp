#include "Dictionary.h"

#include "Array.h"
#include "CollectionDescription.h"
#include "CollectionValidation.h"
#include "Exception.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

TV_DEFINE_CLASS(Dictionary, Object)

KeyValue::KeyValue(const QString& key, Ref<Object> value) : key(String::make(key)), value(std::move(value)) {}

Ref<Dictionary> Dictionary::make(std::initializer_list<KeyValue> entries)
{
    return make(std::vector<KeyValue>(entries));
}

Ref<Dictionary> Dictionary::make(const std::vector<KeyValue>& entries)
{
    Ref<Dictionary> dictionary = Ref<Dictionary>::adopt(new Dictionary());
    for (const KeyValue& entry : entries)
        dictionary->store(entry.key, entry.value, "initWithObjects:forKeys:count:");
    return dictionary;
}

void Dictionary::checkEntry(const Object* key, const Object* value, const char* selector) const
{
    if (!key || !value) {
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("*** -[%1 %2]: attempt to insert nil %3")
                .arg(className(), QLatin1String(selector), key ? QStringLiteral("value") : QStringLiteral("key")));
    }
    if (!m_table.behaviour().byIdentity)
        detail::validateCollectionMember(key, *this);
}

void Dictionary::store(Ref<Object> key, Ref<Object> value, const char* selector)
{
    checkEntry(key.get(), value.get(), selector);
    m_table.insert(key.get(), std::move(value));
}

void Dictionary::storeDistinct(Ref<Object> key, Ref<Object> value, const char* selector)
{
    checkEntry(key.get(), value.get(), selector);
    const KeyBehaviour& behaviour = m_table.behaviour();
    // An immutable string is its own copy, so its count passes to the table as it is.
    static const Class& stringClass = String::staticClass();
    if (behaviour.copies && behaviour.retains && &key->objectClass() == &stringClass) {
        m_table.insertDistinctCounted(key.leak(), std::move(value));
        return;
    }
    m_table.insertDistinct(key.get(), std::move(value));
}

Ref<Object> Dictionary::objectForKey(const Object* key) const
{
    const Entry* entry = m_table.find(key);
    return entry ? entry->value : nullptr;
}

Ref<Object> Dictionary::objectForKey(const QString& key) const
{
    const Ref<String> boxed = String::make(key);
    return objectForKey(boxed.get());
}

bool Dictionary::containsKey(const QString& key) const
{
    const Ref<String> boxed = String::make(key);
    return containsKey(boxed.get());
}

QString Dictionary::stringForKey(const QString& key) const
{
    const Ref<String> value = objectForKeyAs<String>(key);
    return value ? value->string() : QString();
}

Ref<Number> Dictionary::numberForKey(const QString& key) const
{
    return objectForKeyAs<Number>(key);
}

Ref<Array> Dictionary::arrayForKey(const QString& key) const
{
    return objectForKeyAs<Array>(key);
}

Ref<Dictionary> Dictionary::dictionaryForKey(const QString& key) const
{
    return objectForKeyAs<Dictionary>(key);
}

Ref<Array> Dictionary::allKeys() const
{
    std::vector<Ref<Object>> keys;
    keys.reserve(m_table.size());
    for (const Entry& entry : m_table)
        keys.push_back(Ref<Object>::retain(entry.key));
    return Array::make(std::move(keys));
}

Ref<Array> Dictionary::allValues() const
{
    std::vector<Ref<Object>> values;
    values.reserve(m_table.size());
    for (const Entry& entry : m_table)
        values.push_back(entry.value);
    return Array::make(std::move(values));
}

Ref<Array> Dictionary::allKeysForObject(const Object* object) const
{
    std::vector<Ref<Object>> keys;
    for (const Entry& entry : m_table) {
        if (objectsEqual(entry.value.get(), object))
            keys.push_back(Ref<Object>::retain(entry.key));
    }
    return Array::make(std::move(keys));
}

bool Dictionary::isEqual(const Object* other) const
{
    const auto* dictionary = dynamic_cast<const Dictionary*>(other);
    return dictionary && isEqualToDictionary(*dictionary);
}

bool Dictionary::isEqualToDictionary(const Dictionary& other) const
{
    if (&other == this)
        return true;
    if (other.count() != count())
        return false;
    for (const Entry& entry : m_table) {
        const Entry* match = other.m_table.find(entry.key);
        if (!match || !objectsEqual(entry.value.get(), match->value.get()))
            return false;
    }
    return true;
}

QString Dictionary::description() const
{
    return descriptionWithIndent(0);
}

QString Dictionary::descriptionWithIndent(int level) const
{
    const QString inner = detail::indentation(level + 1);
    QString text = QStringLiteral("{\n");
    for (const Entry& entry : m_table) {
        text += inner + detail::describeMember(entry.key, level + 1) + QStringLiteral(" = ")
            + detail::describeMember(entry.value.get(), level + 1) + QStringLiteral(";\n");
    }
    return text + detail::indentation(level) + QLatin1Char('}');
}

Ref<Object> Dictionary::copy() const
{
    return Ref<Object>::retain(const_cast<Dictionary*>(this));
}

Ref<Dictionary> Dictionary::immutableCopy() const
{
    Ref<Dictionary> result = Ref<Dictionary>::adopt(new Dictionary());
    for (const Entry& entry : m_table)
        result->m_table.insert(entry.key, entry.value);
    return result;
}

Ref<Object> Dictionary::mutableCopy() const
{
    Ref<MutableDictionary> result = MutableDictionary::make();
    result->addEntriesFromDictionary(*this);
    return result;
}

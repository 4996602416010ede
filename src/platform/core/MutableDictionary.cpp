#include "MutableDictionary.h"

#include "String.h"

TV_DEFINE_CLASS(MutableDictionary, Dictionary)

Ref<MutableDictionary> MutableDictionary::make(std::initializer_list<KeyValue> entries)
{
    return make(std::vector<KeyValue>(entries));
}

Ref<MutableDictionary> MutableDictionary::make(const std::vector<KeyValue>& entries)
{
    Ref<MutableDictionary> dictionary = Ref<MutableDictionary>::adopt(new MutableDictionary());
    for (const KeyValue& entry : entries)
        dictionary->setObject(entry.value, entry.key);
    return dictionary;
}

Ref<MutableDictionary> MutableDictionary::makeWithCapacity(std::size_t capacity)
{
    Ref<MutableDictionary> dictionary = Ref<MutableDictionary>::adopt(new MutableDictionary());
    dictionary->m_table.reserve(capacity);
    return dictionary;
}

Ref<MutableDictionary> MutableDictionary::makeWithDistinctKeys(KeyValue* entries, std::size_t count)
{
    Ref<MutableDictionary> dictionary = makeWithCapacity(count);
    for (std::size_t i = 0; i < count; ++i)
        dictionary->storeDistinct(std::move(entries[i].key), std::move(entries[i].value), "setObject:forKey:");
    return dictionary;
}

void MutableDictionary::setObject(Ref<Object> value, Ref<Object> key)
{
    store(std::move(key), std::move(value), "setObject:forKey:");
}

void MutableDictionary::setObject(Ref<Object> value, const QString& key)
{
    setObject(std::move(value), String::make(key));
}

void MutableDictionary::removeObjectForKey(const Object* key)
{
    m_table.erase(key);
}

void MutableDictionary::removeObjectForKey(const QString& key)
{
    const Ref<String> boxed = String::make(key);
    removeObjectForKey(boxed.get());
}

void MutableDictionary::removeAllObjects()
{
    m_table.clear();
}

void MutableDictionary::addEntriesFromDictionary(const Dictionary& other)
{
    if (&other == this)
        return;
    for (const Entry& entry : other)
        setObject(entry.value, Ref<Object>::retain(entry.key));
}

void MutableDictionary::setDictionary(const Dictionary& other)
{
    if (&other == this)
        return;
    removeAllObjects();
    addEntriesFromDictionary(other);
}

Ref<Object> MutableDictionary::copy() const
{
    return immutableCopy();
}

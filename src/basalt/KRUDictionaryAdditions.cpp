#include "KRUDictionaryAdditions.h"

#include "KRUCollectionAdditionsSupport.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "Set.h"
#include "String.h"
#include "StringNumbers.h"

namespace {

std::vector<Ref<Object>> valuesOf(const Dictionary& dictionary)
{
    std::vector<Ref<Object>> values;
    values.reserve(dictionary.count());
    for (const Dictionary::Entry& entry : dictionary)
        values.push_back(entry.value);
    return values;
}

void performOnEach(const Dictionary& dictionary, Selector selector, const Arguments& arguments)
{
    for (const Ref<Object>& value : valuesOf(dictionary))
        value->perform(selector, arguments);
}

template <class Keep>
Ref<MutableDictionary> subset(const Dictionary& dictionary, Keep keep)
{
    Ref<MutableDictionary> result = MutableDictionary::make();
    for (const Dictionary::Entry& entry : dictionary) {
        if (keep(entry.key))
            result->setObject(entry.value, Ref<Object>::retain(entry.key));
    }
    return result;
}

} // namespace

bool boolValueForKey(const Dictionary& dictionary, const Object* key)
{
    const Ref<Object> value = dictionary.objectForKey(key);
    if (!value)
        return false;
    if (objectCast<Number>(value.get()) || objectCast<String>(value.get()))
        return StringNumbers::boolValueOfObject(value.get());
    static const Selector boolValue("boolValue");
    if (value->respondsToSelector(boolValue))
        return kru_detail::answerIsTrue(value->perform(boolValue).get());
    return false;
}

bool boolValueForKey(const Dictionary& dictionary, const QString& key)
{
    const Ref<String> boxed = String::make(key);
    return boolValueForKey(dictionary, boxed.get());
}

Ref<MutableDictionary> dictionarySubsetWithKeysInSet(const Dictionary& dictionary, const Set* keys)
{
    return subset(dictionary, [keys](const Object* key) { return keys && keys->containsObject(key); });
}

Ref<MutableDictionary> dictionarySubsetWithoutKeysInSet(const Dictionary& dictionary, const Set* keys)
{
    return subset(dictionary, [keys](const Object* key) { return !keys || !keys->containsObject(key); });
}

void makeObjectsPerformSelector(const Dictionary& dictionary, Selector selector)
{
    performOnEach(dictionary, selector, {});
}

void makeObjectsPerformSelectorWithObject(const Dictionary& dictionary, Selector selector, Object* object)
{
    performOnEach(dictionary, selector, {Ref<Object>::retain(object)});
}

void makeObjectsPerformSelectorWithObjectWithObject(const Dictionary& dictionary, Selector selector, Object* first,
                                                    Object* second)
{
    performOnEach(dictionary, selector, {Ref<Object>::retain(first), Ref<Object>::retain(second)});
}

void makeObjectsPerformSelectorIfImplemented(const Dictionary& dictionary, Selector selector)
{
    for (const Ref<Object>& value : valuesOf(dictionary)) {
        if (value->respondsToSelector(selector))
            value->perform(selector);
    }
}

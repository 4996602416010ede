#include "KRSDerivingStyle.h"

#include "KRUAssert.h"

#include "Dictionary.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "String.h"

TV_DEFINE_CLASS(KRSDerivingStyle, KRSAggregateStyle)

namespace {
const bool derivingStyleRegistered = [] {
    KRSStyle::registerStyleClass<KRSDerivingStyle>();
    return true;
}();

/// The map itself when no key passes the test; otherwise a mutable copy that `convert` rewrites.
template <class Test, class Convert>
Ref<Dictionary> convertedIfAnyKey(const Dictionary& map, Test test, Convert convert)
{
    for (const auto& [key, value] : map) {
        if (test(key->description())) {
            Ref<MutableDictionary> converted = objectCast<MutableDictionary>(map.mutableCopy());
            convert(*converted);
            return converted;
        }
    }
    return Ref<Dictionary>::retain(const_cast<Dictionary*>(&map));
}
} // namespace

bool KRSDerivingStyle::initWithName(const QString& name, const QString& identifier, const QString& parentIdentifier,
                                    const Dictionary* overridePropertyMap, bool isLocked)
{
    (void)derivingStyleRegistered;
    if (!KRSAggregateStyle::initWithName(name, identifier, parentIdentifier, nullptr, isLocked))
        return false;
    // Derived keys of the map become their source keys; without a stylesheet nothing is
    // registered or announced.
    if (overridePropertyMap)
        setValuesForProperties(*overridePropertyMap);
    return true;
}

Ref<Object> KRSDerivingStyle::valueForProperty(const QString& key) const
{
    if (isDerivedProperty(key))
        return deriveValueForProperty(key);
    return KRSAggregateStyle::valueForProperty(key);
}

Ref<Object> KRSDerivingStyle::overrideValueForProperty(const QString& key) const
{
    if (isDerivedProperty(key) && overridesProperty(key))
        return deriveValueForProperty(key);
    return KRSAggregateStyle::overrideValueForProperty(key);
}

bool KRSDerivingStyle::overridesProperty(const QString& key) const
{
    const QString source = sourcePropertyForProperty(key);
    return KRSAggregateStyle::overridesProperty(source.isNull() ? key : source);
}

bool KRSDerivingStyle::definesProperty(const QString& key) const
{
    const QString source = sourcePropertyForProperty(key);
    return KRSAggregateStyle::definesProperty(source.isNull() ? key : source);
}

void KRSDerivingStyle::setValue(Ref<Object> value, const QString& key)
{
    if (!isDerivedProperty(key)) {
        KRSAggregateStyle::setValue(std::move(value), key);
        return;
    }
    Ref<MutableDictionary> map = MutableDictionary::make({{key, value ? value : Ref<Object>::retain(nullValue())}});
    convertToTruePropertyMap(*map);
    KRSAggregateStyle::setValuesForProperties(*map);
}

void KRSDerivingStyle::setValuesForProperties(const Dictionary& values)
{
    KRSAggregateStyle::setValuesForProperties(*truePropertyMapFromPropertyMap(values));
}

void KRSDerivingStyle::lockedStyleSetValuesForProperties(const Dictionary& values, unsigned flags)
{
    KRSAggregateStyle::lockedStyleSetValuesForProperties(*truePropertyMapFromPropertyMap(values), flags);
}

Ref<Dictionary> KRSDerivingStyle::truePropertyMapFromPropertyMap(const Dictionary& map) const
{
    return convertedIfAnyKey(
        map, [this](const QString& key) { return isDerivedProperty(key); },
        [this](MutableDictionary& converted) { convertToTruePropertyMap(converted); });
}

Ref<Dictionary> KRSDerivingStyle::derivedPropertyMapFromPropertyMap(const Dictionary& map) const
{
    return convertedIfAnyKey(
        map, [this](const QString& key) { return isSourceProperty(key); },
        [this](MutableDictionary& converted) { convertToDerivedPropertyMap(converted); });
}

Ref<MutableDictionary> KRSDerivingStyle::propertyMap() const
{
    Ref<MutableDictionary> map = KRSAggregateStyle::propertyMap();
    if (map)
        convertToDerivedPropertyMap(*map);
    return map;
}

Ref<Dictionary> KRSDerivingStyle::overridePropertyMap() const
{
    Ref<Dictionary> own = KRSAggregateStyle::overridePropertyMap();
    return own ? derivedPropertyMapFromPropertyMap(*own) : nullptr;
}

void KRSDerivingStyle::removeValueForProperty(const QString& key)
{
    if (isDerivedProperty(key))
        removeDerivedValueForProperty(key);
    else
        KRSAggregateStyle::removeValueForProperty(key);
}

void KRSDerivingStyle::removeValuesForProperties(const Set& keys)
{
    Ref<MutableSet> rest = MutableSet::make();
    for (Object* key : keys) {
        if (isDerivedProperty(key->description()))
            removeDerivedValueForProperty(key->description());
        else
            rest->addObject(Ref<Object>::retain(key));
    }
    KRSAggregateStyle::removeValuesForProperties(*rest);
}

void KRSDerivingStyle::lockedStyleRemoveValuesForProperties(const Set& keys, unsigned flags)
{
    Ref<MutableSet> rest = MutableSet::make();
    for (Object* key : keys) {
        if (isDerivedProperty(key->description())) {
            KRU_FAIL("Can't remove the value of a derived property %@.", key);
            continue;
        }
        rest->addObject(Ref<Object>::retain(key));
    }
    KRSAggregateStyle::lockedStyleRemoveValuesForProperties(*rest, flags);
}

void KRSDerivingStyle::validate()
{
    KRSAggregateStyle::validate();
    if (const Ref<Dictionary> own = KRSAggregateStyle::overridePropertyMap()) {
        for (const auto& [key, value] : *own)
            KRU_ASSERT(!isDerivedProperty(key->description()), "Found derived property %@ in property map.", key);
    }
}

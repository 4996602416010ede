#include "KRDScriptProxyObject.h"

#include "KRULog.h"

#include "Exception.h"
#include "Format.h"
#include "MutableSet.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

TV_DEFINE_CLASS(KRDScriptProxyObject, Object)

Ref<KRDScriptProxyObject> KRDScriptProxyObject::make()
{
    Ref<KRDScriptProxyObject> proxy = Ref<KRDScriptProxyObject>::adopt(new KRDScriptProxyObject);
    proxy->init();
    return proxy;
}

void KRDScriptProxyObject::setObject(Object* object)
{
    m_object = Ref<Object>::retain(object);
}

KRSInspectable* KRDScriptProxyObject::inspectable() const
{
    return dynamic_cast<KRSInspectable*>(m_object.get());
}

Ref<Dictionary> KRDScriptProxyObject::propertyMap() const
{
    return objectCast<Dictionary>(m_initialPropertyMap->copy());
}

Object* KRDScriptProxyObject::document() const
{
    KRSInspectable* target = inspectable();
    return target ? target->document() : nullptr;
}

Ref<Set> KRDScriptProxyObject::inspectableProperties() const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target ? target->inspectableProperties() : nullptr;
    }
    return m_initialProperties;
}

Ref<Set> KRDScriptProxyObject::mutableProperties() const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target ? target->mutableProperties() : nullptr;
    }
    return m_initialProperties;
}

bool KRDScriptProxyObject::canInspectProperty(const QString& key) const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target && target->canInspectProperty(key);
    }
    return m_initialProperties && m_initialProperties->containsObject(String::make(key).get());
}

bool KRDScriptProxyObject::canMutateProperty(const QString& key) const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target && target->canMutateProperty(key);
    }
    return m_initialProperties && m_initialProperties->containsObject(String::make(key).get());
}

bool KRDScriptProxyObject::isStateMixedForProperty(const QString& key) const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target && target->isStateMixedForProperty(key);
    }
    return false;
}

Ref<Dictionary> KRDScriptProxyObject::isStateMixedForProperties(const Set& keys, Object* scope) const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target ? target->isStateMixedForProperties(keys, scope) : nullptr;
    }
    Ref<MutableDictionary> mixed = MutableDictionary::make();
    for (Object* key : keys)
        if (auto* name = objectCast<String>(key))
            mixed->setObject(Number::fromBool(isStateMixedForProperty(name->string())), Ref<Object>::retain(key));
    return mixed;
}

Ref<Object> KRDScriptProxyObject::valueForProperty(const QString& key) const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target ? target->valueForProperty(key) : nullptr;
    }
    if (!canInspectProperty(key))
        return nullptr;
    Ref<Object> value = m_initialPropertyMap->objectForKey(key);
    return isNullObject(value.get()) ? nullptr : value;
}

Ref<Set> KRDScriptProxyObject::valuesForProperty(const QString& key) const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target ? target->valuesForProperty(key) : nullptr;
    }
    Ref<Object> value = valueForProperty(key);
    return value ? Set::make({value}) : nullptr;
}

Ref<Dictionary> KRDScriptProxyObject::valuesForProperties(const Set& keys, Object* scope) const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target ? target->valuesForProperties(keys, scope) : nullptr;
    }
    Ref<MutableDictionary> values = MutableDictionary::make();
    for (Object* key : keys)
        if (auto* name = objectCast<String>(key))
            if (Ref<Set> found = valuesForProperty(name->string(), scope))
                values->setObject(found, Ref<Object>::retain(key));
    return values;
}

void KRDScriptProxyObject::setValue(Ref<Object> value, const QString& key)
{
    if (isAttached()) {
        if (KRSInspectable* target = inspectable())
            target->setValue(std::move(value), key);
        return;
    }
    if (!canMutateProperty(key)) {
        KRULog(10, "ERROR: cannot mutate property %@", key);
        raiseException(ExceptionName::InvalidArgument,
                       formatted("Attempted to set the value of an immutable property %@.", key));
    }
    m_initialPropertyMap->setObject(value ? std::move(value) : Ref<Object>(Null::ref()), key);
}

void KRDScriptProxyObject::setValuesForProperties(const Dictionary& values)
{
    if (isAttached()) {
        if (KRSInspectable* target = inspectable())
            target->setValuesForProperties(values);
        return;
    }
    for (const auto& [key, value] : values) {
        auto* name = objectCast<String>(key);
        const QString text = name ? name->string() : QString();
        if (!canMutateProperty(text))
            raiseException(ExceptionName::InvalidArgument,
                           formatted("Attempted to set the value of an immutable property %@.", text));
        if (!validateValue(value.get(), text))
            raiseException(ExceptionName::InvalidArgument,
                           formatted("Attempted to set an invalid value %@ for property %@.", value.get(), text));
    }
    for (const auto& [key, value] : values)
        m_initialPropertyMap->setObject(value, Ref<Object>::retain(key));
}

bool KRDScriptProxyObject::validateValue(const Object* value, const QString& key) const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target && target->validateValue(value, key);
    }
    return canMutateProperty(key);
}

bool KRDScriptProxyObject::canMutateViaAction(const QString& action) const
{
    if (isAttached()) {
        KRSInspectable* target = inspectable();
        return target && target->canMutateViaAction(action);
    }
    return false;
}

void KRDScriptProxyObject::mutateViaAction(const QString& action, Object* arguments)
{
    if (isAttached()) {
        if (KRSInspectable* target = inspectable())
            target->mutateViaAction(action, arguments);
        return;
    }
    raiseException(ExceptionName::InvalidArgument,
                   formatted("Attempted to mutateViaAction: %@ on an unattached proxy", action));
}

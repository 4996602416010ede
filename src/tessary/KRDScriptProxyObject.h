#pragma once

#include "KRSInspectable.h"

#include "Array.h"
#include "MutableDictionary.h"
#include "Object.h"
#include "Set.h"

/// What scripts hold in place of a drawable. Attached to an object, a proxy forwards the whole
/// property interface to it. Unattached, it collects values under a fixed set of keys (the
/// class's initial properties) in a map, with the null object standing for a value set to nil,
/// and refuses every other key; whatever makes a drawable from it later reads `propertyMap`.
/// Attaching does not apply the collected values. Main thread only.
class KRDScriptProxyObject : public Object, public KRSInspectable {
    TV_OBJECT(KRDScriptProxyObject)
public:
    /// A new unattached proxy with the class's initial keys and an empty map.
    static Ref<KRDScriptProxyObject> make();
    /// A new proxy of the class T attached to the object.
    template <class T>
    static Ref<T> scriptProxyObjectFor(Object* object)
    {
        Ref<T> proxy = T::make();
        proxy->setObject(object);
        return proxy;
    }
    /// One new proxy of T per object, in order.
    template <class T>
    static Ref<Array> arrayOfProxiesFromArrayOfObjects(const Array& objects)
    {
        std::vector<Ref<Object>> proxies;
        proxies.reserve(objects.count());
        for (std::size_t index = 0; index < objects.count(); ++index)
            proxies.push_back(scriptProxyObjectFor<T>(objects.objectAtIndex(index).get()));
        return Array::make(std::move(proxies));
    }

    /// The keys an unattached proxy of the class accepts; none here.
    virtual Ref<Set> initialPropertiesForThisClass() const { return nullptr; }

    Object* object() const noexcept { return m_object.get(); }
    void setObject(Object* object);
    bool isAttached() const noexcept { return bool(m_object); }
    Set* initialProperties() const noexcept { return m_initialProperties.get(); }
    void setInitialProperties(Ref<Set> properties) { m_initialProperties = std::move(properties); }
    /// An immutable copy of the values collected while unattached.
    Ref<Dictionary> propertyMap() const;
    /// The object's document; none while unattached.
    Object* document() const override;

    // The property interface: forwarded to the object when attached, else on the map.

    Ref<Set> inspectableProperties() const override;
    Ref<Set> mutableProperties() const override;
    bool canInspectProperty(const QString& key) const override;
    bool canMutateProperty(const QString& key) const override;
    bool isStateMixedForProperty(const QString& key) const override;
    Ref<Dictionary> isStateMixedForProperties(const Set& keys, Object* scope) const override;
    /// Unattached: none for a key it cannot inspect, the null object answered as none.
    Ref<Object> valueForProperty(const QString& key) const override;
    Ref<Object> valueForProperty(const QString& key, Object* scope) const override { return valueForProperty(key); }
    Ref<Set> valuesForProperty(const QString& key) const override;
    Ref<Set> valuesForProperty(const QString& key, Object* scope) const override { return valuesForProperty(key); }
    Ref<Dictionary> valuesForProperties(const Set& keys, Object* scope) const override;
    /// Unattached: a key outside the initial set raises NSInvalidArgumentException (after a log);
    /// a nil value is kept as the null object.
    void setValue(Ref<Object> value, const QString& key) override;
    void setValue(Ref<Object> value, const QString& key, Object* scope) override { setValue(std::move(value), key); }
    /// Unattached: every key and value is checked before any is stored; the first refused one
    /// raises NSInvalidArgumentException and nothing changes.
    void setValuesForProperties(const Dictionary& values) override;
    void setValuesForProperties(const Dictionary& values, Object* scope) override { setValuesForProperties(values); }
    /// Unattached: whether the key can be changed; the value is not looked at.
    bool validateValue(const Object* value, const QString& key) const override;
    bool canMutateViaAction(const QString& action) const override;
    /// Unattached: raises NSInvalidArgumentException.
    void mutateViaAction(const QString& action, Object* arguments) override;

protected:
    KRDScriptProxyObject() = default;
    ~KRDScriptProxyObject() override = default;
    /// Takes the class's initial keys; run once on every new proxy, after construction, so that
    /// the subclass's set is found.
    void init() { setInitialProperties(initialPropertiesForThisClass()); }
    KRSInspectable* inspectable() const;

private:
    Ref<Object> m_object;
    Ref<MutableDictionary> m_initialPropertyMap = MutableDictionary::make();
    Ref<Set> m_initialProperties;
};

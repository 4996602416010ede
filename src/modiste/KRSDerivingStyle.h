#pragma once

#include "KRSAggregateStyle.h"

/// An aggregate style with derived properties: keys computed from a source key and never stored.
/// Reading a derived key computes it; writing one writes its source key instead.
class KRSDerivingStyle : public KRSAggregateStyle {
    TV_OBJECT(KRSDerivingStyle)
    friend class KRSStyle;

public:
    // The subclass contract; nothing is derived here.

    virtual bool isDerivedProperty(const QString& key) const { return false; }
    virtual bool isSourceProperty(const QString& key) const { return false; }
    /// The source key of a derived key, the key itself for any other.
    virtual QString sourcePropertyForProperty(const QString& key) const { return QString(); }
    virtual QStringList derivedPropertiesForProperty(const QString& key) const { return {}; }
    virtual Ref<Object> deriveValueForProperty(const QString& key) const { return nullptr; }
    virtual void removeDerivedValueForProperty(const QString& key) {}
    /// Replaces the derived entries of the map by entries of their source keys.
    virtual void convertToTruePropertyMap(MutableDictionary& map) const {}
    /// Adds the derived entries computed from the source entries of the map.
    virtual void convertToDerivedPropertyMap(MutableDictionary& map) const {}

    bool initWithName(const QString& name, const QString& identifier, const QString& parentIdentifier,
                      const Dictionary* overridePropertyMap, bool isLocked) override;
    Ref<Object> valueForProperty(const QString& key) const override;
    using KRSStyle::valueForProperty;
    Ref<Object> overrideValueForProperty(const QString& key) const override;
    bool overridesProperty(const QString& key) const override;
    bool definesProperty(const QString& key) const override;
    void setValue(Ref<Object> value, const QString& key) override;
    using KRSStyle::setValue;
    void setValuesForProperties(const Dictionary& values) override;
    using KRSStyle::setValuesForProperties;
    void removeValueForProperty(const QString& key) override;
    void removeValuesForProperties(const Set& keys) override;
    void lockedStyleSetValuesForProperties(const Dictionary& values, unsigned notificationFlags) override;
    void lockedStyleRemoveValuesForProperties(const Set& keys, unsigned notificationFlags) override;
    Ref<MutableDictionary> propertyMap() const override;
    Ref<Dictionary> overridePropertyMap() const override;
    void validate() override;

    Ref<Dictionary> truePropertyMapFromPropertyMap(const Dictionary& map) const;
    Ref<Dictionary> derivedPropertyMapFromPropertyMap(const Dictionary& map) const;

protected:
    KRSDerivingStyle() = default;
    ~KRSDerivingStyle() override = default;
};

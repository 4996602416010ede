#pragma once

#include "KRSDerivingStyle.h"

#include <QString>

#include <functional>

class Array;
class KRRFilterInfo;
class KRRReflection;
class KRRShadow;

/// The kind of drawable whose default style is the connection lines'.
inline constexpr int KRDConnectionLineGraphicStyleKind = 11;

/// The layout style of the text a drawable holds (a referenced `KRWPLayoutStyle`).
extern const QString KRDLayoutStyleProperty; // "layoutStyle"

/// The graphic style of a drawable: fill, stroke, line ends, shadow, reflection, opacity, text
/// wrap and layout, blend mode and image filters. Shadow and reflection are kept as two filters
/// of the "filters" list and converted on the way in and out, so a style never stores them. The
/// style also counts, for its document, the uses of the picture fills and filters it holds.
class KRDGraphicStyle : public KRSDerivingStyle {
    TV_OBJECT(KRDGraphicStyle)
    friend class KRSStyle;

public:
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();

    // What the program adds to the class.

    /// The identifier of the default style for a kind of drawable (11: connection lines), or a
    /// null string; the program installs the answer.
    static QString defaultGraphicStyleIdentifier(int kind);
    static void setDefaultGraphicStyleIdentifierHook(std::function<QString(int kind)> hook);
    /// Run on every style after it was read and upgraded, when installed.
    static void setPostUnarchiveFilterHook(std::function<void(KRDGraphicStyle&)> hook);

    // The style contract.

    Ref<Set> properties() const override;
    Ref<Object> defaultValueForProp(const QString& key) const override;
    bool hasDefaultValueForProp(const QString& key) const override;
    bool validateValue(const Object* value, const QString& key) const override;
    QStringList referencedStyleProperties() const override;

    bool isDerivedProperty(const QString& key) const override;
    bool isSourceProperty(const QString& key) const override;
    QString sourcePropertyForProperty(const QString& key) const override;
    QStringList derivedPropertiesForProperty(const QString& key) const override;
    Ref<Object> deriveValueForProperty(const QString& key) const override;
    void removeDerivedValueForProperty(const QString& key) override;
    void convertToTruePropertyMap(MutableDictionary& map) const override;
    void convertToDerivedPropertyMap(MutableDictionary& map) const override;

    /// Puts the new filter in the old one's place (by identity), appends it without an old one,
    /// removes the old one without a new one; with neither, stops inheriting the parent's filters.
    /// Answers the new filter, or null.
    KRRFilterInfo* replaceFilterInfo(KRRFilterInfo* oldInfo, KRRFilterInfo* newInfo);

    // Changing values: each counts the uses of replaced fills and filters first, in a document.

    void setValue(Ref<Object> value, const QString& key) override;
    using KRSDerivingStyle::setValue;
    void setValuesForProperties(const Dictionary& values) override;
    using KRSDerivingStyle::setValuesForProperties;
    void lockedStyleSetValuesForProperties(const Dictionary& values, unsigned notificationFlags) override;
    void removeValueForProperty(const QString& key) override;
    void removeValuesForProperties(const Set& keys) override;
    void lockedStyleRemoveValuesForProperties(const Set& keys, unsigned notificationFlags) override;

    /// A change of "filters" is also announced as a change of "shadow" and "reflection".
    void stylePropertiesChanged(KRSStyleChangeInfo& changeInfo) override;
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;

    // Persistence.

    /// Documents of generation 7 get shadow and reflection as plain values and no filters or
    /// blend mode.
    Ref<Dictionary> archivedPropertiesForVersion(KRAVersion version, KRAXMLArchiver& archiver) override;
    /// Brings plain shadow and reflection values of older documents into the filters.
    void upgradeStyleWithUnarchiver(KRAXMLUnarchiver& unarchiver, KRAVersion version) override;

    // Private operations.

    /// The "filters" value as found through the parents, or null.
    Ref<Array> p_filterInfos() const;
    KRRFilterInfo* p_shadowFilter() const;
    KRRFilterInfo* p_reflectionFilter() const;
    void p_setShadowFilter(KRRFilterInfo* info);
    void p_setReflectionFilter(KRRFilterInfo* info);
    /// A visible drop-shadow filter for an enabled shadow; null for none or a disabled one.
    static Ref<KRRFilterInfo> p_filterForShadow(const Object* shadow);
    static Ref<KRRFilterInfo> p_filterForReflection(const Object* reflection);
    /// An enabled shadow from a visible drop-shadow filter; null otherwise.
    static Ref<KRRShadow> p_shadowForFilter(const KRRFilterInfo* info);
    static Ref<KRRReflection> p_reflectionForFilter(const KRRFilterInfo* info);
    void p_addFilterInfo(KRRFilterInfo* info);
    void p_removeFilterInfo(KRRFilterInfo* info);
    void p_willReplaceFill(Object* oldFill, Object* newFill);
    void p_willReplaceFilters(Object* oldFilters, Object* newFilters);

protected:
    KRDGraphicStyle() = default;
    ~KRDGraphicStyle() override = default;

private:
    void countReplacedValues(const QString& key, Object* newValue);
    /// The same for every fill and filters value among the values about to be set.
    void countReplacedValues(const Dictionary& values);
    /// The same for the fill and filters among the keys about to be removed.
    void countRemovedValues(const Set& keys);
    /// Counts the fill and filters the style holds itself as used (or no longer used).
    void countOwnUses(bool increment);
    static void countUses(Object* value, bool increment);
};

// Finding the filters that stand for shadow and reflection: the last of the list with the
// built-in descriptor, compared by identity.
KRRFilterInfo* KRRShadowFilterFromFilterInfos(const Array* filterInfos);
KRRFilterInfo* KRRReflectionFilterFromFilterInfos(const Array* filterInfos);
KRRFilterInfo* KRRLastFilterWithDescriptorFromFilterInfos(const Object* descriptor, const Array* filterInfos);

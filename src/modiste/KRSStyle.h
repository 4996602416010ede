#pragma once

#include "KRSInspectable.h"
#include "KRSStyleObserver.h"

#include "KRAErrorHandler.h"
#include "KRAXMLCoding.h"
#include "KRUCountedDocumentObject.h"

#include "MutableDictionary.h"
#include "Object.h"
#include "Set.h"

#include <QString>

class KRSStyleChangeInfo;
class KRSStylesheet;
class KRUCountedPointerSet;
class KRUMutablePointerSet;
class UndoManager;

extern const QString KRSStylePropertiesChangedNotification; // "KRSStylePropertiesChangedNotification"
extern const QString KRSStyleNameChangedNotification;       // "KRSStyleNameChangedNotification"
extern const QString KRSStyleNotificationChangeInfoKey;     // "changeInfo"

/// The root of every style. A style carries only the values it overrides (its own map) and
/// inherits every other value from its parent, found by the parent identifier in the stylesheet
/// cascade. An own entry holding the null object (`nullValue()`) is an explicit nil: it overrides
/// the parent with "no value", reads as null through `valueForProperty` and travels raw
/// everywhere else.
///
/// Every change registers its inverse with the stylesheet host's undo manager and is passed on
/// synchronously as a `KRSStyleChangeInfo`: to the children (depth first), then to the
/// observers, then posted as the class's notification. A locked style keeps its effective values
/// when its parent changes by taking the old values as its own overrides.
///
/// The class-level contract (property set, validation, persistence hooks) is a set of virtual
/// members that subclasses override. Instances are made through a class record's factory: every
/// style class gives its record one (see `registerStyleClass`), and `createOfClass` runs the
/// designated initialiser on the new instance. Main thread only.
class KRSStyle : public Object,
                 public KRSInspectable,
                 public KRUCountedDocumentObject,
                 public KRSStyleObserver,
                 public KRAXMLCoding,
                 public KRAErrorHandler {
    TV_OBJECT(KRSStyle)
public:
    /// The explicit-nil marker: the platform's null object.
    static Object* nullValue();

    /// Gives the class record a factory making plain instances of T (which names KRSStyle a friend
    /// when its constructor is protected).
    template <class T> static void registerStyleClass()
    {
        T::staticClass().setFactory([] { return Ref<Object>(Ref<T>::adopt(new T)); });
    }
    /// A new instance of the class as `init` leaves it, or null when the class is no style class
    /// with a factory.
    static Ref<KRSStyle> makeOfClass(const Class& cls);
    /// A new instance of the class through the designated initialiser; null when that refuses.
    static Ref<KRSStyle> createOfClass(const Class& cls, const QString& name, const QString& identifier,
                                       const QString& parentIdentifier, const Dictionary* overridePropertyMap,
                                       bool isLocked);
    static Ref<KRSStyle> create(const QString& name, const QString& identifier, const QString& parentIdentifier,
                                const Dictionary* overridePropertyMap, bool isLocked)
    {
        return createOfClass(staticClass(), name, identifier, parentIdentifier, overridePropertyMap, isLocked);
    }
    template <class T>
    static Ref<T> createAs(const QString& name, const QString& identifier, const QString& parentIdentifier,
                           const Dictionary* overridePropertyMap, bool isLocked = false)
    {
        return objectCast<T>(
            createOfClass(T::staticClass(), name, identifier, parentIdentifier, overridePropertyMap, isLocked));
    }

    /// The designated initialiser, run on a fresh instance: false (after a report) when the map
    /// has a key outside `properties()`.
    virtual bool initWithName(const QString& name, const QString& identifier, const QString& parentIdentifier,
                              const Dictionary* overridePropertyMap, bool isLocked);

    // The class-level contract.

    /// The keys the class supports (String members); the base answers an empty set.
    virtual Ref<Set> properties() const;
    bool areValidProperties(const Set& keys) const;
    bool isValidProperty(const QString& key) const;
    virtual QString stylePropertiesChangedNotificationName() const;
    /// Styles referenced by property values (aggregate styles); null here.
    virtual Ref<Set> referencedStyles() const { return nullptr; }
    virtual Ref<Set> implicitlyReferencedStyles() const { return nullptr; }
    virtual Ref<Set> recursivelyReferencedStyles() const { return nullptr; }

    // Identity.

    QString name() const { return m_name; }
    QString identifier() const { return m_identifier; }
    QString parentIdentifier() const { return m_parentIdentifier; }
    KRSStyle* parent() const { return m_parent.get(); }
    KRUMutablePointerSet* children() const { return m_children.get(); }
    KRSStylesheet* stylesheet() const { return m_stylesheet; }
    unsigned usageCount() const override { return m_usageCount; }
    unsigned orphanCount() const override { return m_orphanCount; }
    bool isLocked() const { return m_isLocked; }
    KRUCountedPointerSet* observers() const { return m_observers.get(); }
    bool isAnonymous() const { return m_identifier.isNull(); }
    bool isIdentified() const { return !m_identifier.isNull(); }
    bool isNamed() const { return !m_name.isNull(); }
    Object* document() const override;
    UndoManager* undoManager() const;

    /// A copy of the same class with name, identifiers, own map and locked flag; no stylesheet,
    /// parent, children, counts or observers.
    Ref<Object> copy() const override;
    bool isEqual(const Object* other) const override { return isEqual(other, true); }
    bool isEqual(const Object* other, bool compareNames) const;
    std::size_t hash() const override;
    QString description() const override;
    QString shortDescription() const;

    // Reading values.

    Ref<Object> valueForProperty(const QString& key) const override;
    /// The own raw value (an explicit nil as the marker), or null.
    virtual Ref<Object> overrideValueForProperty(const QString& key) const;
    virtual bool overridesProperty(const QString& key) const;
    bool overridesAnyProperty() const;
    virtual bool definesProperty(const QString& key) const;
    /// All resolved raw values, ancestors first and own entries over them; null when neither the
    /// style nor an ancestor overrides anything.
    virtual Ref<MutableDictionary> propertyMap() const;
    /// The own map, or null when it is empty.
    virtual Ref<Dictionary> overridePropertyMap() const;
    bool isEqualToStyle(const KRSStyle* other, const QString& key) const;
    /// The keys in which the styles differ, or null.
    Ref<Set> compareProperties(const KRSStyle* other) const;
    int compareByName(const KRSStyle* other) const;

    // Inspection.

    Ref<Object> valueForProperty(const QString& key, Object* scope) const override;
    Ref<Set> valuesForProperty(const QString& key) const override;
    Ref<Set> valuesForProperty(const QString& key, Object* scope) const override;
    Ref<Dictionary> valuesForProperties(const Set& keys, Object* scope) const override;
    /// No value is valid for the base class; deliverables that set values replace the answer.
    bool validateValue(const Object* value, const QString& key) const override;
    bool isStateMixedForProperty(const QString& key) const override { return false; }
    Ref<Dictionary> isStateMixedForProperties(const Set& keys, Object* scope) const override;
    Ref<Set> inspectableProperties() const override { return properties(); }
    Ref<Set> mutableProperties() const override;
    bool canInspectProperty(const QString& key) const override;
    bool canMutateProperty(const QString& key) const override;
    bool canMutateViaAction(const QString& action) const override { return false; }
    /// Raises NSInvalidArgumentException.
    void mutateViaAction(const QString& action, Object* arguments) override;

    // Changing values; each registers its inverse and is passed on.

    /// A null value stores an explicit nil.
    void setValue(Ref<Object> value, const QString& key) override;
    void setValue(Ref<Object> value, const QString& key, Object* scope) override { setValue(std::move(value), key); }
    /// The marker as a value sets an explicit nil.
    void setValuesForProperties(const Dictionary& values) override;
    void setValuesForProperties(const Dictionary& values, Object* scope) override { setValuesForProperties(values); }
    virtual void removeValueForProperty(const QString& key);
    virtual void removeValuesForProperties(const Set& keys);
    /// Notification flags of the locked variants: which situations announce the change.
    enum : unsigned { NotifyNormally = 1, NotifyOnUndo = 2, NotifyOnRedo = 4 };
    virtual void lockedStyleSetValuesForProperties(const Dictionary& values, unsigned notificationFlags);
    virtual void lockedStyleRemoveValuesForProperties(const Set& keys, unsigned notificationFlags);
    void collapseOverriddenPropertyValues();
    virtual void clearOverriddenPropertyValues();
    /// The own map a variation of this style would need (the style is not changed).
    Ref<MutableDictionary> overridePropertyMapWithPropertyMap(const Dictionary* propertyMap,
                                                              const Dictionary* overridePropertyMap,
                                                              bool canCollapse) const;

    void setName(const QString& name);
    void setIdentifier(const QString& identifier);
    void setParentIdentifier(const QString& parentIdentifier);
    void setIsLocked(bool isLocked);
    virtual void setStylesheet(KRSStylesheet* stylesheet);
    void updateParent();
    void replaceWithStyle(KRSStyle* other);
    /// Sends the selector to every child (over a snapshot).
    void makeChildrenPerformSelector(Selector selector);

    // Counting.

    void incrementUsageCount() override;
    void decrementUsageCount() override;
    void incrementOrphanCount() override;
    void decrementOrphanCount() override;

    // Observers (not retained; counted, so remove as often as added).

    void addObserver(Object* observer);
    void removeObserver(Object* observer);
    /// Where changes of the style itself and of its parent arrive.
    void stylePropertiesChanged(KRSStyleChangeInfo& changeInfo) override;

    // Lifecycle.

    void cleanup() { m_stylesheet = nullptr; }
    void willBeAddedToDocument(Object* document, Object* context) override {}
    void wasAddedToDocument(Object* document, Object* context) override {}
    void willBeRemovedFromDocument(Object* document) override {}
    void wasRemovedFromDocument(Object* document) override {}
    /// Reports every broken invariant through the assertion handler.
    virtual void validate();
    /// Extra checks a program adds; the base has none.
    virtual void appSpecificValidate() {}

    // Private operations of the stylesheet, the archive and subclasses: no undo, no announcement.

    void p_setName(const QString& name) { m_name = name; }
    void p_setIdentifier(const QString& identifier) { m_identifier = identifier; }
    void p_setParentIdentifier(const QString& parentIdentifier) { m_parentIdentifier = parentIdentifier; }
    void p_setParent(KRSStyle* parent);
    void p_setChildren(Ref<KRUMutablePointerSet> children);
    void p_setStylesheet(KRSStylesheet* stylesheet) { m_stylesheet = stylesheet; }
    void p_setPropertyMap(Ref<MutableDictionary> map);
    void p_setUsageCount(unsigned count) { m_usageCount = count; }
    void p_setIsLocked(bool isLocked) { m_isLocked = isLocked; }
    void p_setObservers(Ref<KRUCountedPointerSet> observers);
    void p_setValue(Ref<Object> value, const QString& key);
    void p_removeValueForProperty(const QString& key);
    Ref<Object> p_overrideValueForProperty(const QString& key) const;
    /// The resolved raw value (the marker answered as is).
    Ref<Object> p_valueForProperty(const QString& key) const;
    void p_addChild(KRSStyle* child);
    void p_removeChild(KRSStyle* child);
    /// Resolves the parent without announcing; whether it changed.
    bool p_updateParent();
    /// The style parent resolution would find, without changing anything.
    KRSStyle* p_resolvedParent() const;
    const Ref<MutableDictionary>& p_ownMap() const { return m_localPropertyMap; }
    /// Empties the own map without announcing: for a style its dying stylesheet found that
    /// nothing else can reach, so that styles holding each other do not keep each other alive.
    virtual void p_releaseOwnValues();

    // Persistence.

    static void setSortXMLPropertiesByKey(bool sort);
    static bool sortXMLPropertiesByKey();
    virtual QString localizationKeyPrefix() const { return QStringLiteral("STYLE_"); }
    virtual bool canConstructStyleFromIdentifier(const QString& identifier) const { return false; }
    virtual Ref<Object> defaultValueForProp(const QString& key) const { return nullptr; }
    virtual bool hasDefaultValueForProp(const QString& key) const { return false; }
    /// Rebuilds a built-in style from its identifier; the base raises NSGenericException.
    virtual bool initWithIdentifier(const QString& identifier);
    /// The values written; the base answers the own raw map.
    virtual Ref<Dictionary> archivedPropertiesForVersion(KRAVersion version, KRAXMLArchiver& archiver);
    const Class* krClassAncestor() const override { return nullptr; }
    bool canBeReconstructedFromIdentifier() const;
    Ref<Object> rawValueForProperty(const QString& key) const { return p_overrideValueForProperty(key); }
    void unconditionalRemoveValueForProperty(const QString& key) { p_removeValueForProperty(key); }
    /// Stores the back pointer only: no parent resolution, no announcement.
    virtual void archivingSetStylesheet(KRSStylesheet* stylesheet) { m_stylesheet = stylesheet; }
    void archivingUpdateParent() { p_updateParent(); }
    /// Drops every own key the class does not accept.
    virtual void upgradeStyleWithUnarchiver(KRAXMLUnarchiver& unarchiver, KRAVersion version);
    /// A new unattached style of the same class with the same identity, own map and lock.
    Ref<KRSStyle> downgradeCopy() const;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    bool initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node) override;
    /// Called by a pasteboard archiver before it writes the style: writes it (and what it depends
    /// on) into its stylesheet's delayed-save elements.
    void preencodeHookWithXMLArchiver(KRAXMLArchiver& archiver) override { ensureSavedWithXMLArchiver(archiver); }
    void ensureSavedWithXMLArchiver(KRAXMLArchiver& archiver);
    void p_archiveStyleAndRelatedWithArchiver(KRAXMLArchiver& archiver);
    /// Wraps the error with this style (a KRSStyleError).
    Ref<KRAError> handleError(KRAError* error) override;

protected:
    KRSStyle();
    ~KRSStyle() override;

    /// Registers the inverse message with the undo manager when registration is on.
    void registerUndo(Selector selector, Arguments arguments) const;
    bool isUndoRegistrationEnabled() const;
    bool isUndoingOrRedoing() const;

private:
    bool shouldNotifyForFlags(unsigned notificationFlags) const;

    QString m_name;
    QString m_identifier;
    QString m_parentIdentifier;
    Ref<KRSStyle> m_parent;
    Ref<KRUMutablePointerSet> m_children;
    KRSStylesheet* m_stylesheet = nullptr;
    Ref<MutableDictionary> m_localPropertyMap;
    unsigned m_usageCount = 0;
    unsigned m_orphanCount = 0;
    bool m_isLocked = false;
    Ref<KRUCountedPointerSet> m_observers;
};

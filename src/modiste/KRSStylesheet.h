#pragma once

#include "KRSStyle.h"

#include "KRAXMLCoding.h"
#include "KRUDocumentObject.h"
#include "KRYTrackable.h"

#include "Object.h"

#include <QString>

#include <functional>
#include <vector>

class Array;
class Dictionary;
class KRSStyle;
class KRSStylesheetHost;
class KRSStylesheetObserver;
class KRUMutablePointerSet;
class KRUMutableRetainedPointerSet;
class MutableDictionary;
class Notification;
class Set;
class UndoManager;

extern const QString KRSStylesheetStyleAddedNotification;    // "KRSStylesheetStyleAddedNotification"
extern const QString KRSStylesheetStyleRemovedNotification;  // "KRSStylesheetStyleRemovedNotification"
extern const QString KRSStylesheetParentChangedNotification; // "KRSStylesheetParentChangedNotification"
extern const QString KRSStylesheetNotificationStyleKey;      // "style"

/// The styles of one scope of a document: identified styles by identifier, anonymous styles in a
/// set. Stylesheets form a tree; a style finds its parent first in its own stylesheet, then in the
/// ancestors, and an identifier used in a child stylesheet shadows the ancestor's style below it.
///
/// Adding, removing, identifying and anonymizing are undoable through the host's undo manager
/// (the host is not owned and answers `KRSStylesheetHost`). Observers (not owned; each answers
/// `KRSStylesheetObserver`) and the notification centre hear of additions, removals and
/// reparenting while change communication is on. Main thread only.
class KRSStylesheet : public Object, public KRUDocumentObject, public KRYTrackable, public KRAXMLCoding {
    TV_OBJECT(KRSStylesheet)
public:
    static Ref<KRSStylesheet> make(Object* host = nullptr);

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// A stylesheet with the same parent and host and copies of the styles, each copy attached to
    /// the new stylesheet after its parent's copy.
    Ref<Object> copy() const override;
    QString description() const override;

    // Tree.

    KRSStylesheet* parent() const { return m_parent.get(); }
    /// Raises NSInvalidArgumentException for this stylesheet itself or one of its descendants.
    void setParent(KRSStylesheet* parent);
    KRUMutablePointerSet* children() const { return m_children.get(); }
    /// Whether this stylesheet is a strict ancestor of `other`.
    bool isAncestorOfStylesheet(const KRSStylesheet* other) const;
    bool isDescendantOfStylesheet(const KRSStylesheet* other) const;
    void p_setParent(KRSStylesheet* parent);
    void p_addChild(KRSStylesheet* child);
    void p_removeChild(KRSStylesheet* child);

    // Host.

    Object* host() const { return m_host; }
    void setHost(Object* host);
    void p_setHost(Object* host) { setHost(host); }
    KRSStylesheetHost* hostInterface() const;
    UndoManager* undoManager() const;
    Object* document() const;
    bool isTrackingChanges() const override;
    Ref<Object> currentChangeTrackingSession() const override;
    bool changeTrackingHasChanges() const override { return false; }
    Ref<Object> changeTrackingChanges() const override { return nullptr; }
    void acceptAllChanges() {}
    void rejectAllChanges() {}

    // Lookup.

    KRSStyle* styleWithIdentifier(const QString& identifier) const;
    /// This stylesheet's style with the identifier, else the nearest ancestor's.
    KRSStyle* cascadedStyleWithIdentifier(const QString& identifier) const;
    /// The styles in order, the null object where an identifier names none.
    Ref<Array> stylesWithIdentifiers(const Array& identifiers) const;
    /// A new set owning the identified styles.
    Ref<Set> identifiedStyles() const;
    KRUMutableRetainedPointerSet* anonymousStyles() const { return m_anonymousStyles.get(); }
    Ref<Set> styles() const;
    /// Identified styles first (in the order they were stored), then anonymous ones.
    std::vector<Ref<KRSStyle>> orderedStyles() const;
    std::vector<Ref<KRSStyle>> identifiedStyleList() const;
    std::vector<Ref<KRSStyle>> anonymousStyleList() const;
    bool containsStyle(const KRSStyle* style) const;
    /// Styles of exactly the class (not of subclasses).
    Ref<Set> stylesOfClass(const Class& cls) const;
    Ref<Set> identifiedStylesOfClass(const Class& cls) const;
    Ref<Set> anonymousStylesOfClass(const Class& cls) const;
    Ref<Set> stylesOfClass(const Class* cls, const QString& name) const;
    /// Styles with a parent identifier but no parent.
    Ref<Set> orphanStyles() const;
    void updateParentForOrphanStyles();
    void makeStylesPerformSelector(Selector selector, const Arguments& arguments = {});

    // Changing the collection.

    void addStyle(KRSStyle* style) { addStyle(style, nullptr); }
    void addStyle(KRSStyle* style, Object* context);
    void addStyleAndReferencedStyles(KRSStyle* style, Object* context = nullptr);
    virtual void removeStyle(KRSStyle* style);
    void removeStyleAndReferencedStyles(KRSStyle* style);
    void identifyStyle(KRSStyle* style, const QString& identifier) { identifyStyle(style, identifier, nullptr); }
    void identifyStyle(KRSStyle* style, const QString& identifier, bool keepAllChildren);
    /// `keepChildren`: the children that stay the style's children (null for none).
    void identifyStyle(KRSStyle* style, const QString& identifier, const Set* keepChildren);
    void anonymizeStyle(KRSStyle* style);

    // Creating and finding styles.

    Ref<KRSStyle> createStyleOfClass(const Class& cls, const QString& name, const QString& identifier,
                                     const QString& parentIdentifier, const Dictionary* overridePropertyMap,
                                     bool isLocked);
    Ref<KRSStyle> anonymousStyleOfClass(const Class& cls, const QString& parentIdentifier,
                                        const Dictionary* overridePropertyMap, bool isLocked);
    KRSStyle* anonymousChildOfStyle(KRSStyle* style, const Dictionary* overridePropertyMap, bool isLocked) const;
    /// A style whose own map holds exactly what differs from the base; an existing one when
    /// `canReuse` allows.
    Ref<KRSStyle> variationOfStyle(KRSStyle* style, KRSStyle* preferredStyle, const QString& identifier,
                                   const Dictionary* propertyMap, const Dictionary* overridePropertyMap, bool isLocked,
                                   bool canReuse, bool canCollapse, bool canReuseIdentifiedChildren);
    Ref<KRSStyle> variationOfStyle(KRSStyle* style, const Dictionary* propertyMap, bool isLocked)
    {
        return variationOfStyle(style, nullptr, QString(), propertyMap, nullptr, isLocked, true, true, true);
    }
    Ref<KRSStyle> variationOfStyle(KRSStyle* style, const QString& identifier, const Dictionary* propertyMap,
                                   const Dictionary* overridePropertyMap, bool isLocked, bool canReuse,
                                   bool canCollapse)
    {
        return variationOfStyle(style, nullptr, identifier, propertyMap, overridePropertyMap, isLocked, canReuse,
                                canCollapse, true);
    }
    Ref<KRSStyle> variationOfStyle(KRSStyle* style, KRSStyle* preferredStyle, const QString& identifier,
                                   const Dictionary* propertyMap, const Dictionary* overridePropertyMap, bool isLocked,
                                   bool canReuse, bool canCollapse)
    {
        return variationOfStyle(style, preferredStyle, identifier, propertyMap, overridePropertyMap, isLocked, canReuse,
                                canCollapse, true);
    }

    // Observers and announcements.

    void addObserver(Object* observer);
    void removeObserver(Object* observer);
    KRUMutablePointerSet* observers() const { return m_observers.get(); }
    bool isChangeCommunicationEnabled() const { return m_isChangeCommunicationEnabled; }
    void setIsChangeCommunicationEnabled(bool enabled) { m_isChangeCommunicationEnabled = enabled; }
    /// Calls every observer (the descendants' first when `recurse`) that is a stylesheet observer.
    void p_invokeOnObservers(const std::function<void(KRSStylesheetObserver&)>& call, bool recurseToDescendants);

    // Document membership, passed to every style.

    void willBeAddedToDocument(Object* document, Object* context) override;
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;
    void wasRemovedFromDocument(Object* document) override;

    // Unused styles.

    void enableUnusedStyleCleanup();
    void disableUnusedStyleCleanup();
    bool isUnusedStyleCleanupEnabled() const { return m_styleCleanupEnabled; }
    void cleanupUnusedStyles();
    void p_cleanupUnusedStylesOnUndoGroupClose(Notification& notification);

    /// Each stylesheet after its ancestors, the given ones with all their ancestors.
    static std::vector<Ref<KRSStylesheet>>
    sortedClosureOverParentsOfStylesheetsSet(const std::vector<KRSStylesheet*>& stylesheets);

    /// Reports every broken invariant through the assertion handler.
    virtual void validate();
    /// Runs the check a program installs with `setAppSpecificValidateHook`; none by default.
    virtual void appSpecificValidate();
    /// The program's own consistency check of every stylesheet (an empty function removes it).
    static void setAppSpecificValidateHook(std::function<void(KRSStylesheet&)> hook);

    // Persistence.

    static void setSortXMLStyles(bool sort);
    static bool sortXMLStyles();
    /// Orders the host supplies for archiving while `sortXMLStyles` is on; empty answers mean none.
    /// By default they are those of the installed ordering, if any.
    virtual bool answersOrderedStyleEnumerators() const { return bool(styleArchiveOrderHook()); }
    virtual std::vector<Ref<KRSStyle>> enumeratorForOrderedIdentifiedStyles() const;
    virtual std::vector<Ref<KRSStyle>> enumeratorForOrderedAnonymousStyles() const;
    /// The host's order of styles for archiving: answers whether `a` comes before `b`. An empty
    /// function removes it.
    using StyleArchiveOrder = std::function<bool(const KRSStyle& a, const KRSStyle& b)>;
    static void setStyleArchiveOrderHook(StyleArchiveOrder order);
    static const StyleArchiveOrder& styleArchiveOrderHook();
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    const Class* krClassAncestor() const override { return nullptr; }
    /// Plain styles, then aggregate styles, each after the ancestors it has in this stylesheet.
    std::vector<Ref<KRSStyle>> p_orderedIdentifiedStyles() const;
    void p_cleanupAnonymousStyleOrderingMap();
    MutableDictionary* anonymousStyleOrderingMap() const { return m_anonymousStyleOrderingMap.get(); }
    void p_setAnonymousStyleOrderingMap(Ref<MutableDictionary> map);
    static void registerUpgrader(Ref<Object> upgrader);
    static void registerDowngrader(Ref<Object> downgrader);
    void postUnarchiveUpgradeForUnarchiver(KRAXMLUnarchiver& unarchiver);
    /// Keeps a value that one of the sheet's styles dropped while the sheet was read, when it
    /// holds styles: they may hold each other, and only the sheet's end can tell whether anything
    /// else still reaches them (the reading unarchiver holds them until it is finished).
    void p_keepValueDroppedWhileReading(Ref<Object> value);
    void preArchiveDowngradeForVersion(KRAVersion version, KRAXMLArchiver& archiver);

    // Downgrade.

    /// The shadow stylesheet that the archiver writes in this one's place, made (for the whole
    /// subtree) when there is none yet.
    KRSStylesheet* overrideDowngradeStylesheetWithArchiver(KRAXMLArchiver& archiver);
    /// The shadow registered with the archiver, or null.
    virtual KRSStylesheet* downgradeStylesheetWithArchiver(KRAXMLArchiver& archiver);

protected:
    KRSStylesheet();
    ~KRSStylesheet() override;

    void storeIdentifiedStyle(KRSStyle* style);
    void storeAnonymousStyle(KRSStyle* style);
    void forgetIdentifiedStyle(const QString& identifier);
    void forgetAnonymousStyle(KRSStyle* style);
    void registerUndo(Selector selector, Arguments arguments, bool askFirst = true);
    /// Every stylesheet of the subtree, this one first, breadth first.
    std::vector<KRSStylesheet*> subtreeBreadthFirst();
    void copyIdentifiedStylesInto(KRSStylesheet& target) const;
    /// Visits the identified styles of the sheet parents first, each once: breadth first from the
    /// styles that `isRoot` picks, down to the identified children that `admitsChild` lets in.
    static void forEachIdentifiedStyleParentsFirst(const KRSStylesheet& sheet,
                                                   const std::function<bool(const KRSStyle&)>& isRoot,
                                                   const std::function<bool(const KRSStyle&)>& admitsChild,
                                                   const std::function<void(KRSStyle&)>& visit);

    Ref<KRSStylesheet> m_parent;
    Ref<KRUMutablePointerSet> m_children;
    Ref<MutableDictionary> m_identifiedStyles;
    Ref<KRUMutableRetainedPointerSet> m_anonymousStyles;
    Object* m_host = nullptr;
    Object* m_changeTrackingHost = nullptr;
    Ref<KRUMutablePointerSet> m_observers;
    bool m_isChangeCommunicationEnabled = true;
    bool m_styleCleanupEnabled = false;
    Ref<MutableDictionary> m_anonymousStyleOrderingMap;

private:
    Object* m_cleanupUndoManager = nullptr;
    std::vector<Ref<Object>> m_valuesDroppedWhileReading;
};

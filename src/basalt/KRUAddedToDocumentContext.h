#pragma once

#include "Object.h"

#include <QString>

class KRURemovedFromDocumentContext;

/// Why a model object enters a document: the code that adds it passes one of these along, and the
/// object asks it what to do (update its smart fields, make its bookmarks unique, match the
/// surrounding style …). Each reason is a subclass that overrides only the answers that differ
/// from the ones here.
///
/// Contexts are immutable. Every factory but `importingContext` answers one instance shared by the
/// whole process, so comparing with a factory's answer by identity tells the reason as well.
/// The factories may be called from any thread.
class KRUAddedToDocumentContext : public Object {
    TV_OBJECT(KRUAddedToDocumentContext)
public:
    static Ref<KRUAddedToDocumentContext> unarchivingContext();
    /// A new context each time, carrying the importer's identifier.
    static Ref<KRUAddedToDocumentContext> importingContext(const QString& importerID);
    static Ref<KRUAddedToDocumentContext> pastingContext();
    static Ref<KRUAddedToDocumentContext> pastingMatchStyleContext();
    static Ref<KRUAddedToDocumentContext> dragCopyContext();
    static Ref<KRUAddedToDocumentContext> dragMoveContext();
    static Ref<KRUAddedToDocumentContext> duplicatingContext();
    static Ref<KRUAddedToDocumentContext> insertingPrototypeContext();
    static Ref<KRUAddedToDocumentContext> ungroupingContext();
    static Ref<KRUAddedToDocumentContext> unhidingContext();

    virtual bool wasUnarchived() const { return false; }
    /// The importer's identifier; null unless the object was imported.
    virtual QString importerID() const { return QString(); }
    virtual bool wasPasted() const { return false; }
    virtual bool wasDragOperation() const { return false; }
    virtual bool wasDragMoved() const { return false; }
    virtual bool wasUngrouped() const { return false; }
    virtual bool wasUnhidden() const { return false; }
    virtual bool invokeDOLC() const { return true; }
    virtual bool autoUpdateSmartFields() const { return false; }
    virtual bool uniqueBookmarks() const { return false; }
    virtual bool syncChanges() const { return false; }
    virtual bool matchStyle() const { return false; }
    /// The context with which the reverse move removes the object again; null when the move has
    /// no reverse.
    virtual Ref<KRURemovedFromDocumentContext> undoContext() const;

protected:
    KRUAddedToDocumentContext() = default;
    ~KRUAddedToDocumentContext() override = default;
};

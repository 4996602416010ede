#pragma once

#include "RZNodeModel.h"

#include "KRSStylesheetHost.h"

#include "Document.h"

class KRSStyle;
class UndoManager;

/// Posted with the model as object and {key: value} when a document property is set.
extern const QString RZMetadataPropertyChangedNotification; // "RZMetadataPropertyChangedNotification"
/// Posted with the model as object and {key: old value} when a document property is removed.
extern const QString RZMetadataPropertyRemovedNotification; // "RZMetadataPropertyRemovedNotification"
/// The folder a document publishes to on this computer, always ending in "/".
extern const QString RZPublishToLocalURLProperty; // "RZPublishToLocalURLProperty"

/// The root of a tree held by a document: the base of the domain model and of the theme document
/// model. It points back to its document (not retained: the document owns the model) and gives
/// the tree the undo manager its changes register on. The document-wide reactions to changes of
/// the tree (edit versions updated, a page being relocated, comment counts) are hooks here that
/// do nothing; the domain model passes them on to its document.
///
/// Document properties are metadata entries of the model: keys that end in "Property".
///
/// As the host of its pages' stylesheets it decides which styles that nothing uses may go: a style
/// that others derive from goes only when none of them is used, and no derived style would stay.
class RZDocumentModel : public RZNodeModel, public KRSStylesheetHost {
    TV_OBJECT(RZDocumentModel)
public:
    static Ref<RZDocumentModel> createWithName(const QString& name);

    RZDocumentModel* asDocumentModel() override { return this; }

    Document* document() const override { return mDocument; }
    void setDocument(Document* document) { mDocument = document; }
    /// The undo manager of the document; the document sets it when it takes the model.
    UndoManager* undoManager() const override { return mUndoManager; }
    void setUndoManager(UndoManager* undoManager) { mUndoManager = undoManager; }

    // Document properties.
    Ref<Object> metadataForProperty(const QString& key) const { return metadataForKey(key); }
    /// The property's `boolValue`, or the default when it is absent or no number.
    bool boolMetadataForProperty(const QString& key, bool defaultValue) const;
    /// Stores the value (which must not be null) and posts the property change. When undoable
    /// and the model has an undo manager, the old value (the null marker for none, which reads
    /// back as no value) is registered first.
    void setMetadataForProperty(Ref<Object> value, const QString& key, bool undoable);
    /// Removes the property (with undo when asked and possible) and posts the removal; answers
    /// the old value, or null (and does nothing) when there was none.
    Ref<Object> removeMetadataForProperty(const QString& key, bool undoable);
    /// Appends "/" to a non-empty folder that lacks it; not undoable.
    void setPublishToLocalURL(const QString& url);
    /// The empty string when none is set.
    QString publishToLocalURL() const;
    bool supportsDefaultNodes() const { return true; }

    // Styles that nothing uses.
    /// One of the two questions below, asked again of each style that derives from a style.
    using StyleQuestion = bool (RZDocumentModel::*)(KRSStyle* style);
    /// Whether the style may be dropped: anonymous styles, layout styles other than the null and
    /// default ones and the non-root styles of paragraphs, lists, graphics and media grids may,
    /// when no style deriving from them is used and the question says yes for each of those;
    /// section styles other than the null and default ones may; every other style stays.
    virtual bool shouldRemoveStyle(KRSStyle* style, StyleQuestion question);
    /// No style that orphans still refer to goes.
    bool willRemoveUnusedStyle(KRSStyle* style) override;
    bool shouldArchiveUnusedStyle(KRSStyle* style) override;
    bool shouldSkipArchivingUnusedStyle(KRSStyle* style) { return !shouldArchiveUnusedStyle(style); }

    /// Marks the document edited (`updateChangeCount` with the change-done kind).
    virtual void documentChangeWasDone();
    /// A node raised its edit version.
    virtual void editVersionsWereUpdated() {}
    /// A relocation of nodes begins or ends; permalink tracking waits for the end.
    virtual void setPageRelocationInProgress(bool inProgress) { Q_UNUSED(inProgress); }
    /// The node's published path may have changed by a move.
    virtual void nodePublishPathChanged(RZNodeModel* node) { Q_UNUSED(node); }
    /// A move may have changed which pages count their unread comments.
    virtual void unreadCommentCountChanged() {}
    /// Whether the document is the site document, whose moves tell pages that comment support
    /// may have changed.
    virtual bool isSiteDocument() const { return false; }

protected:
    explicit RZDocumentModel(const QString& name) : RZNodeModel(name) {}
    RZDocumentModel() = default;
    ~RZDocumentModel() override = default;

private:
    Document* mDocument = nullptr;
    UndoManager* mUndoManager = nullptr;
};

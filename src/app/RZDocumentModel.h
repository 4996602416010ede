#pragma once

#include "RZNodeModel.h"

class Document;
class UndoManager;

/// The root of a tree held by a document: the base of the domain model and of the theme document
/// model. It points back to its document (not retained: the document owns the model) and gives
/// the tree the undo manager its changes register on. The document-wide reactions to changes of
/// the tree (edit versions updated, a page being relocated, comment counts) are hooks here that
/// do nothing; the domain model passes them on to its document.
class RZDocumentModel : public RZNodeModel {
    TV_OBJECT(RZDocumentModel)
public:
    static Ref<RZDocumentModel> createWithName(const QString& name);

    RZDocumentModel* asDocumentModel() override { return this; }

    Document* document() const { return mDocument; }
    void setDocument(Document* document) { mDocument = document; }
    /// The undo manager of the document; the document sets it when it takes the model.
    virtual UndoManager* undoManager() const { return mUndoManager; }
    void setUndoManager(UndoManager* undoManager) { mUndoManager = undoManager; }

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

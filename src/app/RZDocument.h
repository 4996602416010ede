#pragma once

#include "KRAppDocument.h"
#include "RZPublishDelegate.h"

#include <QString>

#include "NotificationToken.h"

#include <functional>
#include <vector>

class Array;
class MutableDictionary;
class RZDocumentModel;
class RZNodeModel;
class RZPageControllerInterface;
class RZPublishControllerInterface;
class RZPasteboardController;
class RZTextServices;
class RZUndoManager;

// The settings of the publish about to run (`publishOperationSettings`).
/// A boolean number: publish only what changed since the last publish.
extern const QString RZPublishOperationIncrementalKey; // "key-publish-incremental"
/// An array of the site models to publish.
extern const QString RZPublishOperationSelectedSitesKey; // "key-publish-selected-sites"

/// The base of the program's documents: the site document and the theme document.
///
/// It makes what every program document needs at init (its undo manager, pasteboard controller and
/// text services), keeps the state of a publish run, and counts its changes from its undo
/// manager: the close of an outermost group going forward is a change done, an undo a change
/// undone and a redo a change redone. The undo manager replays a step inside a group of its own;
/// an undo or redo is counted while that group is open when the manager says so with a
/// checkpoint, else when it reports the step replayed. Either way the count happens while the
/// manager is still undoing or redoing, and counts as made at the outermost level
/// (`isCountingAtOutermostGroup`).
///
/// Services that later parts of the program build (the publish controller here, the comment
/// service and the others of the site document) are made through makers registered by class
/// name (`setServiceMaker`); a class without a maker gives no service, and every caller copes
/// with its absence. Main thread only.
class RZDocument : public KRAppDocument, public RZPublishDelegate {
    TV_OBJECT(RZDocument)
public:
    RZDocument();

    /// Makes a service for a document; registered once per class name.
    using ServiceMaker = std::function<Ref<Object>(RZDocument& document)>;
    /// Registers (or, with an empty maker, withdraws) the maker of the named service.
    static void setServiceMaker(const QString& className, ServiceMaker maker);
    /// A new service of the named class for this document, or null when no maker is registered.
    Ref<Object> makeService(const QString& className);

    RZUndoManager* undoManager() const { return mUndoManager.get(); }
    RZPasteboardController* pasteboardController() const { return mPasteboardController.get(); }
    KRUTextServices* textServices() const override;
    RZTextServices* rzTextServices() const { return mTextServices.get(); }

    // Abstract: each subclass supplies these; the base asserts and answers none.
    virtual RZDocumentModel* model() const;
    virtual void setModel(Ref<RZDocumentModel> model);
    virtual RZPageControllerInterface* currentPageController() const;
    virtual Ref<Array> objectsToInspect() const;
    virtual Ref<Array> drawablesToInspect() const;
    virtual Ref<Array> textsToInspect() const;
    virtual Ref<Object> inspectorStateForKey(const QString& key) const;
    virtual void setInspectorState(Ref<Object> state, const QString& key);

    /// The first window controller that is a document window controller of the program, or null.
    WindowController* documentWindowController() const;
    /// The page shown by the current page controller, or null.
    RZNodeModel* displayedPageModel() const;

    // Answers with no content that the document-services and inspection interfaces ask for.
    bool shouldReviewWarnings() const override { return false; }

    // Publishing.
    /// The publish controller, made on first use (null while no maker is registered for it).
    Object* rzPublishController();
    /// The publish controller as what the document asks of it; null without one, or when the
    /// object made does not publish.
    RZPublishControllerInterface* publishController();
    /// Runs the publish that the settings prepared: shows the cancelable progress panel as a
    /// sheet of the document's window at once, and has the publish controller publish the
    /// selected sites (incrementally when the settings say so), deleting none, with this document
    /// as delegate. When the controller's call returns (the mapping half is done) or raises, the
    /// panel ends and is no longer cancelable. Without a publish controller nothing runs.
    void publish();
    void setPublishInProgress(bool inProgress) { mPublishInProgress = inProgress; }
    bool isPublishInProgress() const { return mPublishInProgress; }
    MutableDictionary* publishOperationSettings() const { return mPublishOperationSettings.get(); }
    void setPublishOperationSettings(Ref<MutableDictionary> settings);

    // Change counting from the undo manager.
    /// True while a change reported by the undo manager is counted at its outermost level: the
    /// manager's grouping level is 1, or the change is an undo or redo being counted.
    bool isCountingAtOutermostGroup() const;

protected:
    ~RZDocument() override;

    /// Called when the undo manager opened a group going forward, after the group opened.
    virtual void didOpenUndoGroup() {}
    /// Called when the undo manager is about to close a group going forward, after the change of
    /// an outermost group was counted.
    virtual void willCloseUndoGroup() {}
    /// Stops the undo manager's notifications reaching this document (on close and teardown).
    void stopObservingUndoManager();

private:
    void undoManagerWillReplay(ChangeType change);
    void undoManagerCheckpoint();
    void undoManagerDidReplay();
    void countReplayedChange();

    Ref<RZTextServices> mTextServices;
    Ref<RZPasteboardController> mPasteboardController;
    Ref<Object> mPublishToLocalPanelAccessoryController;
    Ref<MutableDictionary> mPublishOperationSettings;
    Ref<Object> mPublishController;
    bool mPublishInProgress = false;

    Ref<RZUndoManager> mUndoManager;
    std::vector<NotificationToken> mUndoObservations;
    // The undo or redo whose change is still to be counted, if any.
    bool mReplayPending = false;
    ChangeType mPendingReplayChange = ChangeType::Undone;
    bool mCountingReplayedChange = false;
};

#pragma once

#include "RZDocument.h"

#include <QString>

#include "Geometry.h"

#include <cstdint>

#include <functional>

class KRUPerformanceLog;
class MutableArray;
class RZCommentServiceInterface;
class RZDomainStateInterface;
class NotificationCenter;
class RZDomainModel;
class RZDomainUnarchiverDOM;
class RZNodeModel;
class RZSiteModel;
class RZSiteOrganizerInterface;

/// Posted with the document as object when the document takes a new domain model.
extern const QString RZDomainDocumentDomainModelDidChangeNotification; // "RZDomainDocumentDomainModelDidChangeNotification"
extern const QString RZDomainCommentServiceWillCheckForCommentsNotification; // "RZDomainCommentServiceWillCheckForCommentsNotification"
extern const QString RZDomainCommentServiceDidCheckForCommentsNotification;  // "RZDomainCommentServiceDidCheckForCommentsNotification"
extern const QString RZDomainUnreadCommentCountChangedNotification;          // "RZDomainUnreadCommentCountChangedNotification"

/// The user default holding the path of the site document.
extern const QString TolvaneDefaultsDocumentPath; // "TolvaneDefaultsDocumentPath"

/// The one document in which a user keeps all sites.
///
/// It owns the site tree (its domain model) and the services hanging off it, knows where the one
/// document file lives, and credits every edit to the site node that was current when the edit
/// began: when the outermost undo group opens, the current node is kept; when that group's change
/// is counted, the kept node (or, without one, the current node) raises its edit version, unless
/// the step raised the versions of the nodes it made itself (`setEditVersionsWereUpdated`).
/// Undone changes raise nothing: the step's own undo puts the version back. Publishing compares
/// these versions, so each user step raises exactly one.
///
/// The window's controller is reached through `RZSiteOrganizerInterface`, which the document
/// window's controller adopts; without one (before the window exists, in tests) there is no
/// current node and no page controller. Main thread only.
class RZDomain : public RZDocument {
    TV_OBJECT(RZDomain)
public:
    static Ref<RZDomain> create();
    RZDomain();

    // The document file.
    /// The path of the one document file: a file passed at launch; else (outside designer mode) the
    /// default `TolvaneDefaultsDocumentPath` when its file exists; when it names a missing file
    /// and `chooseIfMissing` is set, whatever the user chooses or creates; else `domainFilename`
    /// in the program's application-support folder, which is created.
    static QString singleDocumentFilename(bool chooseIfMissing);
    /// The current document's file, else its opened file name, else `singleDocumentFilename(false)`.
    static QString singleDocumentFilename();
    /// `singleDocumentFilename()` with the first-generation extension.
    static QString singleDocumentFilename1x();
    /// The localized "Domain" with the site-document extension unless it has one; null when
    /// there is no localized name.
    static QString domainFilename();
    static QString domainFilenameExtension();
    static QString domainFilenameExtension1x();
    /// The extension of templates, "webtemplate" when the template type declares none.
    static QString nativeFileStationeryExtension();
    /// Stores the path in `TolvaneDefaultsDocumentPath` when it names an existing file.
    static void setNewDefaultLocationWithFile(const QString& path);
    /// Asks the user, until answered, to choose an existing document file or a folder for a new
    /// one; answers the path (the new file's path is stored in the default before the file
    /// exists). Quitting ends the program; the answer is then null.
    static QString pChooseOrCreateNewDomainFile();
    static QString pChooseExistingDomainFileLocation();
    static QString pChooseNewDomainFileLocation();
    static bool isNativeType(const QString& type);
    /// The site document that is open, or null.
    static RZDomain* currentDocument();
    static KRUPerformanceLog* performanceLog();
    /// A name from the prefix that no child of the parent has (the existing suffix replaced).
    static QString uniqueNameForNodeWithParentNode(RZNodeModel* parent, const QString& prefix, bool requireSuffix);

    // Life cycle.
    /// A new document's contents: the default domain model, without undo.
    void createUntitledDocumentDefaults();
    void close() override;
    void pDocumentCleanup();

    // The model.
    RZDocumentModel* model() const override;
    void setModel(Ref<RZDocumentModel> model) override;
    RZDomainModel* pDomainModel() const { return mModel.get(); }
    /// Takes the model read from the document file: the old one leaves the document, the new one
    /// joins it, and observers are told.
    void pSetDomainModel(Ref<RZDomainModel> model);
    Object* assetManager() const { return mAssetManager.get(); }
    Object* permalinkTrackingController() const { return mPermalinkTrackingController.get(); }
    Object* commentService() const { return mCommentService.get(); }
    /// The comment service as what the document asks of it; null without one.
    RZCommentServiceInterface* commentServiceInterface() const;
    Object* domainState() const { return mDomainStateTrackingController.get(); }
    /// The domain state as what the document asks of it; null without one.
    RZDomainStateInterface* domainStateInterface() const;
    Object* scriptRegistry() const { return mScriptRegistry.get(); }
    Object* threadedJobManager() const { return mThreadedJobManager.get(); }

    // The window and what it shows.
    /// The document window's controller, made by the maker registered for
    /// "RZDomainWindowController"; without one, the frame's plain document window.
    void makeWindowControllers() override;
    /// Makes another window controller the same way and shows its window.
    void newWindow(Object* sender);
    RZSiteOrganizerInterface* domainWindowController() const;
    RZPageControllerInterface* currentPageController() const override;
    /// The site enclosing the node selected in the sidebar, or null.
    RZSiteModel* currentSiteModel() const;
    RZNodeModel* selectedSiteNodeInNav() const;
    /// The node shown: the page of the page controller, else the controller's site; null without
    /// a window.
    RZNodeModel* pCurrentSiteNode() const;
    /// Selects the node in the sidebar; no undo.
    void pSetCurrentSiteNode(RZNodeModel* node);
    void setSelectedSiteNode(RZNodeModel* node) { pSetCurrentSiteNode(node); }
    /// Selects the page in the sidebar; the window must have its site navigation by then.
    void setDisplayedPageModel(RZNodeModel* page);
    /// True when the model has no site, or one site without children.
    bool hasNoPages() const;
    bool printShowingPrintPanel(bool showPrintPanel) override;

    // Inspection.
    Ref<Object> inspectorStateForKey(const QString& key) const override;
    void setInspectorState(Ref<Object> state, const QString& key) override;
    Ref<Array> objectsToInspect() const override;
    Ref<Array> drawablesToInspect() const override;
    Ref<Array> textsToInspect() const override;

    // Document services.
    NotificationCenter& notificationCenter() const;
    /// The spell checker's tag of this document, obtained on first call and kept.
    int spellDocumentTag();

    // Errors found while opening.
    void addUnarchivingErrors(const Array& errors);
    void clearUnarchivingErrors() { mUnarchivingErrors = nullptr; }
    MutableArray* unarchivingErrors() const { return mUnarchivingErrors.get(); }
    MutableArray& archiveErrors() const { return *mArchiveErrors; }

    // Edits.
    void commitPendingEdits();
    /// True while a publish runs, else whether there are unsaved changes.
    bool isDocumentEdited() const override;
    /// Counts the change and, for a change done or redone at the outermost group, raises the edit
    /// version of the node that was current when the group opened.
    void updateChangeCount(ChangeType change) override;
    /// The step under way raised the edit versions of the nodes it touched itself.
    void setEditVersionsWereUpdated() { mEditVersionsWereUpdated = true; }
    bool editVersionsWereUpdated() const { return mEditVersionsWereUpdated; }
    RZNodeModel* preUndoGroupSelectedNode() const { return mPreUndoGroupSelectedNode.get(); }

    // Closing.
    using CloseHandler = std::function<void(bool shouldClose)>;
    /// Decides whether the document may close and tells the handler (at once, or when the user
    /// answered): while a publish runs the user is asked whether to quit anyway; unsaved changes
    /// are saved, dropped or keep the document open as the user says; a saved document with
    /// published sites that need publishing goes through `presentPublishSheet`.
    void canCloseDocument(CloseHandler answer);
    /// Whether the document is closing now.
    bool inClose() const { return mInClose; }
    /// Ends pending edits and lets every node that keeps caches of its summaries write them.
    void commitPendingOperations();

    // Launch.
    void setLaunchLocalScenario(int scenario) { mLaunchLocalScenario = scenario; }
    int launchLocalScenario() const { return mLaunchLocalScenario; }
    bool isFirstLaunch() const { return mIsFirstLaunch; }
    void setIsFirstLaunch(bool first) { mIsFirstLaunch = first; }
    bool isVantorEventPending() const { return mIsVantorEventPending; }
    void setIsVantorEventPending(bool pending) { mIsVantorEventPending = pending; }

    // Reading and reverting.
    /// The reader of a file of the type: the site document, the first generation or a template.
    /// Any other type answers null and puts one fatal error, "Can’t open “<name>.”", in `errors`.
    static Ref<RZDomainUnarchiverDOM> createUnarchiverForType(const QString& type, const QString& path,
                                                              MutableArray* errors);
    /// Reads the file into a new domain model, which the document takes on success; the errors
    /// of the read are posted as `KRDocumentOpenErrorsNotification`. A failed read keeps the
    /// model the document had.
    bool readFromFile(const QString& path, const QString& type, Ref<Error>* error) override;
    bool readFromFile(const QString& path, const QString& type) { return readFromFile(path, type, nullptr); }
    /// Reads the file again in place of the current model, keeping the old model and data
    /// manager when that fails; a failure is reported to the user.
    bool revertToSavedFromFile(const QString& path, const QString& type);
    bool replaceWithSavedFromFile(const QString& path, const QString& type, const QString& progressMessage);
    virtual void pReportErrorFromRevert();

    // The first-generation upgrade.
    using FileCopier = std::function<bool(const QString& from, const QString& to)>;
    /// Before a first-generation file is upgraded: copies it to "<name> Backup.<extension>"
    /// beside it (an earlier backup of that name goes first), unless the user default
    /// `disableBackupOnUpgrade` is set, in which case `backupPath` is null. When the copy fails,
    /// the partial copy goes, the user is told, and the answer is false: the upgrade must not go
    /// on, and the file is as it was.
    static bool backUpFirstGenerationFile(const QString& path, QString* backupPath, const FileCopier& copy = {});

    // Saving.
    /// The document's own safe write: the package writer builds the new package beside the
    /// target and exchanges it in place, framed by the asset manager's save calls, under the
    /// document controller's progress panel (unless a publish shows its own). Errors of the save
    /// are shown and kept in `archiveErrors`; warnings alone also fail it.
    bool writeSafelyToURL(const QString& path, const QString& type, SaveOperation operation, Ref<Error>* error) override;
    bool pWriteSafelyToURL(const QString& path, const QString& type, SaveOperation operation, Ref<Error>* error);
    bool lastSaveSucceeded() const { return mLastSaveSucceeded; }
    /// The menu's save: pending operations end, then the document is written over its file (a
    /// document without a file is left to the save panel of the caller).
    void saveDocument(Object* sender);
    /// The save before a publish: like `saveDocument`, with any exception swallowed; answers
    /// whether the save succeeded.
    bool saveDocumentWhilePublishing();
    /// Set by a read that could not keep every node it found: files of the package may then
    /// belong to nodes the document no longer has, so no save removes unowned files.
    bool readDroppedNodes() const { return mReadDroppedNodes; }
    void setReadDroppedNodes(bool dropped) { mReadDroppedNodes = dropped; }
    /// Shows the errors of a save: warnings through the error controller, a fatal first error as
    /// an alert.
    virtual void pDisplayExportErrors(const Array& errors);
    /// The size of the preview of a page: scaled to fit 512 × 512, each side rounded.
    static Size peeklyThumbnailSizeForPageSize(Size pageSize);

    // Upgrade bookkeeping.
    bool documentWasUpgraded() const { return mDocumentWasUpgraded; }
    void setOriginalFilename(const QString& path) { mOriginalFilename = path; }
    void setOpenedFilename(const QString& path) { mOpenedFilename = path; }
    void setBackupFilename(const QString& path) { mBackupFilename = path; }
    QString originalFilename() const { return mOriginalFilename; }
    QString openedFilename() const { return mOpenedFilename; }
    QString backupFilename() const { return mBackupFilename; }

    // The comment service's client.
    bool shouldCheckForComments() const { return true; }
    void willCheckForComments();
    /// Announces the end of a check, then has every blog entry fetch its attachment previews.
    void didCheckForComments();
    void unreadCommentCountChanged();
    /// The unread comments of every page whose site takes comments.
    std::uint32_t unreadCommentCount() const;
    // Passed on to the domain model, which routes them to the subject's page.
    std::uint32_t commentCountForSubject(const QString& subject) const;
    void previewDownloadStartedForSubject(const QString& subject);
    void previewDownloadProgress(double percent, const QString& subject);
    void previewDownloadCompleteForSubject(const QString& subject);
    /// Takes the subject's new comments from the comment service and hands them to its page.
    void newCommentsAvailableForSubject(const QString& subject);
    Ref<Object> clientMetadataObjectForKey(const QString& key) const;
    void setClientMetadataObject(Ref<Object> value, const QString& key);

    // Files imported by script commands.
    /// Records the temporary copy made of the source file (replacing an earlier copy's entry).
    void pAddTempFile(const QString& copy, const QString& source);
    /// The copy recorded for the source file, or null.
    QString importedFileForSourceFile(const QString& source) const;
    /// Removes every recorded copy from disk (failures ignored) and forgets them.
    void pClearTempFiles();
    void scriptingDocumentWillClose() { pClearTempFiles(); }

protected:
    ~RZDomain() override;

    /// The step before closing a document whose published sites need publishing; the publishing
    /// side asks the user. Without it a saved document closes and an unsaved one stays open.
    virtual void presentPublishSheet(bool didSave, CloseHandler answer) { answer(didSave); }
    /// Saves the document over its file; false (after presenting the error) when it cannot.
    virtual bool saveForClose();

    void didOpenUndoGroup() override;
    void willCloseUndoGroup() override;

private:
    void initCommentService();
    void initPermalinkTrackingController();
    void pInitAssetManager();
    void pPresentCloseSheet(CloseHandler answer);
    void pDidEndCloseSheet(int returnCode, CloseHandler answer);

    Ref<RZDomainModel> mModel;
    Ref<MutableDictionary> mInspectorState;
    Ref<Object> mCommentService;
    Ref<Object> mScriptRegistry;
    Ref<Object> mPermalinkTrackingController;
    Ref<Object> mAssetManager;
    Ref<Object> mSavePanelAccessoryController;
    int mSpellTag = 0;
    bool mSaveToTemplate = false;
    bool mLastSaveSucceeded = false;
    Ref<MutableArray> mArchiveErrors;
    Ref<MutableDictionary> mImportedFiles;
    bool mDocumentWasUpgraded = false;
    Ref<RZNodeModel> mPreUndoGroupSelectedNode;
    bool mEditVersionsWereUpdated = false;
    Ref<Object> mDomainStateTrackingController;
    Ref<Object> mThreadedJobManager;
    int mLaunchLocalScenario = 0;
    bool mIsFirstLaunch = false;
    bool mIsVantorEventPending = false;
    int mLaunchStep = 0;
    Ref<MutableArray> mUnarchivingErrors;
    QString mOriginalFilename;
    QString mOpenedFilename;
    QString mBackupFilename;
    bool mInClose = false;
    bool mReadDroppedNodes = false;
};

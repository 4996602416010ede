#pragma once

#include "Document.h"
#include "KRAppDocumentPassphrases.h"
#include "KRDMediaTrackingDocument.h"
#include "KREDataManagerHost.h"

#include <QString>

class Array;
class Error;
class KRAUIDNamespace;
class KRAXMLUnarchiver;
class KREDataManager;
class KRUMutablePointerSet;
class KRUPerformanceLog;
class KRUTextServices;
class MutableArray;
class Window;

extern const QString kKRPeeklyPath;             // "Peekly"
extern const QString kKRPeeklyPreviewFilename;  // "Preview.pdf"
/// The user default under which the warnings review is shown even when nothing needs reviewing.
extern const QString KRAppWarningSheetAlwaysReviewDefault; // "KRAppWarningSheetAlwaysReview"

/// The base of the frame's documents.
///
/// Saving runs in two phases: the write hook writes and may leave an archive context, and the
/// finishing hook runs once per save with the write's result and that context. A single-file
/// package goes through the safe save (written into a private folder, then moved over the
/// destination; `finalPathURL` names the destination meanwhile); a folder package is written in
/// place. When the move cannot rename over the old item, the two items are exchanged instead. A
/// save that fails by an exception answers false with a write error carrying the exception's
/// reason; no exception leaves it.
///
/// The document owns its data manager, which holds the passphrase key and hint, the warnings
/// collected while reading and saving, and the two identity sets of media drawables that
/// file-size reduction looks at. The warnings review and the sharing client are reached by class
/// name ("KRAppWarningsReviewController", "KRAppWarningsController", "KRAppPellorPublishController").
/// Main thread only.
class KRAppDocument : public Document,
                      public KRDMediaTrackingDocument,
                      public KREDataManagerHost,
                      public KRAppDocumentPassphrases {
    TV_OBJECT(KRAppDocument)
public:
    static Ref<KRAppDocument> create();
    KRAppDocument();

    void makeWindowControllers() override;
    void close() override;

    // Windows and lookup.
    /// The document controller's current document when it is one of these, else the first such
    /// document in window order, else null.
    static KRAppDocument* currentDocument();
    /// The main window's controller when this is the current document, else the first one.
    WindowController* mainWindowController() const;
    QString fileName() const override { return Document::fileName(); }
    /// The first extension the document controller lists for the document's type.
    QString fileExtension() const;

    // Display names. Whether a display name of its own was set, and setting one.
    bool displayNameSet() const { return !mDisplayName.isNull(); }
    void krSetDisplayName(const QString& name) { mDisplayName = name; }
    QString displayName() const override;
    /// The imported file's name without its extension; the document type's extension is added
    /// again when the user's last choice in a save panel was to show extensions.
    void setDisplayNameForImportedFileName(const QString& path);

    // Saving.
    bool writeSafelyToURL(const QString& path, const QString& type, SaveOperation operation, Ref<Error>* error) override;
    /// Whether this save writes a single-file package: the archiving configuration's default.
    virtual bool willWriteSingleFilePackageToURL(const QString& path, const QString& type, SaveOperation operation);
    /// The write step: on the folder road the write hook and then the finishing hook (also after
    /// an exception, which goes on to the caller); in the safe save the write hook alone.
    bool writeToURL(const QString& path, const QString& type, SaveOperation operation,
        const QString& originalContentsPath, Ref<Error>* error) override;
    using Document::writeToURL;
    /// Hook: writes the document and may leave an archive context, which the finishing hook
    /// receives. The base calls the plain `writeToURL`.
    virtual bool writeToURL(const QString& path, const QString& type, SaveOperation operation, Ref<Object>* context,
        Ref<Error>* error);
    /// Hook: runs once per save after the write, with its result; the file stands at its final
    /// place. The base does nothing.
    virtual bool finishArchiveToURL(const QString& path, const QString& type, SaveOperation operation,
        bool saveWasSuccessful, Object* context, Ref<Error>* error);
    /// When the rename of the safe save fails (and no backup was asked for), the destination and
    /// the new contents are exchanged and the old contents removed.
    bool finishWritingFileAtPath(const QString& destinationPath, const QString& temporaryPath,
        const Dictionary* attributes, const QString& temporaryDirectoryPath, bool keepBackupFile,
        Ref<Error>* error) override;
    /// The destination while a single-file package is written; null at all other times.
    QString finalPathURL() const { return mKRFFinalPathURL; }
    bool silentWrite() const noexcept { return mSilentWrite; }
    void setSilentWrite(bool silent) noexcept { mSilentWrite = silent; }
    KRUPerformanceLog* savePerformanceLog() const { return mSavePerformanceLog.get(); }
    bool isSingleFileFormat() const override { return false; }
    bool shouldAllwaysEncodeDataChecksums() const override { return false; }

    // Revert.
    /// Asks first, on a sheet of the document's window or in an alert, and reverts to the file.
    /// A cancelled passphrase entry fails silently; other failures are presented.
    virtual void revertDocumentToSaved(Object* sender);
    void ospreyRevertDocumentToSaved();
    void ospreyRevertAlertSheetWasPresentedWithResult(int result);
    /// The error shown when reverting failed.
    Ref<Error> ospreyWillPresentRevertingError(Error* error) const;

    // Passphrase. The passphrase itself is never kept or logged: only the key derived from it.
    bool isPassphraseProtected() const override;
    /// A null passphrase removes the protection; an empty hint is none. Marks the document edited.
    void setPassphrase(const QString& passphrase, const QString& hint) override;
    void clearPassphrase() override;
    /// Whether the passphrase derives the document's key; false for an unprotected document.
    bool checkPassphrase(const QString& passphrase) const override;
    QString passphraseHint() const override;
    /// The document's password sheets, made on first use and kept with the document.
    KRAppPasswordUIController* passwordUIController() override;
    QByteArray uuid() const;
    QString filename() const { return fileName(); }
    bool fileExtensionHidden() const;

    // Warnings.
    MutableArray& mutableWarningsArray() { return *mWarningsArray; }
    virtual bool shouldReviewWarnings() const { return true; }
    void reviewWarnings() { reviewWarningsWithNewErrors(nullptr); }
    void reviewWarningsWithNewErrors(const Array* errors);
    void updateWarnings();
    Object* warningsReviewController() const { return mWarningsReviewController.get(); }

    // Data, identifiers and preview.
    KREDataManager* dataManager() const { return mDataManager.get(); }
    void setDataManager(Ref<KREDataManager> manager);
    KRAUIDNamespace* archivingNamespace() const { return mArchivingNamespace.get(); }
    void setArchivingNamespace(Ref<KRAUIDNamespace> uidNamespace);
    /// Opens the package at the path for reading with the document's data manager and
    /// namespace, asking for the passphrase of a protected one. Null when it cannot be read:
    /// a cancelled passphrase entry gives the error `KRAppUserCancelledDocumentPasswordEntryError`
    /// of `KRAppDocumentControllerErrorDomain`, which every caller takes as a silent cancel; any
    /// other failure the toolkit's read error. The caller frees the unarchiver's index document.
    Ref<KRAXMLUnarchiver> unarchiverForReadingPackage(const QString& path, const QString& indexFilename, Ref<Error>* error);
    /// Whether the stored package (a folder or a zip) holds "Peekly/Preview.pdf".
    bool hasPeeklyPreview();

    // Text of the whole document.
    /// The object through which the document's text and table controllers are reached; the
    /// frame's documents have none, a subclass with text answers its own.
    virtual KRUTextServices* textServices() const { return nullptr; }
    /// Every text and table controller that answers "setNeedsDisplay" is sent it.
    void invalidateAllText();
    void layoutAllText() { layoutAllTextWithBackgroundLayout(true); }
    /// Lays every text and table controller out ("layoutAll:"), in the background when allowed.
    void layoutAllTextWithBackgroundLayout(bool backgroundLayout);

    // Media tracking.
    void addMediaInfo(KRDMediaInfo* info) override;
    void removeMediaInfo(KRDMediaInfo* info) override;
    const Set& mediaInfos() const override;
    void addExclusionMediaInfo(KRDMediaInfo* info) override;
    void removeExclusionMediaInfo(KRDMediaInfo* info) override;
    const Set& exclusionInfos() const override;
    void clearReduceFileSizeCache();

    // Sharing.
    void publishPellor(Object* sender);
    void pellorPublishDidComplete();
    void abortUpload();
    Object* publishController() const { return mPellorPublishController.get(); }
    bool isUploadingDocument() const;
    /// Abstract: a document that is shared gives its exporter.
    virtual Ref<Object> pellorExporterWithResourcesPath(const QString& resourcesPath, const QString& displayName,
        const QString& publishName, Object* users);
    /// Abstract: the formats the sharing client may download.
    virtual Ref<Object> pellorDownloadFormats();
    /// An item whose action is "publishPellor:" is enabled while no upload runs; others are.
    virtual bool validateUserInterfaceItem(Object* item);

protected:
    ~KRAppDocument() override;

private:
    /// The fault of a save that raised, as the error the user is shown.
    void giveSaveExceptionError(const QString& path, const QString& reason, Ref<Error>* error) const;
    /// Appends the warning that a protected package's preview is not written.
    void warnOfDroppedPreview();

    Ref<Object> mArchiveContext;
    QString mKRFFinalPathURL;
    Ref<KRUMutablePointerSet> mMediaInfos;
    Ref<KRUPerformanceLog> mSavePerformanceLog;
    Ref<KRAUIDNamespace> mArchivingNamespace;
    Ref<Object> mWarningsReviewController;
    bool mSilentWrite = false;
    Ref<Object> mPellorPublishController;
    Ref<KREDataManager> mDataManager;
    Ref<MutableArray> mWarningsArray;
    Ref<KRAppPasswordUIController> mPasswordUIController;
    Ref<KRUMutablePointerSet> mExcludeInfos;
    QString mDisplayName;
};

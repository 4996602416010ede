#pragma once

#include "KRAUIDNamespace.h"

#include "MutableArray.h"
#include "RZXMLError.h"
#include "Geometry.h"
#include "Object.h"

#include <QString>
#include <QStringList>

#include <libxml/tree.h>

class Document;
class QImage;
class RZXMLError;
class KRAError;
class KRAXMLArchiver;
class RZDomainModel;
class RZDocument;

/// The save flags of one save, decided before anything is written.
struct RZSaveFlags {
    /// Something exists at the target path.
    bool gotDocumentReference = false;
    /// The target is the document's own package (the same directory as its current file).
    bool saveOverSelf = false;
    /// The target is not the document's own package, or the save is not a plain save.
    bool isNew = true;
    /// What stood at the target is kept as a backup beside it once the new package is in place.
    bool keepBackup = false;
    /// Another open document's file is at the target; it is renamed to the backup.
    Document* clashingDocument = nullptr;
    /// The save goes on.
    bool success = true;
};

/// What every document package writer needs: the backup of the previous package, the clean-up of
/// files nobody owns, keeping caches out of system backups, and the errors of the save.
///
/// A package is never written over the previous one. The new package is built in a folder beside
/// the target, then exchanged with what stands at the target in one step; the previous package is
/// kept as the backup or deleted only after that. A save that fails at any point before leaves
/// the target as it was.
class RZDocumentArchiverDOM : public Object {
    TV_OBJECT(RZDocumentArchiverDOM)
public:
    static Ref<RZDocumentArchiverDOM> create(Ref<KRAUIDNamespace> uidNamespace, bool forStationery);
    RZDocumentArchiverDOM(Ref<KRAUIDNamespace> uidNamespace, bool forStationery);

    /// 92008102400, the version that this program writes.
    static Ref<Object> currentVersionForXMLVersionHistory();

    /// The errors of this save, fatal ones first; null when there are none.
    Ref<Array> errors() const;
    /// A fatal error (severity 100) goes after the fatal errors already at the front, any other
    /// at the end.
    void addError(Ref<KRAError> error);
    void addErrors(const Array& errors);
    void addErrorWithName(const QString& name, const QString& description, int severity, Ref<Object> info = nullptr);
    static bool hasFatalError(const Array* errors);
    /// Keeps the first XML error of level error or fatal; warnings are logged.
    void recordXMLError(Ref<RZXMLError> error);
    RZXMLError* lastXMLError() const { return mLastXMLError.get(); }

    static int buildDOMSteps() { return 49; }
    static int writeFileSteps() { return 49; }

    bool forStationery() const { return mForStationery; }
    QString pathToBackupFile() const { return mPathToBackupFile; }
    KRAUIDNamespace* uidNamespace() const { return mUIDNamespace.get(); }

    /// Hook on the finished tree before it is written; the tree stays as it is here.
    virtual bool transformDOM(xmlDocPtr document);
    /// Whether the clean-up must keep the file (path relative to the package); none here.
    virtual bool shouldPathBePreserved(const QString& relativePath) const;
    /// Whether the file may go into system backups; all may here.
    virtual bool shouldPathBeepochsafed(const QString& relativePath) const;

    /// Removes every file of the package that is neither owned (relative paths written by this
    /// save) nor preserved, and the folders that are then empty. Never fails the save.
    bool cleanupFileBundle(const QString& packagePath, const QStringList& ownedFiles);
    /// Marks every file of the package that `shouldPathBeepochsafed` refuses as kept out of system
    /// backups. Never fails the save.
    bool markFilesNotToBeepochsafed(const QString& packagePath);
    /// Moves the item at the path to its backup path ("Backup of <name>" plus its extension, in
    /// the same folder), moving an earlier backup to a free "~n" name during the move, deleting it
    /// afterwards, and moving it back when the backup fails. A given document is renamed to the
    /// backup. Answers whether the save may go on: the user may decide to go on without a backup.
    bool backupOriginalAt(const QString& path, const QString& backupName, Document* document);
    /// The backup path of a package path.
    static QString backupPathForPath(const QString& path);
    /// The save flags for a target: whether it is the document's own package, another open
    /// document's file (kept as a backup), or whether the document keeps backups. Removes nothing.
    void makeBackupIfNecessary(const QString& target, Document& document, const QString& originalFile,
                               unsigned saveType, RZSaveFlags& flags);

    /// The root element "document" of the site document's index, with the domain model in it.
    xmlNodePtr writeXMLToArchiver(KRAXMLArchiver* archiver, RZDomainModel* domainModel);
    /// Sets the styles library's sorting of its XML from the user default "sortStylesXML".
    void setupPrettyStylesFormatting();

    /// The template thumbnail's size: 94 wide, 120 high.
    static Size templateThumbnailSize() { return Size { 94, 120 }; }
    /// The rendering of a template's primary page as its thumbnail file: drawn at the thumbnail
    /// size, PackBits-compressed TIFF. Empty for a null rendering.
    static QByteArray templateThumbnailData(const QImage& rendering);
    /// Stores the thumbnail as "thumbs/page_thumb_1-1.tiff" of the archive; false when nothing
    /// was stored.
    static bool saveTemplateThumbnail(KRAXMLArchiver& archiver, const QImage& rendering);

    /// Answers whether to go on after a file error (always, after logging it).
    bool fileManagerShouldProceedAfterError(const QString& error, const QString& path, const QString& toPath);

protected:
    ~RZDocumentArchiverDOM() override;

    Ref<KRAUIDNamespace> mUIDNamespace;
    bool mForStationery = false;
    QString mPathToBackupFile;
    Ref<MutableArray> mErrors;
    Ref<RZXMLError> mLastXMLError;
    int mLayoutHintVersion = 0;
};

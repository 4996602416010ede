#include "RZDocumentArchiverDOM.h"

#include "RZArchiveNamespaces.h"
#include "RZDocumentPackage.h"
#include "RZDomainModel.h"
#include "RZFileSystemFunctions.h"

#include "KRAppArchivingSetup.h"
#include "KRAError.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "Alert.h"
#include "Array.h"
#include "BitmapImageRep.h"
#include "Document.h"
#include "DocumentController.h"
#include "Exception.h"
#include "FileReference.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

TV_DEFINE_CLASS(RZDocumentArchiverDOM, Object)

Ref<RZDocumentArchiverDOM> RZDocumentArchiverDOM::create(Ref<KRAUIDNamespace> uidNamespace, bool forStationery)
{
    return makeRef<RZDocumentArchiverDOM>(std::move(uidNamespace), forStationery);
}

RZDocumentArchiverDOM::RZDocumentArchiverDOM(Ref<KRAUIDNamespace> uidNamespace, bool forStationery)
    : mUIDNamespace(uidNamespace ? std::move(uidNamespace) : KRAUIDNamespace::make())
    , mForStationery(forStationery)
{
    UserDefaults::standard().synchronize();
}

RZDocumentArchiverDOM::~RZDocumentArchiverDOM() = default;

Ref<Object> RZDocumentArchiverDOM::currentVersionForXMLVersionHistory()
{
    return Number::fromUnsignedLongLong(KRACurrentArchivedVersions.documentVersion);
}

// MARK: errors

Ref<Array> RZDocumentArchiverDOM::errors() const
{
    if (!mErrors || mErrors->count() == 0)
        return nullptr;
    return mErrors;
}

void RZDocumentArchiverDOM::addError(Ref<KRAError> error)
{
    if (!error)
        return;
    if (!mErrors)
        mErrors = MutableArray::make();
    if (error->severity() != 100) {
        mErrors->addObject(error);
        return;
    }
    std::size_t index = 0;
    while (index < mErrors->count()) {
        const Ref<KRAError> held = objectCast<KRAError>(mErrors->objectAtIndex(index));
        if (!held || held->severity() != 100)
            break;
        ++index;
    }
    mErrors->insertObject(error, index);
}

void RZDocumentArchiverDOM::addErrors(const Array& errors)
{
    for (std::size_t i = 0; i < errors.count(); ++i)
        addError(objectCast<KRAError>(errors.objectAtIndex(i)));
}

void RZDocumentArchiverDOM::addErrorWithName(const QString& name, const QString& description, int severity,
                                             Ref<Object> info)
{
    addError(KRAError::errorWithName(name, description, severity, std::move(info)));
}

bool RZDocumentArchiverDOM::hasFatalError(const Array* errors)
{
    if (!errors)
        return false;
    for (std::size_t i = 0; i < errors->count(); ++i) {
        const Ref<KRAError> error = objectCast<KRAError>(errors->objectAtIndex(i));
        if (error && error->severity() == 100)
            return true;
    }
    return false;
}

void RZDocumentArchiverDOM::recordXMLError(Ref<RZXMLError> error)
{
    if (!error || mLastXMLError)
        return;
    if (error->level() > 1) {
        mLastXMLError = std::move(error);
        return;
    }
    KRULog(10, "libxml error (%d): %@", error->code(), error->description());
}

// MARK: hooks

bool RZDocumentArchiverDOM::transformDOM(xmlDocPtr document)
{
    Q_UNUSED(document);
    return true;
}

bool RZDocumentArchiverDOM::shouldPathBePreserved(const QString& relativePath) const
{
    Q_UNUSED(relativePath);
    return false;
}

bool RZDocumentArchiverDOM::shouldPathBeepochsafed(const QString& relativePath) const
{
    Q_UNUSED(relativePath);
    return true;
}

bool RZDocumentArchiverDOM::fileManagerShouldProceedAfterError(const QString& error, const QString& path,
                                                              const QString& toPath)
{
    if (toPath.isEmpty())
        KRULog(1, "Error (%@) moving data file %@ to temp directory", error, path);
    else
        KRULog(1, "Error (%@) moving data file %@ to temp directory %@", error, path, toPath);
    return true;
}

// MARK: the package walks

namespace {

// Every relative path of the package, each folder before what it holds.
QStringList relativePathsOfPackage(const QString& packagePath)
{
    QStringList paths;
    const QDir root(packagePath);
    QDirIterator it(packagePath, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(root.relativeFilePath(it.next()));
    // The iterator gives a folder before its contents but mixes siblings' subtrees by name;
    // ordering by path keeps each folder ahead of everything under it.
    std::sort(paths.begin(), paths.end());
    return paths;
}

QString parentFolder(const QString& relativePath)
{
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    return slash < 0 ? QString() : relativePath.left(slash);
}

} // namespace

bool RZDocumentArchiverDOM::cleanupFileBundle(const QString& packagePath, const QStringList& ownedFiles)
{
    const QDir root(packagePath);
    QSet<QString> owned;
    for (const QString& file : ownedFiles)
        owned.insert(QFileInfo(file).isAbsolute() ? root.relativeFilePath(file) : QDir::cleanPath(file));

    QStringList folders;
    for (const QString& relative : relativePathsOfPackage(packagePath)) {
        if (shouldPathBePreserved(relative))
            continue;
        const QString full = root.filePath(relative);
        if (owned.contains(relative)) {
            const QString parent = parentFolder(relative);
            if (!parent.isEmpty())
                folders.removeAll(parent);
            continue;
        }
        const QFileInfo info(full);
        if (info.isDir() && !info.isSymLink()) {
            folders.append(relative);
            continue;
        }
        if (QFile::remove(full))
            KRULog(100, "Removed unused file '%@' from the document bundle", relative);
        else
            KRULog(10, "Could not remove unused file '%@' from the document bundle", relative);
    }
    for (auto it = folders.crbegin(); it != folders.crend(); ++it) {
        const QByteArray encoded = QFile::encodeName(root.filePath(*it));
        if (::rmdir(encoded.constData()) == 0) {
            KRULog(100, "Removed empty directory '%@' from the document bundle", *it);
        } else if (errno == ENOTEMPTY || errno == EEXIST) {
            KRULog(10, "Failed to remove non-empty directory '%@' from the document bundle", *it);
        } else {
            KRULog(10, "Error %s attempting to remove directory '%@' from the document bundle", std::strerror(errno), *it);
        }
    }
    return true;
}

bool RZDocumentArchiverDOM::markFilesNotToBeepochsafed(const QString& packagePath)
{
    const QDir root(packagePath);
    for (const QString& relative : relativePathsOfPackage(packagePath)) {
        try {
            if (!shouldPathBeepochsafed(relative) && !RZExcludePathFromBackups(root.filePath(relative)))
                KRULog(10, "Could not exclude %@ from backups", relative);
        } catch (const Exception& exception) {
            KRULog(10, "Ignored exception %@ while excluding %@ from backups", exception.reason(), relative);
        }
    }
    return true;
}

// MARK: backup

QString RZDocumentArchiverDOM::backupPathForPath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    QString name = QStringLiteral("Backup of %1").arg(suffix.isEmpty() ? info.fileName() : info.completeBaseName());
    if (!suffix.isEmpty())
        name += QStringLiteral(".") + suffix;
    return info.dir().filePath(name);
}

namespace {

bool moveItem(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool runBackupAlert()
{
    Ref<Alert> alert = Alert::alertWithMessageText(
        QStringLiteral("Tolvane can\u2019t create a backup file. Would you like to save the current version of your file anyway?"),
        QStringLiteral("Save"), QStringLiteral("Cancel"), QString(),
        QStringLiteral("A backup file can\u2019t be created because you might not have permission to write to the file or folder, or there is not enough space on the disk."));
    alert->setAlertStyle(AlertStyle::Critical);
    return alert->runModal() == AlertReturn::Default;
}

} // namespace

bool RZDocumentArchiverDOM::backupOriginalAt(const QString& path, const QString& backupPath, Document* document)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return true;
    KRULog(100, "Backing up file at %@", path);

    QString movedAside;
    const QFileInfo backupInfo(backupPath);
    if (backupInfo.exists() || backupInfo.isSymLink()) {
        movedAside = RZUniqueBackupPath(backupPath);
        if (!moveItem(backupPath, movedAside)) {
            KRULog(10, "Could not move the earlier backup %@ aside", backupPath);
            movedAside.clear();
            if (RZRemoveItemAtPath(backupPath) != FileStatus::NoError)
                return runBackupAlert();
        }
    }
    if (moveItem(path, backupPath)) {
        mPathToBackupFile = backupPath;
        if (document) {
            KRULog(100, "Changing the clashed document's file name to %@", backupPath);
            document->setFileName(backupPath);
        }
        if (!movedAside.isEmpty() && RZRemoveItemAtPath(movedAside) != FileStatus::NoError)
            KRULog(10, "Could not remove the earlier backup %@", movedAside);
        return true;
    }
    if (!movedAside.isEmpty() && !moveItem(movedAside, backupPath))
        KRULog(1, "Could not put the earlier backup back at %@; it is kept at %@", backupPath, movedAside);
    return runBackupAlert();
}

void RZDocumentArchiverDOM::makeBackupIfNecessary(const QString& target, Document& document,
                                                  const QString& originalFile, unsigned saveType, RZSaveFlags& flags)
{
    flags.keepBackup = document.keepBackupFile();
    FSRef targetRef;
    bool isDirectory = false;
    if (FSPathMakeRef(QFile::encodeName(target), &targetRef, &isDirectory) == FileStatus::NoError)
        flags.gotDocumentReference = true;
    if (!flags.gotDocumentReference)
        return;
    FSRef originalRef;
    if (!originalFile.isEmpty()
        && FSPathMakeRef(QFile::encodeName(originalFile), &originalRef) == FileStatus::NoError
        && FSCompareFSRefs(originalRef, targetRef) == FileStatus::NoError)
        flags.saveOverSelf = isDirectory;
    flags.isNew = !flags.saveOverSelf || saveType != 0;
    if (flags.saveOverSelf)
        return;
    for (const Ref<Object>& object : DocumentController::shared().documents()) {
        Document* other = dynamic_cast<Document*>(object.get());
        if (!other || other == &document || other->fileName().isEmpty())
            continue;
        FSRef otherRef;
        if (FSPathMakeRef(QFile::encodeName(other->fileName()), &otherRef) != FileStatus::NoError)
            continue;
        if (FSCompareFSRefs(otherRef, targetRef) == FileStatus::NoError) {
            flags.clashingDocument = other;
            flags.keepBackup = true;
            break;
        }
    }
}

// MARK: the index root

xmlNodePtr RZDocumentArchiverDOM::writeXMLToArchiver(KRAXMLArchiver* archiver, RZDomainModel* domainModel)
{
    if (!archiver) {
        KRU_FAIL("Cannot write this without a valid archiver initialized.");
        return nullptr;
    }
    if (!domainModel) {
        KRU_FAIL("Cannot archive without a valid domainModel to archive.");
        return nullptr;
    }
    // A document that was never read starts its history with the version it is written in, as
    // a read of it would record.
    if (!domainModel->xmlVersionHistory()) {
        const Ref<Array> history = Array::make({ currentVersionForXMLVersionHistory() });
        domainModel->setXMLVersionHistory(history.get());
    }
    xmlNodePtr root = archiver->encodeObjectAsRootNodeNamed(domainModel, "document", RZNamespace());
    if (!root) {
        KRU_FAIL("Failed to create document root element");
        return nullptr;
    }
    if (!xmlNewNs(root, BAD_CAST CastellanNamespaceURI, BAD_CAST "mw"))
        raiseException(ExceptionName::Generic, QStringLiteral("Could not declare the mw namespace"));
    SetValueOfNSAttributeOrRaise(root, RZNamespace(), RZGeneratorAttributeName, RZGeneratorValue);
    SetValueOfNSAttributeOrRaise(root, RZNamespace(), RZBuildDateAttributeName, RZAppBuildDateString());
    return root;
}

void RZDocumentArchiverDOM::setupPrettyStylesFormatting()
{
    const bool sorted = UserDefaults::standard().boolForKey(QStringLiteral("sortStylesXML"));
    if (sorted)
        KRULog(100, "Requesting sorted styles XML for consistent ordering");
    KRSStyle::setSortXMLPropertiesByKey(sorted);
    KRSStylesheet::setSortXMLStyles(sorted);
}

QByteArray RZDocumentArchiverDOM::templateThumbnailData(const QImage& rendering)
{
    if (rendering.isNull())
        return QByteArray();
    const Size size = templateThumbnailSize();
    const QImage scaled = rendering.size() == QSize(int(size.width), int(size.height))
        ? rendering
        : rendering.scaled(int(size.width), int(size.height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const Ref<BitmapImageRep> bitmap = BitmapImageRep::fromImage(scaled);
    if (!bitmap)
        return QByteArray();
    const Ref<MutableDictionary> properties = MutableDictionary::make(
        { { ImageProperty::CompressionMethod, Number::fromInt(TIFFCompression::PackBits) } });
    return bitmap->representationUsingType(BitmapImageRep::TIFF, properties.get());
}

bool RZDocumentArchiverDOM::saveTemplateThumbnail(KRAXMLArchiver& archiver, const QImage& rendering)
{
    const QByteArray data = templateThumbnailData(rendering);
    if (data.isEmpty())
        return false;
    return archiver.saveData(data, RZTemplateThumbnailFileName, RZThumbsFolderName, fourCharCode("TIFF"));
}

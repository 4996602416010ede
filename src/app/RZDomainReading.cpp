// The site document's side of reading: the reader for a file type, the read into a new model,
// reverting to the saved file, and the backup made before a first-generation file is upgraded.

#include "RZDomain.h"

#include "RZAssetManager.h"
#include "RZDocumentController.h"
#include "RZDomainModel.h"
#include "RZDomainUnarchiverDOM.h"
#include "RZFileSystemFunctions.h"
#include "RZPageModel.h"
#include "RZUndoManager.h"

#include "KRAppDocumentController.h"
#include "KRAError.h"
#include "KRAUIDNamespace.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"
#include "KRUHFSUtils.h"
#include "KRULog.h"

#include "Alert.h"
#include "Array.h"
#include "DocumentController.h"
#include "Exception.h"
#include "MutableArray.h"
#include "NotificationCenter.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>

Ref<RZDomainUnarchiverDOM> RZDomain::createUnarchiverForType(const QString& type, const QString& path,
                                                            MutableArray* errors)
{
    if (type == RZSiteDocumentType || type == RZFirstGenerationDocumentType || type == RZTemplateDocumentType)
        return RZDomainUnarchiverDOM::create(nullptr, KRAUIDNamespace::make());
    KRULog(1, "Unknown file type for reading: %@", type);
    if (errors) {
        const QString name = QStringLiteral("Can\u2019t open \u201C%1.\u201D").arg(QFileInfo(path).fileName());
        errors->addObject(KRAError::errorWithName(name, QStringLiteral("Unknown file type."), 100));
    }
    return nullptr;
}

bool RZDomain::readFromFile(const QString& path, const QString& type, Ref<Error>* error)
{
    if (error)
        *error = nullptr;
    const QString resolved = QFileInfo(path).canonicalFilePath().isEmpty() ? path : QFileInfo(path).canonicalFilePath();
    Ref<MutableArray> typeErrors = MutableArray::make();
    Ref<RZDomainUnarchiverDOM> reader = createUnarchiverForType(type, path, typeErrors.get());
    bool success = false;
    Ref<Array> readErrors;
    if (reader) {
        UndoManager* undo = undoManager();
        if (undo)
            undo->disableUndoRegistration();
        Ref<RZDomainModel> model = RZDomainModel::createWithName(QStringLiteral("domain"));
        try {
            const int code = reader->readFile(resolved, false, *model, dataManager(), nullptr, false);
            if (code == RZDomainUnarchiverDOM::PreviousVersion)
                mDocumentWasUpgraded = true;
            success = code == RZDomainUnarchiverDOM::Read || code == RZDomainUnarchiverDOM::PreviousVersion;
        } catch (const Exception& exception) {
            KRULog(1, "Exception while reading %@: %@", resolved, exception.reason());
            success = false;
        }
        if (undo)
            undo->enableUndoRegistration();
        readErrors = reader->errors();
        if (success) {
            // Anything the read reported may stand for a node it could not keep; the files of
            // such a node are then left where they are by the next save.
            mReadDroppedNodes = readErrors && readErrors->count() > 0;
            if (mModel != model)
                pSetDomainModel(model);
            // The record of the package's assets is the package's own: it is read once the
            // package is known, and an unreadable one keeps the next save from removing files.
            if (auto* assets = dynamic_cast<RZAssetManager*>(mAssetManager.get()); assets && isNativeType(type))
                assets->loadRecordOfPackage(resolved);
            if (!isNativeType(type)) {
                setFileType(RZSiteDocumentType);
                setFileName(QString());
                updateChangeCount(ChangeType::Done);
            }
            if (undo) {
                while (undo->groupingLevel() > 0)
                    undo->endUndoGrouping();
                undo->removeAllActions();
            }
            if (!isDocumentEdited())
                updateChangeCount(ChangeType::Cleared);
        }
    } else {
        readErrors = typeErrors;
    }
    if (readErrors && readErrors->count() > 0)
        NotificationCenter::defaultCenter().postNotificationName(KRDocumentOpenErrorsNotification, readErrors.get());
    return success;
}

bool RZDomain::revertToSavedFromFile(const QString& path, const QString& type)
{
    const bool reverted = replaceWithSavedFromFile(path, type, QStringLiteral("Reverting\u2026"));
    if (reverted) {
        RZPageModel::removeAllPagesFromQueueWithoutUnloading();
        if (UndoManager* undo = undoManager())
            undo->removeAllActions();
    } else {
        pReportErrorFromRevert();
    }
    return reverted;
}

bool RZDomain::replaceWithSavedFromFile(const QString& path, const QString& type, const QString& progressMessage)
{
    auto* controller = dynamic_cast<KRAppDocumentController*>(&DocumentController::shared());
    if (controller)
        controller->startProgressPanelWithMessage(progressMessage);
    const Ref<RZDomainModel> oldModel = mModel;
    const Ref<KREDataManager> oldManager = Ref<KREDataManager>::retain(dataManager());
    setDataManager(KREDataManager::createWithHostingDocument(this));
    bool success = false;
    try {
        success = readFromFile(path, type, nullptr);
    } catch (const Exception& exception) {
        KRULog(1, "Exception while reverting to %@: %@", path, exception.reason());
        success = false;
    }
    // A failed revert keeps what the user had: the model was never replaced, and its data
    // files are the old manager's.
    if (!success)
        setDataManager(oldManager);
    if (controller)
        controller->endProgressPanel();
    return success;
}

void RZDomain::pReportErrorFromRevert()
{
    Ref<Alert> alert = Alert::alertWithMessageText(QStringLiteral("Can\u2019t revert to the saved file."), QString(),
                                                   QString(), QString(), QStringLiteral("An unknown error occurred."));
    alert->runModal();
}

bool RZDomain::backUpFirstGenerationFile(const QString& path, QString* backupPath, const FileCopier& copy)
{
    if (backupPath)
        backupPath->clear();
    if (UserDefaults::standard().boolForKey(QStringLiteral("disableBackupOnUpgrade")))
        return true;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    QString name = info.completeBaseName() + QStringLiteral(" Backup");
    if (!suffix.isEmpty())
        name += QStringLiteral(".") + suffix;
    const QString backup = info.dir().filePath(name);

    auto* controller = dynamic_cast<KRAppDocumentController*>(&DocumentController::shared());
    if (controller)
        controller->startProgressPanelWithMessage(QStringLiteral("Creating backup of your 1.1 domain file..."));
    bool copied = false;
    const OSStatus removed = RZRemoveItemAtPath(backup);
    if (removed != FileStatus::NoError && removed != FileStatus::FileNotFound)
        KRULog(1, "Could not remove the earlier backup %@", backup);
    if (!QFileInfo::exists(backup))
        copied = copy ? copy(path, backup) : KRUHFSCopyPathToPath(path, backup);
    if (controller)
        controller->endProgressPanel();
    if (copied) {
        if (backupPath)
            *backupPath = backup;
        return true;
    }

    // Upgrading without a backup could lose the only copy of the user's sites: the upgrade stops
    // here and the file stays as it is.
    KRULog(1, "Could not back up %@ to %@ before upgrading it", path, backup);
    RZRemoveItemAtPath(backup);
    Ref<Alert> alert = Alert::alertWithMessageText(
        QStringLiteral("Tolvane can\u2019t make a backup of \u201C%1\u201D, so it can\u2019t update it.").arg(info.fileName()),
        QString(), QString(), QString(),
        QStringLiteral("Your document has not been changed. Make sure there is enough space on the disk and that you can write to its folder, then open Tolvane again."));
    alert->setAlertStyle(AlertStyle::Critical);
    alert->runModal();
    return false;
}

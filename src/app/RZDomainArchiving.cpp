// The site document's side of saving: the safe write through the package writer, the report
// of what went wrong, and the size of the preview thumbnail.

#include "RZDomain.h"

#include "RZAssetManager.h"
#include "RZDocumentController.h"
#include "RZDomainArchiverDOM.h"
#include "RZDomainModel.h"
#include "RZSiteOrganizerInterface.h"

#include "KRAppDocumentErrorController.h"
#include "KRAError.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRUAssert.h"
#include "KRUHFSUtils.h"
#include "KRULog.h"
#include "KRUPerformanceLog.h"

#include "Alert.h"
#include "Array.h"
#include "DocumentController.h"
#include "Error.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "Thread.h"
#include "UserDefaults.h"

#include <QFileInfo>

#include <cmath>

namespace {

unsigned archiverSaveType(SaveOperation operation)
{
    switch (operation) {
    case SaveOperation::SaveAs:
        return KRASaveAsType;
    case SaveOperation::SaveTo:
        return KRASaveToType;
    case SaveOperation::Save:
    case SaveOperation::Autosave:
        break;
    }
    return KRAOrdinarySaveType;
}

RZDocumentController* rzDocumentController()
{
    return dynamic_cast<RZDocumentController*>(&DocumentController::shared());
}

} // namespace

bool RZDomain::writeSafelyToURL(const QString& path, const QString& type, SaveOperation operation, Ref<Error>* error)
{
    if (error)
        *error = nullptr;
    const bool written = pWriteSafelyToURL(path, type, operation, error);
    if (written) {
        mDocumentWasUpgraded = false;
        if (RZSiteOrganizerInterface* controller = domainWindowController())
            controller->saveSelectedNode();
    }
    return written;
}

bool RZDomain::pWriteSafelyToURL(const QString& path, const QString& type, SaveOperation operation, Ref<Error>* error)
{
    if (!Thread::isMainThread()) {
        KRU_FAIL("%s must be called on the main thread.", "-[RZDomain pWriteSafelyToURL:ofType:saveOperation:error:]");
        return false;
    }
    if (error)
        *error = nullptr;
    bool result = false;
    const bool siteDocument = type == RZSiteDocumentType;
    const bool templateSave = type == RZTemplateDocumentType;

    const QString message = mDocumentWasUpgraded ? QStringLiteral("Updating\u2026") : QStringLiteral("Saving\u2026");
    MutableDictionary* publishSettings = publishOperationSettings();
    RZDocumentController* controller = rzDocumentController();
    bool incremental = true;
    if (publishSettings) {
        if (controller)
            controller->updateProgressMessage(message);
        if (const Ref<Number> flag = publishSettings->objectForKeyAs<Number>(RZPublishOperationIncrementalKey))
            incremental = flag->boolValue();
    } else if (controller) {
        controller->startProgressPanelWithMessage(message);
    }

    if (siteDocument && (operation == SaveOperation::SaveAs || operation == SaveOperation::SaveTo || fileName().isEmpty()))
        UserDefaults::standard().setObject(String::make(QFileInfo(path).absolutePath()),
                                           QStringLiteral("RZDocumentDefaultSaveDirectory"));

    Ref<Array> keptErrors;
    try {
        Ref<RZDomainArchiverDOM> writer;
        if (publishSettings) {
            writer = RZDomainArchiverDOM::createForPublishing(
                KRAUIDNamespace::make(), publishSettings->objectForKeyAs<Array>(RZPublishOperationSelectedSitesKey),
                incremental);
        } else {
            writer = RZDomainArchiverDOM::create(KRAUIDNamespace::make(), templateSave || mSaveToTemplate);
        }
        auto* assets = dynamic_cast<RZAssetManager*>(mAssetManager.get());
        try {
            if (assets)
                assets->documentWillStartSaving();
            result = writer->writeFile(path, *this, fileName(), archiverSaveType(operation), KRACurrentArchivedVersions);
            if (assets)
                assets->documentDidFinishSavingToBundleWithPath(path);
        } catch (const Exception& exception) {
            KRULog(1, "Exception raised while writing file (%@)", exception.reason());
            result = false;
        }
        keptErrors = writer->errors();
        if (result) {
            KRUFNNotifyForBundlePath(path);
            if (mModel)
                mModel->completedSave();
        }
    } catch (const Exception& exception) {
        KRULog(1, "Exception raised while writing file (%@)", exception.reason());
        result = false;
    }

    if (!publishSettings && controller)
        controller->endProgressPanel();
    mArchiveErrors->removeAllObjects();
    if (keptErrors && keptErrors->count() > 0) {
        const Ref<KRAError> first = objectCast<KRAError>(keptErrors->objectAtIndex(0));
        if (first && first->severity() == 100 && error) {
            *error = Error::create(QStringLiteral("com.vantor.Tolvane"), 0,
                                   MutableDictionary::make({ { ErrorKey::LocalizedDescription, String::make(first->description()) } }));
        }
        pDisplayExportErrors(*keptErrors);
        mArchiveErrors->addObjectsFromArray(*keptErrors);
        // Warnings alone also make the save report failure, so that the user looks at them.
        result = false;
    }
    mSaveToTemplate = false;
    mLastSaveSucceeded = result;
    return result;
}

void RZDomain::saveDocument(Object* sender)
{
    Q_UNUSED(sender);
    performanceLog()->startTestForCategory(QStringLiteral("Performance"), QStringLiteral("Save"));
    mLastSaveSucceeded = false;
    commitPendingOperations();
    if (!fileName().isEmpty())
        writeSafelyToURL(fileName(), fileType().isEmpty() ? RZSiteDocumentType : fileType(), SaveOperation::Save, nullptr);
    performanceLog()->stopTestForCategory(QStringLiteral("Performance"), QStringLiteral("Save"));
}

bool RZDomain::saveDocumentWhilePublishing()
{
    try {
        saveDocument(nullptr);
    } catch (...) {
        // A publish goes on with what was saved before; the answer says the save failed.
        mLastSaveSucceeded = false;
    }
    return mLastSaveSucceeded;
}

void RZDomain::pDisplayExportErrors(const Array& errors)
{
    if (errors.count() == 0)
        return;
    const Ref<KRAError> first = objectCast<KRAError>(errors.objectAtIndex(0));
    if (!first || first->severity() != 100) {
        if (Ref<KRAppDocumentErrorController> controller = KRAppDocumentErrorController::errorControllerWithDocument(
                Ref<Document>::retain(this), Ref<Array>::retain(const_cast<Array*>(&errors))))
            controller->reportErrors();
        return;
    }
    Ref<Alert> alert = Alert::alertWithMessageText(first->name(), QString(), QString(), QString(), first->description());
    alert->runModal();
}

Size RZDomain::peeklyThumbnailSizeForPageSize(Size pageSize)
{
    if (!(pageSize.width > 0) || !(pageSize.height > 0))
        return Size {};
    const float scale = std::min(512.0f / pageSize.width, 512.0f / pageSize.height);
    return Size { std::round(pageSize.width * scale), std::round(pageSize.height * scale) };
}

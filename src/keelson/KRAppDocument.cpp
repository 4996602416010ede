#include "KRAppDocument.h"

#include "KRAppBundle.h"
#include "KRAppClassOperations.h"
#include "KRAppDocumentController.h"
#include "KRAppDocumentWindow.h"
#include "KRAppPasswordUIController.h"

#include "KRAArchivingConfiguration.h"
#include "KRAError.h"
#include "KRAUIDNamespace.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"
#include "KRUAssert.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUDocumentBundle.h"
#include "KRUMutablePointerSet.h"
#include "KRUPerformanceLog.h"
#include "KRUSearchPosition.h"
#include "KRUSearchServices.h"
#include "KRUTextEnumerator.h"
#include "KRDMediaInfo.h"

#include "Alert.h"
#include "Array.h"
#include "Application.h"
#include "Dictionary.h"
#include "DocumentController.h"
#include "Error.h"
#include "Exception.h"
#include "FileReference.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "UserDefaults.h"
#include "UserInterfaceValidation.h"
#include "Window.h"
#include "WindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

TV_DEFINE_CLASS(KRAppDocument, Document)

const QString kKRPeeklyPath = QStringLiteral("Peekly");
const QString kKRPeeklyPreviewFilename = QStringLiteral("Preview.pdf");
const QString KRAppWarningSheetAlwaysReviewDefault = QStringLiteral("KRAppWarningSheetAlwaysReview");

namespace {

// The document controller and the application delegate know documents as objects and ask these
// through the run-time.
[[maybe_unused]] const bool appDocumentFactoryRegistered = [] {
    const Class& cls = KRAppDocument::staticClass();
    cls.setFactory([] { return Ref<Object>(KRAppDocument::create()); });
    addValidationMethod<KRAppDocument>("validateUserInterfaceItem:", &KRAppDocument::validateUserInterfaceItem);
    cls.addMethod(Selector("shouldReviewWarnings"), [](Object& self, const Arguments&) -> Ref<Object> {
        return Number::fromBool(static_cast<KRAppDocument&>(self).shouldReviewWarnings());
    });
    cls.addMethod(Selector("mutableWarningsArray"), [](Object& self, const Arguments&) -> Ref<Object> {
        return Ref<Object>::retain(&static_cast<KRAppDocument&>(self).mutableWarningsArray());
    });
    cls.addMethod(Selector("reviewWarningsWithNewErrors:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<KRAppDocument&>(self).reviewWarningsWithNewErrors(
            arguments.empty() ? nullptr : objectCast<Array>(arguments.front().get()));
        return nullptr;
    });
    cls.addMethod(Selector("isUploadingDocument"), [](Object& self, const Arguments&) -> Ref<Object> {
        return Number::fromBool(static_cast<KRAppDocument&>(self).isUploadingDocument());
    });
    cls.addMethod(Selector("pellorPublishDidComplete"), [](Object& self, const Arguments&) -> Ref<Object> {
        static_cast<KRAppDocument&>(self).pellorPublishDidComplete();
        return nullptr;
    });
    cls.addMethod(Selector("publishPellor:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<KRAppDocument&>(self).publishPellor(arguments.empty() ? nullptr : arguments.front().get());
        return nullptr;
    });
    return true;
}();

const QString appDocumentArchivingCategory = QStringLiteral("Archiving");
const QString appDocumentSaveTestName = QStringLiteral("writeSafelyToURL:");
// The user default in which save panels remember whether the user last chose to hide extensions.
const QString appDocumentHideExtensionDefault = QStringLiteral("NSNavLastUserSetHideExtensionButtonState");
// What the text walks visit and how the controllers lay out: the enumeration flags of the whole
// document's texts and tables, and the text layout's flags (0x4000 keeps the layout in the
// foreground).
constexpr std::int32_t appDocumentInvalidateFlags = 0xDF;
constexpr std::int32_t appDocumentFirstLayoutFlags = 0x58;
constexpr std::int32_t appDocumentSecondLayoutFlags = 0x03;
constexpr std::int32_t appDocumentFirstLayoutOptions = 5;
constexpr std::int32_t appDocumentBackgroundLayoutOptions = 0x0F;
constexpr std::int32_t appDocumentForegroundLayoutOptions = 0x400F;

bool appDocumentIsCancelledPassword(const Error* error)
{
    return error && error->domain() == KRAppDocumentControllerErrorDomain
        && error->code() == KRAppUserCancelledDocumentPasswordEntryError;
}

} // namespace

Ref<KRAppDocument> KRAppDocument::create()
{
    return makeRef<KRAppDocument>();
}

KRAppDocument::KRAppDocument()
    : mMediaInfos(KRUMutablePointerSet::make())
    , mDataManager(KREDataManager::createWithHostingDocument(this))
    , mWarningsArray(MutableArray::make())
    , mExcludeInfos(KRUMutablePointerSet::make())
{
}

KRAppDocument::~KRAppDocument()
{
    if (mDataManager && mDataManager->hostingDocument() == this)
        mDataManager->setHostingDocument(nullptr);
}

void KRAppDocument::makeWindowControllers()
{
    const unsigned style = WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Miniaturizable | WindowStyle::Resizable;
    Ref<KRAppDocumentWindow> window = KRAppDocumentWindow::create(Rect::makeXYWH(100, 100, 900, 640), style);
    Ref<WindowController> controller = WindowController::create(window.get());
    addWindowController(controller.get());
    controller->synchronizeWindowTitleWithDocumentName();
}

void KRAppDocument::close()
{
    if (const Ref<Object> review = std::exchange(mWarningsReviewController, nullptr))
        KRAppPerformIfResponds(review.get(), "close");
    Document::close();
}

// Windows and lookup.

KRAppDocument* KRAppDocument::currentDocument()
{
    DocumentController& controller = DocumentController::shared();
    if (auto* current = dynamic_cast<KRAppDocument*>(controller.currentDocument()))
        return current;
    // The first document in window order; only the first one is asked, as the toolkit's
    // ordered list of documents would answer it.
    for (Window* window : Application::shared()->orderedWindows()) {
        WindowController* windowController = window ? window->windowController() : nullptr;
        Object* document = windowController ? windowController->document() : nullptr;
        if (document)
            return dynamic_cast<KRAppDocument*>(document);
    }
    return nullptr;
}

WindowController* KRAppDocument::mainWindowController() const
{
    if (currentDocument() == this) {
        if (Window* main = Application::shared()->mainWindow()) {
            if (WindowController* controller = main->windowController())
                return controller;
        }
    }
    return windowControllers().empty() ? nullptr : windowControllers().front().get();
}

QString KRAppDocument::fileExtension() const
{
    const QStringList extensions = DocumentController::shared().fileExtensionsFromType(fileType());
    return extensions.isEmpty() ? QString() : extensions.front();
}

QString KRAppDocument::displayName() const
{
    return displayNameSet() ? mDisplayName : Document::displayName();
}

void KRAppDocument::setDisplayNameForImportedFileName(const QString& path)
{
    QString name = QFileInfo(path).completeBaseName();
    const UserDefaults& defaults = UserDefaults::standard();
    if (defaults.objectForKey(appDocumentHideExtensionDefault) && !defaults.boolForKey(appDocumentHideExtensionDefault)) {
        const QString extension = fileExtension();
        KRU_ASSERT(!extension.isEmpty(), "Could not get extension for document file type");
        if (!extension.isEmpty())
            name += QLatin1Char('.') + extension;
    }
    krSetDisplayName(name);
}

// Saving.

bool KRAppDocument::willWriteSingleFilePackageToURL(const QString&, const QString&, SaveOperation)
{
    return KRAArchivingConfiguration::sharedConfiguration().defaultPackageType() == KRASingleFilePackageType;
}

void KRAppDocument::warnOfDroppedPreview()
{
    mWarningsArray->addObject(KRAError::errorWithName(
        KRAppLocalizedString(QStringLiteral("Document preview couldn’t be saved.")),
        KRAppLocalizedString(QStringLiteral("Previews aren’t included in password-protected documents.")), 1));
}

void KRAppDocument::giveSaveExceptionError(const QString& path, const QString& reason, Ref<Error>* error) const
{
    if (!error || *error)
        return;
    const QString description = KRAppFormat(
        KRAppLocalizedString(QStringLiteral("The document “%@” could not be saved.")), {QFileInfo(path).fileName()});
    *error = Error::create(ErrorDomain::Toolkit, ErrorCode::FileWriteUnknown,
        Dictionary::make({{ErrorKey::LocalizedDescription, String::make(description)},
            {ErrorKey::LocalizedFailureReason, String::make(reason)},
            {ErrorKey::FilePath, String::make(path)}}));
}

bool KRAppDocument::writeSafelyToURL(const QString& path, const QString& type, SaveOperation operation, Ref<Error>* error)
{
    mSavePerformanceLog = KRUPerformanceLog::performanceLog();
    mSavePerformanceLog->startTestForCategory(appDocumentArchivingCategory, appDocumentSaveTestName);
    const bool singleFile = willWriteSingleFilePackageToURL(path, type, operation);

    bool result = false;
    // A writer that raises must not take the save down with it, and the user is told why the
    // file was not written: the reason of the exception becomes the error's failure reason.
    try {
        if (isPassphraseProtected() && hasPeeklyPreview())
            warnOfDroppedPreview();
        if (singleFile) {
            mKRFFinalPathURL = path;
            result = Document::writeSafelyToURL(path, type, operation, error);
        } else {
            result = writeToURL(path, type, operation, fileName(), error);
        }
    } catch (const Exception& exception) {
        result = false;
        giveSaveExceptionError(path, exception.reason(), error);
    } catch (const std::exception& exception) {
        result = false;
        giveSaveExceptionError(path, QString::fromUtf8(exception.what()), error);
    } catch (...) {
        result = false;
        giveSaveExceptionError(path, QString(), error);
    }
    mKRFFinalPathURL.clear();

    if (singleFile) {
        try {
            finishArchiveToURL(path, type, operation, result, mArchiveContext.get(), error);
        } catch (const Exception& exception) {
            result = false;
            giveSaveExceptionError(path, exception.reason(), error);
        }
    }
    mArchiveContext = nullptr;

    mSavePerformanceLog->stopTestForCategory(appDocumentArchivingCategory, appDocumentSaveTestName);
    mSavePerformanceLog->dumpToConsole();
    mSavePerformanceLog = nullptr;
    return result;
}

bool KRAppDocument::writeToURL(const QString& path, const QString& type, SaveOperation operation,
    const QString&, Ref<Error>* error)
{
    KRU_ASSERT(!mArchiveContext, "Didn't finish previous archive.");
    if (!mKRFFinalPathURL.isNull())
        return writeToURL(path, type, operation, &mArchiveContext, error);

    bool result = false;
    try {
        result = writeToURL(path, type, operation, &mArchiveContext, error);
    } catch (...) {
        finishArchiveToURL(path, type, operation, false, mArchiveContext.get(), error);
        mArchiveContext = nullptr;
        throw;
    }
    finishArchiveToURL(path, type, operation, result, mArchiveContext.get(), error);
    mArchiveContext = nullptr;
    return result;
}

bool KRAppDocument::writeToURL(const QString& path, const QString& type, SaveOperation, Ref<Object>*, Ref<Error>* error)
{
    return Document::writeToURL(path, type, error);
}

bool KRAppDocument::finishArchiveToURL(const QString&, const QString&, SaveOperation, bool, Object*, Ref<Error>*)
{
    return true;
}

bool KRAppDocument::finishWritingFileAtPath(const QString& destinationPath, const QString& temporaryPath,
    const Dictionary* attributes, const QString& temporaryDirectoryPath, bool keepBackupFile, Ref<Error>* error)
{
    Ref<Error> failure;
    if (Document::finishWritingFileAtPath(destinationPath, temporaryPath, attributes, temporaryDirectoryPath,
            keepBackupFile, &failure)
        || keepBackupFile) {
        if (failure && error && !*error)
            *error = failure;
        return !failure;
    }
    const auto giveFailure = [&] {
        if (error && !*error)
            *error = failure;
        return false;
    };
    // A folder package cannot be renamed over the old one: exchanging the two keeps the
    // destination's identity and gives it the new contents in one step.
    FSRef destination;
    FSRef contents;
    if (FSPathMakeRef(QFile::encodeName(destinationPath), &destination) != FileStatus::NoError
        || FSPathMakeRef(QFile::encodeName(temporaryPath), &contents) != FileStatus::NoError)
        return giveFailure();
    if (FSExchangeObjects(destination, contents) != FileStatus::NoError)
        return giveFailure();
    // The temporary path now holds the old contents.
    const QFileInfo old(temporaryPath);
    if (old.isDir() && !old.isSymLink())
        QDir(temporaryPath).removeRecursively();
    else
        QFile::remove(temporaryPath);
    if (attributes && attributes->count() > 0) {
        const Ref<Number> hidden = attributes->objectForKeyAs<Number>(FileAttributeKey::ExtensionHidden);
        const bool onlyUnhiddenExtension = attributes->count() == 1 && hidden && !hidden->boolValue();
        if (!onlyUnhiddenExtension)
            Document::applyFileAttributes(destinationPath, *attributes);
    }
    return true;
}

// Revert.

void KRAppDocument::revertDocumentToSaved(Object*)
{
    // The platform has no revert confirmation of its own, so the frame always asks.
    ospreyRevertDocumentToSaved();
}

void KRAppDocument::ospreyRevertDocumentToSaved()
{
    if (fileName().isEmpty() || fileType().isEmpty() || !isDocumentEdited())
        return;
    const QString message = KRAppFormat(
        KRAppLocalizedString(QStringLiteral("Do you want to revert to the most recently saved revision of the document “%@”?")),
        {displayName()});
    Ref<Alert> alert = Alert::alertWithMessageText(message, KRAppLocalizedString(QStringLiteral("Revert")),
        KRAppLocalizedString(QStringLiteral("Cancel")), QString(),
        KRAppLocalizedString(QStringLiteral("Your current changes will be lost.")));
    if (Window* window = windowForSheet()) {
        window->makeKeyAndOrderFront(nullptr);
        WeakRef<KRAppDocument> self(this);
        alert->beginSheetModalForWindow(window, [self](int result) {
            if (Ref<KRAppDocument> document = self.lock())
                document->ospreyRevertAlertSheetWasPresentedWithResult(result);
        });
        return;
    }
    ospreyRevertAlertSheetWasPresentedWithResult(alert->runModal());
}

void KRAppDocument::ospreyRevertAlertSheetWasPresentedWithResult(int result)
{
    if (result != AlertReturn::Default)
        return;
    Ref<Error> error;
    if (revertToContentsOfURL(fileName(), fileType(), &error))
        return;
    if (appDocumentIsCancelledPassword(error.get()))
        return;
    const Ref<Error> shown = ospreyWillPresentRevertingError(error.get());
    DocumentController::shared().presentError(shown.get());
}

Ref<Error> KRAppDocument::ospreyWillPresentRevertingError(Error* error) const
{
    QString reason;
    if (error) {
        if (const Ref<String> given = error->userInfo()->objectForKeyAs<String>(ErrorKey::LocalizedFailureReason))
            reason = given->string();
    }
    const QString message = KRAppFormat(KRAppLocalizedString(QStringLiteral("The document “%@” could not be reverted. %@")),
        {displayName(), reason});
    if (!error) {
        return Error::create(ErrorDomain::Toolkit, ErrorCode::FileReadUnknown,
            Dictionary::make({{ErrorKey::LocalizedDescription, String::make(message)}}));
    }
    Ref<MutableDictionary> info = objectCast<MutableDictionary>(error->userInfo()->mutableCopy());
    info->setObject(Ref<Object>::retain(error), ErrorKey::Underlying);
    info->setObject(String::make(message), ErrorKey::LocalizedDescription);
    return Error::create(error->domain(), error->code(), info);
}

// Passphrase.

bool KRAppDocument::isPassphraseProtected() const
{
    return mDataManager && mDataManager->cryptoKey();
}

void KRAppDocument::setPassphrase(const QString& passphrase, const QString& hint)
{
    Ref<KRUCryptoKey> key;
    if (!passphrase.isNull()) {
        const QByteArray bytes = passphrase.toUtf8();
        key = KRUCryptoKey::createAes128KeyFromPassphrase(bytes.constData(), std::uint32_t(bytes.size()));
    }
    mDataManager->setCryptoKey(std::move(key), hint.isEmpty() ? QString() : hint);
    updateChangeCount(ChangeType::Done);
}

void KRAppDocument::clearPassphrase()
{
    mDataManager->setCryptoKey(nullptr, QString());
    updateChangeCount(ChangeType::Done);
}

bool KRAppDocument::checkPassphrase(const QString& passphrase) const
{
    if (!mDataManager || passphrase.isNull())
        return false;
    const QByteArray verifier = mDataManager->passphraseVerifier();
    if (verifier.isEmpty())
        return false;
    const QByteArray bytes = passphrase.toUtf8();
    const Ref<KRUCryptoKey> candidate = KRUCryptoKey::createAes128KeyFromPassphrase(bytes.constData(),
        std::uint32_t(bytes.size()), KRUCryptoUtils::iterationCountFromPassphraseVerifier(verifier));
    return candidate && KRUCryptoUtils::checkKey(candidate.get(), verifier);
}

QString KRAppDocument::passphraseHint() const
{
    return mDataManager ? mDataManager->passphraseHint() : QString();
}

KRAppPasswordUIController* KRAppDocument::passwordUIController()
{
    if (!mPasswordUIController)
        mPasswordUIController = KRAppPasswordUIController::create(this);
    return mPasswordUIController.get();
}

QByteArray KRAppDocument::uuid() const
{
    return mDataManager ? mDataManager->encryptedDocumentUuid() : QByteArray();
}

bool KRAppDocument::fileExtensionHidden() const
{
    if (fileName().isEmpty())
        return UserDefaults::standard().boolForKey(appDocumentHideExtensionDefault);
    const QString resolved = QFileInfo(fileName()).canonicalFilePath();
    bool hidden = false;
    return !resolved.isEmpty() && FSGetExtensionHidden(resolved, &hidden) == FileStatus::NoError && hidden;
}

// Warnings.

void KRAppDocument::reviewWarningsWithNewErrors(const Array* errors)
{
    const QString reviewClass = QStringLiteral("KRAppWarningsReviewController");
    const Ref<Object> toReport = errors
        ? KRAppPerformClassOperation(reviewClass, "warningsToReportInErrors:", {Ref<Object>::retain(const_cast<Array*>(errors))})
        : KRAppPerformClassOperation(reviewClass, "documentHasWarningsToReport:", {Ref<Object>::retain(this)});
    const auto* reported = objectCast<Array>(toReport.get());
    const bool somethingToReport = reported ? reported->count() > 0 : KRAppBoolAnswer(toReport);
    const Ref<Object> warningsWindow = KRAppPerformClassOperation(QStringLiteral("KRAppWarningsController"), "warningsController");
    if (somethingToReport) {
        KRAppPerformIfResponds(warningsWindow.get(), "updateDocument");
        if (const Ref<Object> previous = std::exchange(mWarningsReviewController, nullptr))
            KRAppPerformIfResponds(previous.get(), "close");
        if (const Class* cls = Class::named(reviewClass)) {
            if (Ref<Object> review = cls->createInstance()) {
                KRAppPerformIfResponds(review.get(), "initWithDocument:", {Ref<Object>::retain(this)});
                mWarningsReviewController = std::move(review);
            }
        }
        return;
    }
    const auto* window = dynamic_cast<Window*>(KRAppPerformIfResponds(warningsWindow.get(), "window").get());
    if (UserDefaults::standard().boolForKey(KRAppWarningSheetAlwaysReviewDefault) || (window && window->isVisible()))
        KRAppPerformIfResponds(warningsWindow.get(), "reportWarnings");
}

void KRAppDocument::updateWarnings()
{
    const Ref<Object> warningsWindow = KRAppPerformClassOperation(QStringLiteral("KRAppWarningsController"), "warningsController");
    KRAppPerformIfResponds(warningsWindow.get(), "updateDocument");
}

// Data, identifiers and preview.

void KRAppDocument::setDataManager(Ref<KREDataManager> manager)
{
    if (mDataManager == manager)
        return;
    if (mDataManager && mDataManager->hostingDocument() == this)
        mDataManager->setHostingDocument(nullptr);
    mDataManager = std::move(manager);
    if (mDataManager)
        mDataManager->setHostingDocument(this);
}

void KRAppDocument::setArchivingNamespace(Ref<KRAUIDNamespace> uidNamespace)
{
    mArchivingNamespace = std::move(uidNamespace);
}

Ref<KRAXMLUnarchiver> KRAppDocument::unarchiverForReadingPackage(const QString& path, const QString& indexFilename,
    Ref<Error>* error)
{
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::createFromPath(path, indexFilename, mDataManager, mArchivingNamespace);
    if (unarchiver && unarchiver->rootNode())
        return unarchiver;
    Ref<Error> failure;
    if (unarchiver && unarchiver->didUserCancelPasswordEntry())
        failure = Error::create(KRAppDocumentControllerErrorDomain, KRAppUserCancelledDocumentPasswordEntryError);
    else
        failure = Error::create(ErrorDomain::Toolkit, ErrorCode::FileReadUnknown,
            Dictionary::make({{ErrorKey::FilePath, String::make(path)}}));
    if (error && !*error)
        *error = std::move(failure);
    return nullptr;
}

bool KRAppDocument::hasPeeklyPreview()
{
    if (fileName().isEmpty())
        return false;
    const Ref<KRUDocumentBundle> bundle = KRUDocumentBundle::create(this);
    return bundle && bundle->hasDataForPath(kKRPeeklyPath + QLatin1Char('/') + kKRPeeklyPreviewFilename);
}

// Text of the whole document.

namespace {

/// Performs the selector on every text and table controller the walk over the services meets.
void appDocumentEachTextController(KRUTextServices* services, std::int32_t flags, const char* selector,
    const Arguments& arguments)
{
    if (!services)
        return;
    const Ref<KRUTextAndTableIterator> iterator = KRUTextAndTableIterator::create(services, flags, false);
    while (KRUSearchServices* controller = iterator->nextTextOrTableController())
        KRAppPerformIfResponds(dynamic_cast<Object*>(controller), selector, arguments);
}

} // namespace

void KRAppDocument::invalidateAllText()
{
    appDocumentEachTextController(textServices(), appDocumentInvalidateFlags, "setNeedsDisplay", {});
}

void KRAppDocument::layoutAllTextWithBackgroundLayout(bool backgroundLayout)
{
    appDocumentEachTextController(textServices(), appDocumentFirstLayoutFlags, "layoutAll:",
        {Number::fromInt(appDocumentFirstLayoutOptions)});
    appDocumentEachTextController(textServices(), appDocumentSecondLayoutFlags, "layoutAll:",
        {Number::fromInt(backgroundLayout ? appDocumentBackgroundLayoutOptions : appDocumentForegroundLayoutOptions)});
}

// Media tracking.

void KRAppDocument::addMediaInfo(KRDMediaInfo* info)
{
    if (info)
        mMediaInfos->addObject(Ref<Object>::retain(static_cast<Object*>(info)));
}

void KRAppDocument::removeMediaInfo(KRDMediaInfo* info)
{
    mMediaInfos->removeObject(static_cast<Object*>(info));
}

const Set& KRAppDocument::mediaInfos() const
{
    return *mMediaInfos;
}

void KRAppDocument::addExclusionMediaInfo(KRDMediaInfo* info)
{
    if (info)
        mExcludeInfos->addObject(Ref<Object>::retain(static_cast<Object*>(info)));
}

void KRAppDocument::removeExclusionMediaInfo(KRDMediaInfo* info)
{
    mExcludeInfos->removeObject(static_cast<Object*>(info));
}

const Set& KRAppDocument::exclusionInfos() const
{
    return *mExcludeInfos;
}

void KRAppDocument::clearReduceFileSizeCache()
{
    mMediaInfos->removeAllObjects();
    mExcludeInfos->removeAllObjects();
}

// Sharing.

void KRAppDocument::publishPellor(Object*)
{
    if (mPellorPublishController)
        return;
    const Class* cls = Class::named(QStringLiteral("KRAppPellorPublishController"));
    Ref<Object> controller = cls ? cls->createInstance() : nullptr;
    if (!controller)
        return;
    KRAppPerformIfResponds(controller.get(), "initWithDocument:", {Ref<Object>::retain(this)});
    mPellorPublishController = controller;
    KRAppPerformIfResponds(controller.get(), isPassphraseProtected() ? "publishPasswordProtected" : "publish");
}

void KRAppDocument::pellorPublishDidComplete()
{
    // The controller may still be finishing the call it made this from.
    const Ref<Object> finishing = std::exchange(mPellorPublishController, nullptr);
    KRAppPerformIfResponds(Application::shared()->delegate(), "finishedUploadingDocument");
}

void KRAppDocument::abortUpload()
{
    KRAppPerformIfResponds(mPellorPublishController.get(), "abort");
}

bool KRAppDocument::isUploadingDocument() const
{
    return mPellorPublishController && KRAppBoolAnswer(KRAppPerformIfResponds(mPellorPublishController.get(), "isUploading"));
}

Ref<Object> KRAppDocument::pellorExporterWithResourcesPath(const QString&, const QString&, const QString&, Object*)
{
    KRU_FAIL("Abstract method");
    return nullptr;
}

Ref<Object> KRAppDocument::pellorDownloadFormats()
{
    KRU_FAIL("Abstract method");
    return nullptr;
}

bool KRAppDocument::validateUserInterfaceItem(Object* item)
{
    auto* validated = dynamic_cast<ValidatedUserInterfaceItem*>(item);
    if (validated && validated->action() == Selector("publishPellor:"))
        return !mPellorPublishController;
    return true;
}

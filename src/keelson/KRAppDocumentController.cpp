#include "KRAppDocumentController.h"

#include "KRAppApplication.h"
#include "KRAppApplicationDelegate.h"
#include "KRAppBundle.h"
#include "KRAppClassOperations.h"
#include "KRAppNonCancelableProgressPanelController.h"

#include "KRAError.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUMockValidatedUserInterfaceItem.h"
#include "KRUProgressContext.h"

#include "Alert.h"
#include "Array.h"
#include "Dictionary.h"
#include "Document.h"
#include "Error.h"
#include "Exception.h"
#include "Log.h"
#include "MutableArray.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "OpenPanel.h"
#include "String.h"
#include "UserDefaults.h"
#include "Window.h"
#include "WindowController.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#include <set>

TV_DEFINE_CLASS(KRAppDocumentController, DocumentController)

const QString KRAppDocumentControllerErrorDomain = QStringLiteral("KRAppDocumentControllerErrorDomain");
const QString KRDocumentOpenErrorsNotification = QStringLiteral("KRDocumentOpenErrorsNotification");
const QString KRDocumentDefaultOpenDirectory = QStringLiteral("KRDocumentDefaultOpenDirectory");
const QString KRAppNewDocumentStartingPointDefault = QStringLiteral("NewDocumentStartingPoint09");
const QString KRAppShowStartingPointsForNewDocumentDefault = QStringLiteral("ShowStartingPointsForNewDocument");
const QString KRAppUseOldStartingPointChooserDefault = QStringLiteral("UseOldStartingPointChooser");

namespace {

constexpr int documentControllerUnrecoverableSeverity = 100;
constexpr double documentControllerOpeningPanelDelay = 0.1;

[[maybe_unused]] const bool documentControllerMethodsRegistered = [] {
    const Class& cls = KRAppDocumentController::staticClass();
    cls.addMethod(Selector("newDocumentFromStartingPoints:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<KRAppDocumentController&>(self).newDocumentFromStartingPoints(arguments.empty() ? nullptr : arguments.front().get());
        return nullptr;
    });
    cls.addMethod(Selector("updateProgressPanelFromNotification:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<KRAppDocumentController&>(self).updateProgressPanelFromNotification(
            arguments.empty() ? nullptr : objectCast<Notification>(arguments.front().get()));
        return nullptr;
    });
    cls.addMethod(Selector("newDocumentControllerFinished:didChoose:info:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        Object* chooser = arguments.size() > 0 ? arguments[0].get() : nullptr;
        const bool didChoose = arguments.size() > 1 && KRAppBoolAnswer(arguments[1]);
        Object* info = arguments.size() > 2 ? arguments[2].get() : nullptr;
        static_cast<KRAppDocumentController&>(self).newDocumentControllerFinished(chooser, didChoose, info);
        return nullptr;
    });
    return true;
}();

KRAppApplicationDelegate* documentControllerFrameDelegate()
{
    Application* application = Application::existing();
    return application ? dynamic_cast<KRAppApplicationDelegate*>(application->delegate()) : nullptr;
}

void documentControllerCancelDelayedUntitled()
{
    if (KRAppApplicationDelegate* frameDelegate = documentControllerFrameDelegate())
        frameDelegate->cancelDelayedOpenUntitledFile();
}

bool documentControllerIsCancelledPassword(const Error* error)
{
    return error && error->domain() == KRAppDocumentControllerErrorDomain
        && error->code() == KRAppUserCancelledDocumentPasswordEntryError;
}

std::uint32_t documentControllerApplicationKind()
{
    if (auto* services = dynamic_cast<KRUApplicationServices*>(Application::existing()))
        return services->applicationKind();
    return KRAppPlaceholderApplicationKind;
}

// The font cache of the inspectors is held while a document of another program of the family
// is read.
class DocumentControllerFontCacheLock {
public:
    DocumentControllerFontCacheLock()
    {
        if (documentControllerApplicationKind() == KRAppKindQVRN)
            return;
        m_cache = KRAppPerformClassOperation(QStringLiteral("KRIFontCache"), "instance");
        KRAppPerformIfResponds(m_cache.get(), "lock");
    }
    ~DocumentControllerFontCacheLock() { KRAppPerformIfResponds(m_cache.get(), "unlock"); }
    DocumentControllerFontCacheLock(const DocumentControllerFontCacheLock&) = delete;
    DocumentControllerFontCacheLock& operator=(const DocumentControllerFontCacheLock&) = delete;

private:
    Ref<Object> m_cache;
};

void documentControllerCriticalAlert(const QString& title, const QString& message)
{
    const Ref<Alert> alert = Alert::create();
    alert->setAlertStyle(AlertStyle::Critical);
    alert->setMessageText(title);
    alert->setInformativeText(message);
    alert->addButtonWithTitle(KRAppLocalizedString(QStringLiteral("OK")));
    alert->runModal();
}

void documentControllerTellWindowControllersLoaded(Document& document)
{
    const auto controllers = document.windowControllers();
    for (const Ref<WindowController>& controller : controllers)
        KRAppPerformIfResponds(controller.get(), "documentDidLoad");
}

} // namespace

KRAppDocumentController::KRAppDocumentController() = default;

KRAppDocumentController::~KRAppDocumentController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

Ref<KRAppDocumentController> KRAppDocumentController::create()
{
    return makeRef<KRAppDocumentController>();
}

// New documents.

void KRAppDocumentController::newDocument(Object* sender)
{
    static bool firstCall = true;
    if (std::exchange(firstCall, false)) {
        const QStringList recent = recentDocumentURLs();
        if (UserDefaults::standard().boolForKey(QStringLiteral("AutoOpenMostRecent")) && !recent.isEmpty()) {
            openDocumentWithContentsOfURL(recent.front(), true, nullptr);
            documentControllerCancelDelayedUntitled();
            return;
        }
    }
    if (!shouldShowStartingPointsOnNew() && !untitledDocumentStartingPointPath().isNull())
        DocumentController::newDocument(sender);
    else
        newDocumentFromStartingPoints(sender);
    documentControllerCancelDelayedUntitled();
}

void KRAppDocumentController::newDocumentFromStartingPoints(Object*)
{
    updateStartingPoints();
    if (!mNewDocumentStartingPointsController) {
        const Class* chooserClass = Class::named(QStringLiteral("KRAppStartingPointsWindowController"));
        Ref<Object> chooser = chooserClass ? chooserClass->createInstance() : nullptr;
        if (chooser) {
            KRAppPerformIfResponds(chooser.get(), "setDelegate:", {Ref<Object>::retain(this)});
            mNewDocumentStartingPointsController = chooser;
            setupNewDocumentStartingPointsController(chooser.get());
            if (auto* window = dynamic_cast<Window*>(KRAppPerformIfResponds(chooser.get(), "window").get())) {
                WeakRef<KRAppDocumentController> self(this);
                m_chooserCloseToken = NotificationCenter::defaultCenter().addObserver(WindowNotification::WillClose, window,
                    [self](Notification& notification) {
                        if (const Ref<KRAppDocumentController> strong = self.lock())
                            strong->newDocumentWindowWillClose(&notification);
                    });
            }
        }
    }
    KRAppPerformIfResponds(mNewDocumentStartingPointsController.get(), "showWindow:", {nullptr});
    documentControllerCancelDelayedUntitled();
}

bool KRAppDocumentController::shouldShowStartingPointsOnNew() const
{
    return UserDefaults::standard().boolForKey(KRAppShowStartingPointsForNewDocumentDefault);
}

QString KRAppDocumentController::untitledDocumentStartingPointPath()
{
    UserDefaults& defaults = UserDefaults::standard();
    QString path = defaults.stringForKey(KRAppNewDocumentStartingPointDefault);
    if (!path.isEmpty()) {
        if (QDir::isRelativePath(path))
            path = QDir(applicationStartingPointsDirectoryPath()).filePath(path);
        if (QFileInfo::exists(path))
            return path;
        defaults.removeObjectForKey(KRAppNewDocumentStartingPointDefault);
    }
    defaults.setBool(true, KRAppShowStartingPointsForNewDocumentDefault);
    return {};
}

Ref<Document> KRAppDocumentController::openUntitledDocumentAndDisplay(bool display, Ref<Error>* error)
{
    Ref<Document> document = DocumentController::openUntitledDocumentAndDisplay(display, error);
    if (document && display)
        documentControllerTellWindowControllersLoaded(*document);
    return document;
}

Ref<Document> KRAppDocumentController::makeUntitledDocumentOfType(const QString& type, Ref<Error>* error)
{
    if (type == defaultType()) {
        const QString path = untitledDocumentStartingPointPath();
        if (!path.isNull()) {
            if (Ref<Document> document = makeDocumentWithStartingPointURL(path, error))
                return document;
        }
    }
    return DocumentController::makeUntitledDocumentOfType(type, error);
}

Ref<Document> KRAppDocumentController::makeDocumentWithStartingPointURL(const QString& path, Ref<Error>* error)
{
    mErrors = nullptr;
    const QString type = typeForContentsOfURL(path, error);
    observeOpenErrors();
    Ref<Document> document;
    if (!type.isNull())
        document = makeDocumentWithContentsOfURL(path, type, error);
    stopObservingOpenErrors();
    return finishWithErrors(std::move(document), path, error);
}

Ref<Document> KRAppDocumentController::makeDocumentWithStartingPointInfo(Object* info, Object* accessoryController, Ref<Error>* error)
{
    const QString path = pathForStartingPointInfo(info, accessoryController);
    if (path.isNull()) {
        KRULog(1, "Couldn't get a path for the chosen starting point");
        return nullptr;
    }
    return makeDocumentWithStartingPointURL(path, error);
}

void KRAppDocumentController::showAndLoad(Document& document)
{
    if (document.windowControllers().empty())
        document.makeWindowControllers();
    document.showWindows();
    documentControllerTellWindowControllersLoaded(document);
}

void KRAppDocumentController::newDocumentControllerFinished(Object* chooser, bool didChoose, Object* info)
{
    if (chooser != mNewDocumentStartingPointsController.get())
        KRU_FAIL("Some other controller");
    if (!didChoose)
        return;
    const Ref<Object> accessory = KRAppPerformIfResponds(chooser, "accessoryController");
    Ref<Error> error;
    const Ref<Document> document = makeDocumentWithStartingPointInfo(info, accessory.get(), &error);
    if (!document) {
        if (error)
            presentError(error.get());
        return;
    }
    addDocument(document.get());
    if (document->windowControllers().empty())
        document->makeWindowControllers();
    // The chosen preview grows into the new window, when the program has the animation.
    const Ref<Object> preview = KRAppPerformIfResponds(chooser, "selectedPreviewImage");
    const Ref<Object> startFrame = KRAppPerformIfResponds(chooser, "selectedPreviewImageScreenFrame");
    const Ref<Object> animation = KRAppPerformClassOperation(QStringLiteral("KRAppNewDocumentAnimation"),
        "animationForDocumentWindow:previewImage:startFrame:",
        {Ref<Object>::retain(document->windowForSheet()), preview, startFrame});
    showAndLoad(*document);
    KRAppPerformIfResponds(animation.get(), "startAnimation");
    KRAppPerformIfResponds(chooser, "animateClose");
    newDocumentWindowWillClose(nullptr);
}

void KRAppDocumentController::newDocumentWindowWillClose(Notification*)
{
    if (!mNewDocumentStartingPointsController)
        KRU_FAIL("Already closed the new document starting points controller");
    m_chooserCloseToken.reset();
    mNewDocumentStartingPointsController = nullptr;
}

bool KRAppDocumentController::isShowingStartingPoints() const
{
    return mNewDocumentStartingPointsController
        && KRAppBoolAnswer(KRAppPerformIfResponds(mNewDocumentStartingPointsController.get(), "hasVisibleWindow"));
}

void KRAppDocumentController::closeNewDocumentStartingPointsWindow()
{
    const Ref<Object> window = KRAppPerformIfResponds(mNewDocumentStartingPointsController.get(), "window");
    if (auto* chooserWindow = dynamic_cast<Window*>(window.get()))
        chooserWindow->close();
}

bool KRAppDocumentController::isNewDocumentFromStartingPointsValid() const
{
    if (!mNewDocumentStartingPointsController)
        return true;
    const Ref<Object> window = KRAppPerformIfResponds(mNewDocumentStartingPointsController.get(), "window");
    auto* chooserWindow = dynamic_cast<Window*>(window.get());
    return !(chooserWindow && chooserWindow->isMainWindow());
}

bool KRAppDocumentController::isSuperNewDocumentValid()
{
    if (!m_superNewDocumentItem)
        m_superNewDocumentItem = KRUMockValidatedUserInterfaceItem::create(Selector("newDocument:"));
    return DocumentController::validateUserInterfaceItem(m_superNewDocumentItem.get());
}

bool KRAppDocumentController::validateUserInterfaceItem(Object* item)
{
    auto* validated = dynamic_cast<ValidatedUserInterfaceItem*>(item);
    const Selector action = validated ? validated->action() : Selector();
    if (action == Selector("newDocument:")) {
        if (!isNewDocumentFromStartingPointsValid() && shouldShowStartingPointsOnNew())
            return false;
        return isSuperNewDocumentValid();
    }
    if (action == Selector("newDocumentFromStartingPoints:"))
        return isNewDocumentFromStartingPointsValid() && isSuperNewDocumentValid();
    return DocumentController::validateUserInterfaceItem(item);
}

// Hooks.

QString KRAppDocumentController::applicationStartingPointsDirectoryPath()
{
    KRU_FAIL("Abstract method");
    return {};
}

QString KRAppDocumentController::pathForStartingPointInfo(Object*, Object*)
{
    KRU_FAIL("Abstract method");
    return {};
}

QString KRAppDocumentController::documentTypeNameForNativeDocumentUti(const QString&, const QString&, const QString&)
{
    return {};
}

QString KRAppDocumentController::errorDomain() const
{
    return QStringLiteral("com.vantor.Lorvik");
}

KRAppProgressPanelController& KRAppDocumentController::appropriateProgressPanelInstance()
{
    return KRAppNonCancelableProgressPanelController::instance();
}

// Opening.

void KRAppDocumentController::openDocument(Object* sender)
{
    if (mNewDocumentStartingPointsController) {
        KRAppPerformIfResponds(mNewDocumentStartingPointsController.get(), "openExisting:", {Ref<Object>::retain(sender)});
        return;
    }
    DocumentController::openDocument(sender);
}

void KRAppDocumentController::observeOpenErrors()
{
    WeakRef<KRAppDocumentController> self(this);
    m_openErrorsToken = NotificationCenter::defaultCenter().addObserver(KRDocumentOpenErrorsNotification, nullptr,
        [self](Notification& notification) {
            if (const Ref<KRAppDocumentController> strong = self.lock())
                strong->rememberErrors(&notification);
        });
}

void KRAppDocumentController::stopObservingOpenErrors()
{
    m_openErrorsToken.reset();
}

Ref<Document> KRAppDocumentController::openDocumentWithContentsOfURL(const QString& path, bool display, Ref<Error>* error)
{
    Ref<Document> document;
    if (Document* open = documentForFileName(path)) {
        document = Ref<Document>::retain(open);
        if (display)
            document->showWindows();
        return finishWithErrors(std::move(document), path, error);
    }
    mErrors = nullptr;
    observeOpenErrors();
    const QString type = typeForContentsOfURL(path, error);
    startProgressPanelWithMessage(KRAppLocalizedString(QStringLiteral("Opening…")), QString(),
        documentControllerOpeningPanelDelay, true, false, false);
    try {
        std::optional<DocumentControllerFontCacheLock> fontCacheLock(std::in_place);
        try {
            if (!type.isNull()) {
                KRUProgressContext::createStageWithSteps(100, 99);
                document = makeDocumentWithContentsOfURL(path, type, error);
                if (document) {
                    KRUProgressContext::endStage();
                    addDocument(document.get());
                    noteNewRecentDocumentURL(path);
                    if (display && shouldCreateUI()) {
                        KRUProgressContext::createStageWithSteps(100, 1);
                        document->makeWindowControllers();
                        KRUProgressContext::endStage();
                        nearlyDoneWithProgressPanel();
                        document->showWindows();
                        documentControllerTellWindowControllersLoaded(*document);
                    }
                }
            }
        } catch (const Exception& exception) {
            // A failed read of the toolkit's kind fails the open like a read without document.
            KRULog(1, "%@", exception.reason());
            if (document)
                removeDocument(document.get());
            document = nullptr;
        }
    } catch (...) {
        endProgressPanel();
        stopObservingOpenErrors();
        mErrors = nullptr;
        throw;
    }
    endProgressPanel();
    stopObservingOpenErrors();
    return finishWithErrors(std::move(document), path, error);
}

Ref<Document> KRAppDocumentController::finishWithErrors(Ref<Document> document, const QString& path, Ref<Error>* error)
{
    const Ref<Array> collected = std::exchange(mErrors, nullptr);
    KRAError* unrecoverable = firstUnrecoverableErrorFromArray(collected.get());
    if (!document && !unrecoverable) {
        if (collected) {
            for (const Ref<Object>& item : *collected) {
                if (auto* archiveError = objectCast<KRAError>(item.get()))
                    archiveError->logKRUWarning();
            }
        }
        if (error && documentControllerIsCancelledPassword(error->get()))
            return nullptr;
        KRULog(1, "Failed to open document, but no unrecoverable error");
        if (error && !*error) {
            const QString description = KRAppFormat(
                KRAppLocalizedString(QStringLiteral("The document “%@” could not be opened.")), {QFileInfo(path).fileName()});
            *error = Error::create(errorDomain(), 0, Dictionary::make({{ErrorKey::LocalizedDescription, String::make(description)}}));
        }
        return nullptr;
    }
    if (!collected || collected->count() == 0)
        return document;
    if (!unrecoverable) {
        reportOpenErrors(collected.get(), document.get());
        return document;
    }
    if (error && !*error)
        *error = unrecoverable->nsErrorWithDomain(errorDomain());
    return document;
}

bool KRAppDocumentController::openDocumentsWithOpenPanel()
{
    bool opened = false;
    for (const QString& path : URLsFromRunningOpenPanel()) {
        Ref<Error> error;
        if (openDocumentWithContentsOfURL(path, true, &error))
            opened = true;
        else if (error)
            presentError(error.get());
    }
    return opened;
}

int KRAppDocumentController::runModalOpenPanel(OpenPanel& panel, const QStringList& types)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString folder = defaults.stringForKey(KRDocumentDefaultOpenDirectory);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        panel.setDirectory(folder);
    if (Object* panelDelegate = openPanelDelegateForTypes(types))
        panel.setDelegate(panelDelegate);
    const int button = DocumentController::runModalOpenPanel(panel, types);
    if (button == 1 && !panel.filenames().isEmpty())
        defaults.setString(QFileInfo(panel.filenames().last()).absolutePath(), KRDocumentDefaultOpenDirectory);
    return button;
}

QString KRAppDocumentController::typeForContentsOfURL(const QString& path, Ref<Error>* error)
{
    const QString type = DocumentController::typeForContentsOfURL(path, error);
    if (type.isNull())
        return type;
    const QString uti = QMimeDatabase().mimeTypeForFile(path).name();
    if (uti.isEmpty())
        return type;
    const QString native = documentTypeNameForNativeDocumentUti(uti, type, path);
    return native.isNull() ? type : native;
}

QStringList KRAppDocumentController::openableTypes() const
{
    std::set<QString> types;
    for (const QString& className : documentClassNames()) {
        for (const QString& type : readableTypesForClassName(className)) {
            // A declared type identifier ("com.vantor.sites2") names itself; other type names
            // stand for their extensions.
            const bool declaredIdentifier = type.contains(QLatin1Char('.')) && !type.contains(QLatin1Char(' '));
            if (declaredIdentifier) {
                types.insert(type);
                continue;
            }
            const QStringList extensions = fileExtensionsFromType(type);
            if (extensions.isEmpty()) {
                logString(QStringLiteral("No file extensions for the document type %1").arg(type));
                continue;
            }
            types.insert(extensions.begin(), extensions.end());
        }
    }
    return QStringList(types.begin(), types.end());
}

QString KRAppDocumentController::defaultFileExtensionFromType(const QString& type) const
{
    const QStringList extensions = fileExtensionsFromType(type);
    if (extensions.isEmpty()) {
        KRU_CFAIL("No file extension found for type %@", type);
        return {};
    }
    return extensions.front();
}

void KRAppDocumentController::rememberErrors(Notification* notification)
{
    if (!notification)
        return;
    if (const Ref<Array> errors = objectCast<Array>(Ref<Object>::retain(notification->sender())))
        mErrors = errors;
}

KRAError* KRAppDocumentController::firstUnrecoverableErrorFromArray(const Array* errors)
{
    if (!errors)
        return nullptr;
    for (const Ref<Object>& item : *errors) {
        auto* error = objectCast<KRAError>(item.get());
        if (error && error->severity() == documentControllerUnrecoverableSeverity)
            return error;
    }
    return nullptr;
}

void KRAppDocumentController::reportOpenErrors(const Array* errors, Document* document)
{
    if (!errors || errors->count() == 0) {
        KRULog(10, "-[KRAppDocumentController reportOpenErrors:document:] called with no errors.");
        return;
    }
    if (KRAError* unrecoverable = firstUnrecoverableErrorFromArray(errors)) {
        documentControllerCriticalAlert(unrecoverable->name(), unrecoverable->description());
        return;
    }
    if (!document || !KRAppBoolAnswer(KRAppPerformIfResponds(document, "shouldReviewWarnings")))
        return;
    const Ref<MutableArray> warnings = objectCast<MutableArray>(KRAppPerformIfResponds(document, "mutableWarningsArray"));
    if (!warnings) {
        KRULog(10, "-[KRAppDocumentController reportOpenErrors:document:] called with a document that doesn't respond to "
                   "-()mutableWarningsArray");
        return;
    }
    warnings->addObjectsFromArray(*errors);
    KRAppPerformIfResponds(document, "reviewWarningsWithNewErrors:", {Ref<Object>::retain(const_cast<Array*>(errors))});
}

bool KRAppDocumentController::presentError(Error* error)
{
    const Ref<Dictionary> info = error ? error->userInfo() : nullptr;
    const Ref<KRAError> fatal = info ? info->objectForKeyAs<KRAError>(KRAFatalErrorForNSErrorKey) : nullptr;
    if (fatal) {
        if (objectCast<KRANeedNewVersionError>(fatal.get())) {
            const Class* alertClass = Class::named(QStringLiteral("KRAppNeedNewerVersionAlert"));
            if (const Ref<Object> alert = alertClass ? alertClass->createInstance() : nullptr) {
                KRAppPerformIfResponds(alert.get(), "runModal");
                return false;
            }
        }
        documentControllerCriticalAlert(fatal->name(), fatal->description());
        return false;
    }
    return DocumentController::presentError(error);
}

Ref<Error> KRAppDocumentController::willPresentError(Error* error)
{
    if (documentControllerIsCancelledPassword(error))
        return Error::create(ErrorDomain::Toolkit, ErrorCode::UserCancelled);
    return Ref<Error>::retain(error);
}

// Progress panels.

void KRAppDocumentController::startProgressPanelWithMessage(const QString& message)
{
    startProgressPanelWithMessage(message, false);
}

void KRAppDocumentController::startProgressPanelWithMessage(const QString& message, bool disablingWindowUpdates)
{
    startProgressPanelWithMessage(message, disablingWindowUpdates, false);
}

void KRAppDocumentController::startProgressPanelWithMessage(const QString& message, bool disablingWindowUpdates,
    bool preventRunModalSession)
{
    startProgressPanelWithMessage(message, disablingWindowUpdates, preventRunModalSession, false);
}

void KRAppDocumentController::startProgressPanelWithMessage(const QString& message, bool disablingWindowUpdates,
    bool preventRunModalSession, bool keepModalSessionWhenExceptionThrown)
{
    if (mShowProgressDelay == 0)
        mShowProgressDelay = 0.5;
    startProgressPanelWithMessage(message, QString(), mShowProgressDelay, keepModalSessionWhenExceptionThrown,
        disablingWindowUpdates, preventRunModalSession);
}

void KRAppDocumentController::startProgressPanelWithMessage(const QString& message, const QString& title, double seconds)
{
    startProgressPanelWithMessage(message, title, seconds, false, false, false);
}

void KRAppDocumentController::startProgressPanelWithMessage(const QString& message, const QString& title, double seconds,
    bool keepModalSessionWhenExceptionThrown)
{
    startProgressPanelWithMessage(message, title, seconds, keepModalSessionWhenExceptionThrown, false, false);
}

void KRAppDocumentController::startProgressPanelWithMessage(const QString& message, const QString& title, double seconds,
    bool keepModalSessionWhenExceptionThrown, bool disablingWindowUpdates, bool preventRunModalSession)
{
    KRAppProgressPanelController& panel = appropriateProgressPanelInstance();
    if (!panel.isShowing()) {
        panel.setShouldSuspendWindowUpdates(disablingWindowUpdates);
        panel.setShouldPreventRunModalSession(preventRunModalSession);
        panel.setKeepModalSessionWhenExceptionThrown(keepModalSessionWhenExceptionThrown);
        if (seconds != 0) {
            panel.beginProgressAfterTimeInterval(seconds);
            panel.setMessage(message);
        } else {
            panel.beginProgressWithMessage(message);
        }
        KRUProgressContext::createContextForCurrentThread();
        KRUProgressContext::addProgressObserver(this, Selector("updateProgressPanelFromNotification:"));
        KRUProgressContext::nextSubStageWillTakeThisManyOfMySteps(100);
    }
    panel.setWindowTitle(title.isNull() ? QString("") : title);
}

void KRAppDocumentController::updateProgressPanelFromNotification(Notification* notification)
{
    Dictionary* info = notification ? notification->userInfo() : nullptr;
    if (!info)
        return;
    KRAppProgressPanelController& panel = appropriateProgressPanelInstance();
    if (const Ref<Number> percentage = info->objectForKeyAs<Number>(KRUProgressPercentage))
        panel.setProgressPercentage(percentage->doubleValue());
    if (const Ref<String> message = info->objectForKeyAs<String>(KRUProgressMessage))
        panel.setMessage(message->string());
}

void KRAppDocumentController::updateProgressMessage(const QString& message)
{
    appropriateProgressPanelInstance().setMessage(message);
}

void KRAppDocumentController::nearlyDoneWithProgressPanel()
{
    KRAppProgressPanelController& panel = appropriateProgressPanelInstance();
    if (!panel.isShowing())
        panel.beginProgressAfterTimeInterval(0.5);
}

void KRAppDocumentController::endProgressPanel()
{
    KRUProgressContext::removeProgressObserver(this);
    KRUProgressContext::removeContextForCurrentThread();
    appropriateProgressPanelInstance().endProgress();
}

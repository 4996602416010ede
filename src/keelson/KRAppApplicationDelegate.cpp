#include "KRAppApplicationDelegate.h"

#include "KRAppApplication.h"
#include "KRAppBundle.h"
#include "KRAppClassOperations.h"
#include "KRAppDocumentController.h"
#include "KRAppNetworkReachability.h"

#include "KRACommon.h"
#include "KRUAssert.h"
#include "KRUBinder.h"
#include "KRULog.h"
#include "KRUMockValidatedUserInterfaceItem.h"
#include "KRURulerUnits.h"
#include "KRUUserDefaultsAdditions.h"

#include "Alert.h"
#include "Archiver.h"
#include "Array.h"
#include "Bundle.h"
#include "Color.h"
#include "Data.h"
#include "Document.h"
#include "Error.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "PropertyList.h"
#include "Responder.h"
#include "RunLoop.h"
#include "String.h"
#include "Unarchiver.h"
#include "UserDefaults.h"
#include "Window.h"
#include "WindowController.h"

#include <QDir>
#include <QFileInfo>

TV_DEFINE_CLASS(KRAppApplicationDelegate, Object)

const QString KRDebugMenuEnabled = QStringLiteral("KRDebugMenuEnabled");
const QString KRDefaultsShowSizeAndPosition = QStringLiteral("KRDefaultsShowSizeAndPosition");
const QString KRDefaultsShowAlignmentGuidesAtCenter = QStringLiteral("KRDefaultsShowAlignmentGuidesAtCenter");
const QString KRDefaultsShowAlignmentGuidesAtEdges = QStringLiteral("KRDefaultsShowAlignmentGuidesAtEdges");
const QString KRDefaultsAlignmentGuideColor = QStringLiteral("KRDefaultsAlignmentGuideColor");
const QString KRDefaultsDontShowWhatsNewDefault = QStringLiteral("dontShowWhatsNew");
const QString KRMainBundleVersionFlag = QStringLiteral("MainBundleVersion");
const QString KRAppFirstRunFlag = QStringLiteral("FirstRunFlag");
const QString KRAppLorvikUserDefaultsSuite = QStringLiteral("com.vantor.Lorvik");

namespace {

constexpr double delegateDelayedOpenRetrySeconds = 0.5;

// One component of a version: its leading number and the text after it.
struct DelegateVersionComponent {
    unsigned long long number = 0;
    QString rest;
};

DelegateVersionComponent delegateVersionComponent(const QString& text)
{
    DelegateVersionComponent component;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isDigit()) {
        const unsigned digit = unsigned(text.at(i).digitValue());
        // Absurdly long numbers saturate rather than wrap.
        component.number = component.number > (~0ull - digit) / 10 ? ~0ull : component.number * 10 + digit;
        ++i;
    }
    component.rest = text.mid(i);
    return component;
}

Ref<Object> delegateBool(bool value)
{
    return Number::fromBool(value);
}

Arguments delegateArguments(Ref<Object> argument)
{
    return {std::move(argument)};
}

// The open documents that say they are uploading.
std::vector<Ref<Document>> delegateUploadingDocuments()
{
    std::vector<Ref<Document>> uploading;
    for (const Ref<Object>& open : DocumentController::shared().documents()) {
        auto* document = dynamic_cast<Document*>(open.get());
        if (document && KRAppBoolAnswer(KRAppPerformIfResponds(document, "isUploadingDocument")))
            uploading.push_back(Ref<Document>::retain(document));
    }
    return uploading;
}

std::uint32_t delegateApplicationKind()
{
    if (auto* services = dynamic_cast<KRUApplicationServices*>(Application::shared()))
        return services->applicationKind();
    return KRAppPlaceholderApplicationKind;
}

QStringList delegateClassStrings(const QString& className, const char* operation)
{
    QStringList strings;
    if (const Ref<Array> array = objectCast<Array>(KRAppPerformClassOperation(className, operation))) {
        for (const Ref<Object>& item : *array) {
            if (const Ref<String> text = objectCast<String>(item))
                strings.append(text->string());
        }
    }
    return strings;
}

// The class set-up of the delegate, once per process: the drawables library's media class takes
// the image and movie types, when that class is part of the program.
void delegateBindMediaClass()
{
    static const bool bound = [] {
        const QString name = QStringLiteral("KRDMediaInfo");
        const Class* media = Class::named(name);
        if (!media)
            return false;
        KRUBinder::instance().bindClass(KRUBinder::Binding {media, delegateClassStrings(name, "pasteboardTypes"),
            delegateClassStrings(name, "fileTypes"), delegateClassStrings(name, "MIMETypes"),
            [name](const QString& path) {
                return KRAppBoolAnswer(KRAppPerformClassOperation(name, "canOpenFile:", {String::make(path)}));
            }});
        return true;
    }();
    (void)bound;
}

} // namespace

bool KRAppBundleVersionIsOlder(const QString& stored, const QString& current)
{
    const QStringList a = stored.split(QLatin1Char('.'));
    const QStringList b = current.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const DelegateVersionComponent x = delegateVersionComponent(a.value(i));
        const DelegateVersionComponent y = delegateVersionComponent(b.value(i));
        if (x.number != y.number)
            return x.number < y.number;
        const int text = x.rest.compare(y.rest, Qt::CaseInsensitive);
        if (text != 0)
            return text < 0;
    }
    return false;
}

KRAppApplicationDelegate::KRAppApplicationDelegate()
{
    delegateBindMediaClass();
}

KRAppApplicationDelegate::~KRAppApplicationDelegate()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

Ref<KRAppApplicationDelegate> KRAppApplicationDelegate::create()
{
    return makeRef<KRAppApplicationDelegate>();
}

void KRAppApplicationDelegate::schedule(double seconds, std::function<void()> work)
{
    if (m_scheduler) {
        m_scheduler(seconds, std::move(work));
        return;
    }
    RunLoop::current().performAfterDelay(std::move(work), seconds);
}

QString KRAppApplicationDelegate::mainBundleVersion() const
{
    const Ref<String> version = objectCast<String>(Bundle::main()->objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")));
    return version ? version->string() : QString();
}

// Launch.

void KRAppApplicationDelegate::applicationWillFinishLaunching(Notification&)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (delegateApplicationKind() != KRAppKindQVRN) {
        // The office programs share a suite domain, a property list beside the program's own.
        const QString suitePath = QFileInfo(defaults.persistentDomainPath()).dir().filePath(KRAppLorvikUserDefaultsSuite + QStringLiteral(".plist"));
        if (const Ref<Dictionary> suite = objectCast<Dictionary>(PropertyList::readFile(suitePath)))
            defaults.setVolatileDomain(*suite, KRAppLorvikUserDefaultsSuite);
    }
    upgradeDefaults();
    // The text library's defaults, when it is part of the program.
    if (const Ref<Bundle> text = Bundle::forLibrary(QStringLiteral("Scrivel")))
        KRURegisterDefaultsFromBundle(defaults, text.get());
    KRURegisterDefaultsFromBundle(defaults, Bundle::main().get());
    registerDefaultsNotInPlist();
    restoreMediaBrowserVisibility();
    restoreInspectorVisibility();
    if (!KRAHasBeenInitialized())
        KRAInit();
    KRAppPerformClassOperation(QStringLiteral("KRRGradient"), "enableQuartzShader");
    if (delegateApplicationKind() != KRAppKindQVRN)
        KRAppPerformClassOperation(QStringLiteral("KRAppPellorCatalogue"), "sharedCatalogue");
}

void KRAppApplicationDelegate::applicationDidFinishLaunching(Notification& notification)
{
    UserDefaults& defaults = UserDefaults::standard();
    KRAppPerformClassOperation(QStringLiteral("KRDHelpTipController"), "setHelpTipsEnabled:",
        delegateArguments(delegateBool(defaults.boolForKey(KRDefaultsShowSizeAndPosition))));
    KRAppPerformClassOperation(QStringLiteral("KRDGuideController"), "setShouldAlignCenters:",
        delegateArguments(delegateBool(defaults.boolForKey(KRDefaultsShowAlignmentGuidesAtCenter))));
    KRAppPerformClassOperation(QStringLiteral("KRDGuideController"), "setShouldAlignEdges:",
        delegateArguments(delegateBool(defaults.boolForKey(KRDefaultsShowAlignmentGuidesAtEdges))));
    const QByteArray colorData = defaults.dataForKey(KRDefaultsAlignmentGuideColor);
    if (!colorData.isEmpty()) {
        if (const Ref<Color> color = objectCast<Color>(Unarchiver::unarchiveObjectWithData(colorData)))
            KRAppPerformClassOperation(QStringLiteral("KRDAlignmentGuideRep"), "setAlignmentGuideColor:", delegateArguments(color));
    }

    if (defaults.boolForKey(KRDebugMenuEnabled) || defaults.boolForKey(QStringLiteral("DebugMenuEnabled"))) {
        if (Responder* debug = debugController())
            addResponderToEndOfAppResponderChain(debug);
    }
    initArchivingClassToElementNameMappings();
    mLaunchFinished = true;

    if (const Class* proxy = Class::named(QStringLiteral("KRIFontPanelInspectorProxy"))) {
        mFontPanelInspector = objectCast<Responder>(proxy->createInstance());
        if (mFontPanelInspector)
            addResponderToEndOfAppResponderChain(mFontPanelInspector.get());
    }
    KRAppPerformIfResponds(this, "removePellorFromMenu");

    // The preferences of the program's own domain.
    const Ref<Dictionary> stored = defaults.persistentDomain();
    const Ref<String> storedVersion = stored ? stored->objectForKeyAs<String>(KRMainBundleVersionFlag) : nullptr;
    const QString current = mainBundleVersion();
    const bool firstLaunch = !storedVersion || KRAppBundleVersionIsOlder(storedVersion->string(), current);
    if (firstLaunch) {
        if (stored && stored->objectForKey(KRAppFirstRunFlag))
            defaults.removeObjectForKey(KRAppFirstRunFlag);
        defaults.setString(current, KRMainBundleVersionFlag);
        defaults.synchronize();
        applicationDidFinishFirstLaunching(notification);
    } else {
        completeApplicationDidFinishLaunching(notification);
    }

    if (delegateApplicationKind() != KRAppKindQVRN)
        KRAppPerformClassOperation(QStringLiteral("KRIFontCache"), "instance");
    registerForServices();
}

void KRAppApplicationDelegate::applicationDidFinishFirstLaunching(Notification& notification)
{
    if (shouldShowWelcomePanelOnFirstLaunch())
        showWelcomePanelIfNecessary(true);
    completeApplicationDidFinishLaunching(notification);
}

void KRAppApplicationDelegate::completeApplicationDidFinishLaunching(Notification&)
{
    showWelcomePanelIfNecessary(false);
    handleDelayedOpen();
}

void KRAppApplicationDelegate::registerDefaultsNotInPlist()
{
    UserDefaults::standard().registerDefaults(*defaultsNotInPlist());
}

Ref<MutableDictionary> KRAppApplicationDelegate::defaultsNotInPlist()
{
    const UserDefaults& defaults = UserDefaults::standard();
    const Ref<MutableDictionary> values = MutableDictionary::make();
    const bool inches = defaults.stringForKey(QStringLiteral("VantorMeasurementUnits")) == QStringLiteral("Inches");
    values->setObject(Number::fromLongLong(inches ? 0 : 1), KRUDefaultsRulerUnits);
    const Ref<Color> blue = Color::calibratedRGB(0, 0, 1);
    values->setObject(Data::make(Archiver::archivedDataWithRootObject(blue.get())), KRDefaultsAlignmentGuideColor);
    if (currentLanguage() == QStringLiteral("ja"))
        values->setObject(delegateBool(true), QStringLiteral("kKRWPShowJapaneseOptions"));
    values->setObject(delegateBool(true), QStringLiteral("IAmADesigner"));
    for (const char* key : {"DesignerHighlightLocalizedText", "DesignerHighlightPlaceholderText",
             "DesignerHighlightMailMerge", "DesignerHighlightNonLocalizedNonGreekedText"})
        values->setObject(delegateBool(false), QString::fromLatin1(key));
    return values;
}

QString KRAppApplicationDelegate::currentLanguage() const
{
    if (const Ref<Array> languages = UserDefaults::standard().arrayForKey(QStringLiteral("VantorLanguages"))) {
        if (languages->count() > 0) {
            if (const Ref<String> first = languages->objectAtIndexAs<String>(0))
                return first->string();
        }
    }
    return Bundle::preferredLanguages().value(0);
}

void KRAppApplicationDelegate::initArchivingClassToElementNameMappings()
{
    KRULog(1, "%s is abstract method!", "-[KRAppApplicationDelegate initArchivingClassToElementNameMappings]");
}

void KRAppApplicationDelegate::addResponderToEndOfAppResponderChain(Responder* responder)
{
    if (!responder)
        return;
    Responder* last = Application::shared();
    while (last->nextResponder() && last->nextResponder() != responder)
        last = last->nextResponder();
    if (last != responder)
        last->setNextResponder(responder);
}

Responder* KRAppApplicationDelegate::debugController()
{
    KRULog(1, "%s is abstract method!", "-[KRAppApplicationDelegate debugController]");
    return nullptr;
}

void KRAppApplicationDelegate::restoreInspectorVisibility()
{
    KRULog(1, "%s is abstract method!", "-[KRAppApplicationDelegate restoreInspectorVisibility]");
}

void KRAppApplicationDelegate::saveInspectorVisibility()
{
    KRULog(1, "%s is abstract method!", "-[KRAppApplicationDelegate saveInspectorVisibility]");
}

void KRAppApplicationDelegate::restoreMediaBrowserVisibility()
{
    const Ref<Object> browser = KRAppPerformClassOperation(QStringLiteral("KRAppMediaBrowserController"), "sharedController");
    KRAppPerformIfResponds(browser.get(), "restoreMediaBrowser");
}

void KRAppApplicationDelegate::saveMediaBrowserVisibility()
{
    const Ref<Object> browser = KRAppPerformClassOperation(QStringLiteral("KRAppMediaBrowserController"), "sharedController");
    KRAppPerformIfResponds(browser.get(), "saveVisibility");
}

void KRAppApplicationDelegate::applicationWillTerminate(Notification&)
{
    saveMediaBrowserVisibility();
    saveInspectorVisibility();
}

// Quitting while documents upload.

bool KRAppApplicationDelegate::applicationShouldTerminate()
{
    return applicationShouldTerminateUploads();
}

bool KRAppApplicationDelegate::applicationShouldTerminateUploads()
{
    const std::vector<Ref<Document>> uploading = delegateUploadingDocuments();
    if (uploading.empty())
        return true;
    QString message;
    QString informative;
    if (uploading.size() == 1) {
        uploading.front()->showWindows();
        const QString name = QFileInfo(uploading.front()->displayName()).completeBaseName();
        message = KRAppFormat(KRAppLocalizedString(QStringLiteral(
            "You are currently uploading a copy of “%@.” Do you want to continue uploading or quit?")), {name});
        informative = KRAppLocalizedString(QStringLiteral("If you quit, the document won’t be available for viewing on the web."));
    } else {
        message = KRAppLocalizedString(QStringLiteral(
            "You are currently uploading copies of multiple documents. Do you want to continue uploading or quit?"));
        informative = KRAppLocalizedString(QStringLiteral("If you quit, the documents won’t be available for viewing on the web."));
    }
    const Ref<Alert> alert = Alert::alertWithMessageText(message, KRAppLocalizedString(QStringLiteral("Quit")),
        KRAppLocalizedString(QStringLiteral("Continue Uploading")), QString(), informative);
    mWaitingForTerminateUploadResponse = true;
    const int answer = alert->runModal();
    mWaitingForTerminateUploadResponse = false;
    return answer == AlertReturn::Default || answer == ModalResponse::Aborted;
}

void KRAppApplicationDelegate::finishedUploadingDocument()
{
    if (!mWaitingForTerminateUploadResponse)
        return;
    Application* application = Application::shared();
    if (application->modalWindow() && delegateUploadingDocuments().empty())
        application->abortModal();
}

// Held-back documents.

bool KRAppApplicationDelegate::isOpenDocumentEnabled()
{
    DocumentController& controller = DocumentController::shared();
    const Ref<KRUMockValidatedUserInterfaceItem> item = KRUMockValidatedUserInterfaceItem::create(Selector("openDocument:"));
    if (controller.validateUserInterfaceItem(item.get()))
        return true;
    Window* modal = Application::shared()->modalWindow();
    WindowController* modalController = modal ? modal->windowController() : nullptr;
    return KRAppBoolAnswer(KRAppPerformIfResponds(modalController, "allowsOpen"));
}

bool KRAppApplicationDelegate::applicationOpenFile(Application*, const QString& path)
{
    if (mLaunchFinished && isOpenDocumentEnabled())
        pOpenDocumentWithContentsOfFile(path);
    else
        pAddFilesToDelayedOpenList({path});
    return true;
}

void KRAppApplicationDelegate::applicationOpenFiles(Application*, const QStringList& paths)
{
    pOpenFiles(paths, false);
}

void KRAppApplicationDelegate::pOpenFiles(const QStringList& paths, bool isDelayedList)
{
    if (paths.isEmpty()) {
        replyToOpenOrPrint(0);
        return;
    }
    bool succeeded = true;
    if (!isDelayedList && (!mLaunchFinished || !isOpenDocumentEnabled())) {
        pAddFilesToDelayedOpenList(paths);
    } else {
        const QStringList copy = paths;
        for (const QString& path : copy) {
            if (!pOpenDocumentWithContentsOfFile(path))
                succeeded = false;
        }
    }
    if (!mLaunchFinished)
        mApplicationWasStartedByFileOpen = true;
    replyToOpenOrPrint(succeeded ? 0 : 2);
}

bool KRAppApplicationDelegate::applicationPrintFile(Application*, const QString& path)
{
    if (mLaunchFinished && isOpenDocumentEnabled()) {
        DocumentController& controller = DocumentController::shared();
        Ref<Document> document = Ref<Document>::retain(controller.documentForFileName(path));
        const bool openedForPrinting = !document;
        if (!document) {
            Ref<Error> error;
            document = controller.openDocumentWithContentsOfURL(path, true, &error);
            if (!document)
                return true;
        }
        const bool showPanel = !Document::systemHasDefaultPrinter();
        if (!document->printShowingPrintPanel(showPanel))
            document->printDocumentWithSettings(nullptr, showPanel);
        if (openedForPrinting)
            document->close();
        return true;
    }
    if (!mDelayedFilesToPrint.contains(path))
        mDelayedFilesToPrint.append(path);
    if (mLaunchFinished)
        pQueueCallbackToHandleDelayedOpen();
    return true;
}

bool KRAppApplicationDelegate::applicationShouldOpenUntitledFile(Application*)
{
    if (!mLaunchFinished)
        mDelayedOpenUntitledFile = true;
    return mLaunchFinished;
}

bool KRAppApplicationDelegate::applicationOpenUntitledFile(Application*)
{
    openUntitledFile();
    return true;
}

void KRAppApplicationDelegate::openUntitledFile()
{
    DocumentController::shared().newDocument(nullptr);
}

bool KRAppApplicationDelegate::applicationShouldHandleReopen(Application* application, bool hasVisibleWindows)
{
    if (hasVisibleWindows)
        return true;
    auto* controller = dynamic_cast<KRAppDocumentController*>(&DocumentController::shared());
    if (controller && controller->isShowingStartingPoints()) {
        (application ? application : Application::shared())->activateIgnoringOtherApps(false);
        return false;
    }
    return true;
}

void KRAppApplicationDelegate::handleDelayedOpen()
{
    if (mWelcomePanelController)
        return;
    const bool waiting = mHasDelayedFilesToOpen || !mDelayedFilesToPrint.isEmpty() || mDelayedOpenUntitledFile;
    if (!(mLaunchFinished && isOpenDocumentEnabled())) {
        if (waiting)
            pQueueCallbackToHandleDelayedOpen();
        return;
    }
    Ref<KRAppApplicationDelegate> keep = Ref<KRAppApplicationDelegate>::retain(this);
    if (mHasDelayedFilesToOpen) {
        const QStringList files = mDelayedFilesToOpen;
        pOpenFiles(files, true);
        mDelayedFilesToOpen.clear();
        mHasDelayedFilesToOpen = false;
        mDelayedOpenUntitledFile = false;
    }
    while (!mDelayedFilesToPrint.isEmpty()) {
        const QString path = mDelayedFilesToPrint.takeFirst();
        applicationPrintFile(Application::shared(), path);
    }
    if (mDelayedOpenUntitledFile) {
        openUntitledFile();
        mDelayedOpenUntitledFile = false;
    }
}

void KRAppApplicationDelegate::pAddFilesToDelayedOpenList(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    if (mHasDelayedFilesToOpen) {
        bool appended = false;
        for (const QString& path : paths) {
            if (!mDelayedFilesToOpen.contains(path)) {
                mDelayedFilesToOpen.append(path);
                appended = true;
            }
        }
        if (!appended)
            return;
    } else {
        // Duplicates within one request are kept out as well: the list holds each path once.
        mDelayedFilesToOpen.clear();
        for (const QString& path : paths) {
            if (!mDelayedFilesToOpen.contains(path))
                mDelayedFilesToOpen.append(path);
        }
        mHasDelayedFilesToOpen = true;
    }
    if (mLaunchFinished)
        pQueueCallbackToHandleDelayedOpen();
}

void KRAppApplicationDelegate::pQueueCallbackToHandleDelayedOpen()
{
    Ref<KRAppApplicationDelegate> keep = Ref<KRAppApplicationDelegate>::retain(this);
    schedule(delegateDelayedOpenRetrySeconds, [keep] { keep->handleDelayedOpen(); });
}

bool KRAppApplicationDelegate::pOpenDocumentWithContentsOfFile(const QString& path)
{
    DocumentController& controller = DocumentController::shared();
    Ref<Error> error;
    const Ref<Document> document = controller.openDocumentWithContentsOfURL(path, true, &error);
    if (document)
        return true;
    if (!error)
        return false;
    if (error->domain() == KRAppDocumentControllerErrorDomain && error->code() == KRAppUserCancelledDocumentPasswordEntryError)
        return true;
    controller.presentError(controller.willPresentError(error.get()).get());
    return false;
}

// The what's-new panel.

void KRAppApplicationDelegate::showWelcomePanelIfNecessary(bool force, double seconds)
{
    UserDefaults& defaults = UserDefaults::standard();
    const Ref<Number> dontShow = objectCast<Number>(defaults.objectForKey(KRDefaultsDontShowWhatsNewDefault));
    if (mApplicationWasStartedByFileOpen)
        return;
    if (!pWelcomePanelHostIsReachableViaNetwork())
        return;
    if (dontShow) {
        if (dontShow->boolValue() && !force)
            return;
    } else {
        defaults.setBool(true, KRDefaultsDontShowWhatsNewDefault);
        defaults.synchronize();
    }
    Ref<Object> controller = Ref<Object>::retain(welcomePanelController());
    if (!controller)
        return;
    schedule(seconds, [controller] { KRAppPerformIfResponds(controller.get(), "showWindow:", {nullptr}); });
}

QString KRAppApplicationDelegate::welcomePanelPreferredURL()
{
    KRU_FAIL("Abstract method");
    return {};
}

Object* KRAppApplicationDelegate::welcomePanelController()
{
    if (mWelcomePanelController)
        return mWelcomePanelController.get();
    const Class* cls = Class::named(QStringLiteral("WhatsNewController"));
    if (!cls)
        return nullptr;
    Ref<Object> controller = cls->createInstance();
    if (!controller)
        return nullptr;
    KRAppPerformIfResponds(controller.get(), "initWithPreferredURL:", {String::make(welcomePanelPreferredURL())});
    mWelcomePanelController = controller;
    auto* window = dynamic_cast<Window*>(KRAppPerformIfResponds(controller.get(), "window").get());
    if (window) {
        WeakRef<KRAppApplicationDelegate> self(this);
        m_welcomePanelCloseToken = NotificationCenter::defaultCenter().addObserver(WindowNotification::WillClose, window,
            [self](Notification& notification) {
                if (const Ref<KRAppApplicationDelegate> strong = self.lock())
                    strong->welcomePanelWillClose(&notification);
            });
    }
    return mWelcomePanelController.get();
}

void KRAppApplicationDelegate::welcomePanelWillClose(Notification*)
{
    if (!mWelcomePanelController)
        KRU_FAIL("Already closed the welcome panel controller");
    m_welcomePanelCloseToken.reset();
    mWelcomePanelController = nullptr;
    if (mHasDelayedFilesToOpen || !mDelayedFilesToPrint.isEmpty() || mDelayedOpenUntitledFile)
        handleDelayedOpen();
}

bool KRAppApplicationDelegate::pWelcomePanelHostIsReachableViaNetwork()
{
    const Ref<KRAppNetworkReachability> reachability = KRAppNetworkReachability::initWithServerURL(welcomePanelPreferredURL(), false, false);
    return reachability->checkStatusNow() && reachability->isNetworkPossiblyReachable();
}

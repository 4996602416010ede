#include "KRUDebugController.h"

#include "Application.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "DocumentController.h"
#include "KRUDebugManager.h"
#include "Log.h"
#include "Menu.h"
#include "MenuItem.h"
#include "PropertyList.h"
#include "UserDefaults.h"
#include "UserInterfaceValidation.h"
#include "Window.h"

#include <atomic>

TV_DEFINE_CLASS(KRUDebugController, Responder)

namespace {

std::atomic<bool> debugControllerDebugEnabled { false };
std::atomic<bool> debugControllerZombiesEnabled { false };

const QString debugControllerEnableDebugKey = QStringLiteral("debugEnableDebug:");
const QString debugControllerEnableZombiesKey = QStringLiteral("debugEnableZombies:");
const QString debugControllerRule = QString(50, QLatin1Char('-'));

[[maybe_unused]] const bool debugControllerMethods = [] {
    using C = KRUDebugController;
    Responder::addActionMethod<C>("debugEnableDebug:", &C::debugEnableDebug);
    Responder::addActionMethod<C>("debugEnableZombies:", &C::debugEnableZombies);
    Responder::addActionMethod<C>("debugCheckDebugCurrentDocument:", &C::debugCheckDebugCurrentDocument);
    Responder::addActionMethod<C>("debugCheckDebugBeforeEvents:", &C::debugCheckDebugBeforeEvents);
    Responder::addActionMethod<C>("debugCheckDebugAfterEvents:", &C::debugCheckDebugAfterEvents);
    Responder::addActionMethod<C>("debugCheckDebugCurrentDocumentOnly:", &C::debugCheckDebugCurrentDocumentOnly);
    Responder::addActionMethod<C>("debugCheckDebugLogTime:", &C::debugCheckDebugLogTime);
    Responder::addActionMethod<C>("debugLogUndoStack:", &C::debugLogUndoStack);
    Responder::addActionMethod<C>("debugLogRedoStack:", &C::debugLogRedoStack);
    Responder::addActionMethod<C>("debugLogResponderChain:", &C::debugLogResponderChain);
    Responder::addActionMethod<C>("debugEnableAllLogCategories:", &C::debugEnableAllLogCategories);
    Responder::addActionMethod<C>("debugDisableAllLogCategories:", &C::debugDisableAllLogCategories);
    Responder::addActionMethod<C>("debugToggleLogCategory:", &C::debugToggleLogCategory);
    Responder::addActionMethod<C>("debugCheckDebugEnableAllCategories:", &C::debugCheckDebugEnableAllCategories);
    Responder::addActionMethod<C>("debugCheckDebugDisableAllCategories:", &C::debugCheckDebugDisableAllCategories);
    Responder::addActionMethod<C>("debugCheckDebugToggleCategory:", &C::debugCheckDebugToggleCategory);
    addValidationMethod<C>("validateUserInterfaceItem:", &C::validateUserInterfaceItem);
    return true;
}();

int debugControllerSenderState(Object* sender)
{
    const auto* item = objectCast<MenuItem>(sender);
    return item ? item->state() : 0;
}

void debugControllerLogUndoManager()
{
    Object* document = DocumentController::shared().currentDocument();
    if (!document)
        return;
    static const Selector undoManagerSelector("undoManager");
    const Ref<Object> undoManager =
        document->respondsToSelector(undoManagerSelector) ? document->perform(undoManagerSelector) : Ref<Object>();
    logMessage("Undo and redo stack for document %@:\n%@", document, undoManager.get());
    logString(debugControllerRule);
}

} // namespace

KRUDebugController::KRUDebugController() = default;
KRUDebugController::~KRUDebugController() = default;

Ref<KRUDebugController> KRUDebugController::create()
{
    return Ref<KRUDebugController>::adopt(new KRUDebugController);
}

bool KRUDebugController::isDebugEnabled() { return debugControllerDebugEnabled; }
void KRUDebugController::setDebugEnabled(bool enabled) { debugControllerDebugEnabled = enabled; }
bool KRUDebugController::areZombiesEnabled() { return debugControllerZombiesEnabled; }
void KRUDebugController::setZombiesEnabled(bool enabled) { debugControllerZombiesEnabled = enabled; }

void KRUDebugController::registerDefaultsWithPathForResource(const QString& name)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (!name.isNull()) {
        const Ref<Bundle> bundle = Bundle::main();
        const QString path = bundle ? bundle->pathForResource(name, QStringLiteral("plist")) : QString();
        if (const Ref<Dictionary> registered = objectCast<Dictionary>(PropertyList::readFile(path)))
            defaults.registerDefaults(*registered);
    }
    if (defaults.boolForKey(debugControllerEnableDebugKey))
        setDebugEnabled(true);
    if (defaults.boolForKey(debugControllerEnableZombiesKey))
        setZombiesEnabled(true);
    int flags = 0;
    if (defaults.boolForKey(QStringLiteral("debugCheckDebugBeforeEvents:")))
        flags |= KRUDebugFlag::BeforeEvents;
    if (defaults.boolForKey(QStringLiteral("debugCheckDebugAfterEvents:")))
        flags |= KRUDebugFlag::AfterEvents;
    if (defaults.boolForKey(QStringLiteral("debugCheckDebugCurrentDocumentOnly:")))
        flags |= KRUDebugFlag::CurrentDocumentOnly;
    if (defaults.boolForKey(QStringLiteral("debugCheckDebugLogTime:")))
        flags |= KRUDebugFlag::LogTime;
    KRUDebugManager::instance().setFlags(flags);
}

bool KRUDebugController::validateUserInterfaceItem(Object* item)
{
    auto* menuItem = objectCast<MenuItem>(item);
    if (!menuItem)
        return false;
    const QString action = menuItem->action().isNull() ? QString() : menuItem->action().name();
    if (action == QLatin1String("debugEnableAllLogCategories:") || action == QLatin1String("debugDisableAllLogCategories:")
        || action == QLatin1String("debugToggleLogCategory:"))
        return false;
    if (action == debugControllerEnableZombiesKey) {
        menuItem->setState(areZombiesEnabled() ? 1 : 0);
        return true;
    }
    if (action == debugControllerEnableDebugKey) {
        menuItem->setState(isDebugEnabled() ? 1 : 0);
        return true;
    }
    Menu* top = menuItem->menu();
    const Menu* mainMenu = Application::shared()->mainMenu();
    while (top && top->supermenu() && top->supermenu() != mainMenu)
        top = top->supermenu();
    if (top && top->title() == QLatin1String("Debug")) {
        menuItem->setState(!action.isEmpty() && UserDefaults::standard().boolForKey(action) ? 1 : 0);
        return !action.isEmpty();
    }
    return false;
}

void KRUDebugController::debugEnableDebug(Object* sender)
{
    const bool enabled = debugControllerSenderState(sender) <= 0;
    setDebugEnabled(enabled);
    UserDefaults::standard().setBool(enabled, debugControllerEnableDebugKey);
}

void KRUDebugController::debugEnableZombies(Object* sender)
{
    const bool enabled = debugControllerSenderState(sender) <= 0;
    setZombiesEnabled(enabled);
    UserDefaults::standard().setBool(enabled, debugControllerEnableZombiesKey);
}

void KRUDebugController::debugCheckDebugCurrentDocument(Object*)
{
    KRUDebugManager::instance().checkDebugCurrentDocument();
}

void KRUDebugController::debugCheckDebugBeforeEvents(Object*)
{
    debugToggleOption(Selector("debugCheckDebugBeforeEvents:"));
    KRUDebugManager::instance().toggleFlags(KRUDebugFlag::BeforeEvents);
}

void KRUDebugController::debugCheckDebugAfterEvents(Object*)
{
    debugToggleOption(Selector("debugCheckDebugAfterEvents:"));
    KRUDebugManager::instance().toggleFlags(KRUDebugFlag::AfterEvents);
}

void KRUDebugController::debugCheckDebugCurrentDocumentOnly(Object*)
{
    debugToggleOption(Selector("debugCheckDebugCurrentDocumentOnly:"));
    KRUDebugManager::instance().toggleFlags(KRUDebugFlag::CurrentDocumentOnly);
}

void KRUDebugController::debugCheckDebugLogTime(Object*)
{
    debugToggleOption(Selector("debugCheckDebugLogTime:"));
    KRUDebugManager::instance().toggleFlags(KRUDebugFlag::LogTime);
}

void KRUDebugController::debugToggleOption(Selector option)
{
    if (option.isNull())
        return;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(!defaults.boolForKey(option.name()), option.name());
}

void KRUDebugController::debugLogUndoStack(Object*) { debugControllerLogUndoManager(); }
void KRUDebugController::debugLogRedoStack(Object*) { debugControllerLogUndoManager(); }

void KRUDebugController::debugLogResponderChain(Object*)
{
    Application* application = Application::shared();
    Window* mainWindow = application->mainWindow();
    Window* keyWindow = application->keyWindow();
    logMessage("Responder chain of main window %@", static_cast<Object*>(mainWindow));
    DebugLogResponderChainOfWindow(mainWindow);
    if (keyWindow == mainWindow) {
        logString(QStringLiteral("Main window is also key window"));
    } else {
        logMessage("Responder chain of key window %@", static_cast<Object*>(keyWindow));
        DebugLogResponderChainOfWindow(keyWindow);
    }
    logString(debugControllerRule);
}

void KRUDebugController::debugEnableAllLogCategories(Object*) {}
void KRUDebugController::debugDisableAllLogCategories(Object*) {}
void KRUDebugController::debugToggleLogCategory(Object*) {}
void KRUDebugController::debugCheckDebugEnableAllCategories(Object*) {}
void KRUDebugController::debugCheckDebugDisableAllCategories(Object*) {}
void KRUDebugController::debugCheckDebugToggleCategory(Object*) {}

void DebugLogResponderChainOfWindow(const Window* window)
{
    Responder* responder = window ? window->firstResponder() : nullptr;
    int counter = 0;
    do {
        logMessage("%d: %@", counter++, static_cast<Object*>(responder));
        responder = responder ? responder->nextResponder() : nullptr;
    } while (responder);
}

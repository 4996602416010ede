#include "KRAppApplication.h"

#include "DelayedSendArgs.h"
#include "KRAppApplicationDelegate.h"
#include "KRAppClassOperations.h"
#include "KRAppWindowAdditions.h"

#include "KRUAssert.h"
#include "KRUEventAdditions.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "Document.h"
#include "Event.h"
#include "Exception.h"
#include "Log.h"
#include "Menu.h"
#include "MenuItem.h"
#include "NotificationCenter.h"
#include "RunLoop.h"
#include "String.h"
#include "Toolbar.h"
#include "UserDefaults.h"
#include "Window.h"
#include "WindowController.h"

TV_DEFINE_CLASS(KRAppApplication, Application)

const QString KRAppWillCallTerminateNotification = QStringLiteral("KRAppWillCallTerminateNotification");

namespace {

[[maybe_unused]] const bool applicationMethodsRegistered = [] {
    KRAppApplication::staticClass().addMethod(Selector("pSendDelayedAction:"),
        [](Object& self, const Arguments& arguments) -> Ref<Object> {
            auto* args = arguments.empty() ? nullptr : objectCast<DelayedSendArgs>(arguments.front().get());
            static_cast<KRAppApplication&>(self).pSendDelayedAction(args);
            return nullptr;
        });
    KRAppRegisterWindowAdditions();
    return true;
}();

// The switch of the diagnostic lines about window-less mouse movement: read on the first such
// event and kept for the process.
bool applicationMouseMovedDiagnostics()
{
    static const bool on = UserDefaults::standard().boolForKey(QStringLiteral("4643122"));
    return on;
}

QString applicationInfoString(const Dictionary* info, const char* key)
{
    const Ref<String> value = info ? info->objectForKeyAs<String>(QString::fromLatin1(key)) : nullptr;
    return value ? value->string() : QString();
}

bool applicationItemIsUnderMenu(MenuItem* item, Menu* mainMenu)
{
    if (!item || !mainMenu)
        return false;
    Menu* top = item->menu();
    while (top && top->supermenu())
        top = top->supermenu();
    return top == mainMenu;
}

} // namespace

KRAppApplication::KRAppApplication() = default;
KRAppApplication::~KRAppApplication() = default;

Ref<Dictionary> KRAppApplication::infoDictionary() const
{
    return Bundle::main()->infoDictionary();
}

QString KRAppApplication::signature() const
{
    const Ref<Dictionary> info = infoDictionary();
    const QString value = applicationInfoString(info.get(), "CFBundleSignature");
    KRU_ASSERT(!value.isEmpty() && value.size() < 5, "Bad application bundle signature");
    return value;
}

QString KRAppApplication::appVersion() const
{
    const Ref<Dictionary> info = infoDictionary();
    return applicationInfoString(info.get(), "CFBundleShortVersionString");
}

xmlNsPtr KRAppApplication::appNamespace() const
{
    raiseException(ExceptionName::InternalInconsistency, QStringLiteral("clients should override appNamespace"));
}

Document* KRAppApplication::document() const
{
    Window* main = mainWindow();
    WindowController* controller = main ? main->windowController() : nullptr;
    return controller ? dynamic_cast<Document*>(controller->document()) : nullptr;
}

std::uint32_t KRAppApplication::applicationKind() const
{
    KRU_FAIL("Subclasses must override -applicationKind");
    return KRAppPlaceholderApplicationKind;
}

Event* KRAppApplication::currentEvent() const
{
    return mCurrentEvent ? mCurrentEvent.get() : Application::currentEvent();
}

void KRAppApplication::sendEvent(Event* event)
{
    if (!event)
        return;
    Ref<Event> received = Ref<Event>::retain(event);
    Ref<Event> dispatched = received;
    if (dispatched->type() == EventType::KeyDown) {
        if (isCommandEqualBelowPlusKeyDown(*dispatched))
            dispatched = eventByChangingKeyEvent(*dispatched, QStringLiteral("+"));
        else if (isCommandUnderscoreAboveMinusKeyDown(*dispatched))
            dispatched = eventByChangingKeyEvent(*dispatched, QStringLiteral("-"));
    }
    Window* key = keyWindow();
    if (dispatched->type() == EventType::MouseMoved && dispatched->windowNumber() == 0 && key
        && key->acceptsMouseMovedEvents()) {
        const bool diagnostics = applicationMouseMovedDiagnostics();
        if (diagnostics)
            logString(QStringLiteral("Mouse moved with nil window: %1").arg(dispatched->description()));
        // Without a window the location is in screen coordinates.
        const Point location = key->convertScreenToBase(dispatched->locationInWindow());
        Ref<Event> made = Event::makeMouseEvent(EventType::MouseMoved, location, dispatched->modifierFlags(),
            dispatched->timestamp(), key->windowNumber(), dispatched->eventNumber(), dispatched->clickCount(),
            dispatched->pressure());
        if (diagnostics)
            logString(QStringLiteral("Fabricating event: %1").arg(made->description()));
        mCurrentEvent = made;
        dispatched = made;
    }
    Application::sendEvent(dispatched.get());
    if (mCurrentEvent) {
        // The made-up event is current only while it is dispatched.
        mCurrentEvent = nullptr;
        setCurrentEvent(received.get());
    }
}

bool KRAppApplication::sendAction(Selector action, Object* target, Object* sender)
{
    auto* item = dynamic_cast<MenuItem*>(sender);
    const Ref<Object> completion = KRAppPerformClassOperation(QStringLiteral("KRWPCompletionController"), "sharedController");
    if (item && completion && KRAppBoolAnswer(KRAppPerformIfResponds(completion.get(), "isDisplaying"))) {
        const Ref<Object> popUpView = KRAppPerformIfResponds(completion.get(), "view");
        if (popUpView.get() != sender) {
            Event* current = currentEvent();
            const QString escape(QChar(0x1B));
            postEvent(Event::makeKeyEvent(EventType::KeyDown, Point::zero(), 0, current ? current->timestamp() : 0, 0,
                          escape, escape, false, 0)
                          .get(),
                true);
            const Ref<DelayedSendArgs> args = DelayedSendArgs::argObjWithAction(action, target, sender);
            RunLoop::current().performSelector(Selector("pSendDelayedAction:"), this, args.get(), 0,
                {RunLoopMode::Default});
            return false;
        }
    }
    const bool sent = Application::sendAction(action, target, sender);
    if (sent) {
        const Class* matrixButton = Class::named(QStringLiteral("KRCPopUpMatrixButton"));
        const bool fromMatrixButton = sender && matrixButton && sender->isKindOfClass(*matrixButton);
        if (fromMatrixButton || applicationItemIsUnderMenu(item, mainMenu()))
            postWakeUpEvent();
    }
    return sent;
}

void KRAppApplication::postWakeUpEvent()
{
    Event* current = currentEvent();
    postEvent(Event::makeOtherEvent(EventType::ApplicationDefined, Point::zero(), 0, current ? current->timestamp() : 0,
                  0, 0, 0, 0)
                  .get(),
        true);
}

void KRAppApplication::pSendDelayedAction(DelayedSendArgs* args)
{
    if (!args)
        return;
    sendAction(args->action(), args->target(), args->sender());
}

void KRAppApplication::terminate(Object* sender)
{
    Ref<KRAppApplication> keep = Ref<KRAppApplication>::retain(this);
    for (Window* window : windows()) {
        Window* sheet = window->attachedSheet();
        Toolbar* toolbar = window->toolbar();
        if (sheet && toolbar && toolbar->customizationPaletteIsRunning()) {
            endSheet(sheet, 0);
            toolbar->setCustomizationPaletteIsRunning(false);
        }
    }
    if (auto* frameDelegate = dynamic_cast<KRAppApplicationDelegate*>(delegate())) {
        if (!frameDelegate->applicationShouldTerminate())
            return;
    }
    NotificationCenter::defaultCenter().postNotificationName(KRAppWillCallTerminateNotification, this);
    Application::terminate(sender);
}

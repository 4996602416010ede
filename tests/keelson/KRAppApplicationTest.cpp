#include "KRAppApplication.h"

#include "DelayedSendArgs.h"
#include "KRAppApplicationDelegate.h"
#include "KRAppClassOperations.h"
#include "KRAppNonDisplayingWindow.h"
#include "KRAppWindowAdditions.h"
#include "KeelsonTestSupport.h"

#include "Dictionary.h"
#include "Event.h"
#include "Exception.h"
#include "KeyboardLayout.h"
#include "Menu.h"
#include "MenuItem.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "Responder.h"
#include "RunLoop.h"
#include "String.h"
#include "Toolbar.h"
#include "View.h"
#include "Window.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The completion pop-up of the text library as the frame reaches it: by class name, through its
// class operation "+sharedController".
class KRWPCompletionController : public Object {
    TV_OBJECT(KRWPCompletionController)
public:
    static KRWPCompletionController& shared()
    {
        static KRWPCompletionController* const controller = makeRef<KRWPCompletionController>().leak();
        return *controller;
    }
    bool displaying = false;
    Ref<Object> popUpView;

protected:
    ~KRWPCompletionController() override = default;
};
TV_DEFINE_CLASS(KRWPCompletionController, Object)

namespace {

using namespace keelsontest;

// XKB key codes of a PC keyboard: the evdev code plus 8.
constexpr unsigned short applicationTestKeyEqual = 21;
constexpr unsigned short applicationTestKeyMinus = 20;

[[maybe_unused]] const bool applicationTestCompletionRegistered = [] {
    const Class& cls = KRWPCompletionController::staticClass();
    cls.addMethod(Selector("+sharedController"), [](Object&, const Arguments&) -> Ref<Object> {
        return Ref<Object>::retain(&KRWPCompletionController::shared());
    });
    cls.addMethod(Selector("isDisplaying"), [](Object& self, const Arguments&) -> Ref<Object> {
        return Number::fromBool(static_cast<KRWPCompletionController&>(self).displaying);
    });
    cls.addMethod(Selector("view"), [](Object& self, const Arguments&) -> Ref<Object> {
        return static_cast<KRWPCompletionController&>(self).popUpView;
    });
    return true;
}();

// Records each action it receives with the application's current event at that moment.
class ApplicationTestTarget : public Object {
    TV_OBJECT(ApplicationTestTarget)
public:
    std::vector<std::string> actions;
    void plus(Object*) { actions.push_back("plus"); }
    void minus(Object*) { actions.push_back("minus"); }

protected:
    ~ApplicationTestTarget() override = default;
};
TV_DEFINE_CLASS(ApplicationTestTarget, Object)

[[maybe_unused]] const bool applicationTestTargetRegistered = [] {
    Responder::addActionMethod<ApplicationTestTarget>("plus:", &ApplicationTestTarget::plus);
    Responder::addActionMethod<ApplicationTestTarget>("minus:", &ApplicationTestTarget::minus);
    return true;
}();

class ApplicationTestView : public View {
    TV_OBJECT(ApplicationTestView)
public:
    using View::View;
    bool acceptsFirstResponder() override { return true; }
    void mouseMoved(Event* event) override
    {
        received.push_back(Ref<Event>::retain(event));
        currentDuringDispatch.push_back(Ref<Event>::retain(Application::shared()->currentEvent()));
    }
    std::vector<Ref<Event>> received;
    std::vector<Ref<Event>> currentDuringDispatch;

protected:
    ~ApplicationTestView() override = default;
};
TV_DEFINE_CLASS(ApplicationTestView, View)

class ApplicationTestDelegate : public KRAppApplicationDelegate {
    TV_OBJECT(ApplicationTestDelegate)
public:
    bool answer = true;
    int asked = 0;
    bool applicationShouldTerminate() override
    {
        ++asked;
        return answer;
    }

protected:
    ~ApplicationTestDelegate() override = default;
};
TV_DEFINE_CLASS(ApplicationTestDelegate, KRAppApplicationDelegate)

class KRAppApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto layout = KeyboardLayout::fromNames(QStringLiteral("us"));
        ASSERT_TRUE(layout);
        KeyboardLayout::setCurrentForTesting(std::move(layout));
        KRWPCompletionController::shared().displaying = false;
        KRWPCompletionController::shared().popUpView = nullptr;
    }
    void TearDown() override { KeyboardLayout::setCurrentForTesting(nullptr); }

    // A main menu "Edit" with "+" and "-" (Command) sending to the target.
    Ref<Menu> makeMainMenu(ApplicationTestTarget* target)
    {
        Ref<Menu> main = Menu::create(QStringLiteral("Main"));
        MenuItem* editItem = main->addItemWithTitle(QStringLiteral("Edit"));
        Ref<Menu> edit = Menu::create(QStringLiteral("Edit"));
        editItem->setSubmenu(edit.get());
        for (auto [title, action] : {std::pair {"+", "plus:"}, std::pair {"-", "minus:"}}) {
            MenuItem* item = edit->addItemWithTitle(QString::fromLatin1(title), Selector(action), QString::fromLatin1(title));
            item->setKeyEquivalentModifierMask(ModifierFlag::Command);
            item->setTarget(target);
        }
        return main;
    }
};

TEST_F(KRAppApplicationTest, CommandWithTheEqualAndUnderscoreKeysFiresThePlusAndMinusItems)
{
    ScopedTestApplication application;
    const Ref<ApplicationTestTarget> target = makeRef<ApplicationTestTarget>();
    const Ref<Menu> main = makeMainMenu(target.get());
    application->setMainMenu(main.get());
    const Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    window->makeKeyAndOrderFront();

    struct Case {
        unsigned flags;
        const char* characters;
        unsigned short keyCode;
        const char* fired;
    } const cases[] = {
        {ModifierFlag::Command, "=", applicationTestKeyEqual, "plus"},
        {ModifierFlag::Command | ModifierFlag::Shift, "_", applicationTestKeyMinus, "minus"},
        // Command-Shift-"=" types "+" itself; the item fires as it always did.
        {ModifierFlag::Command | ModifierFlag::Shift, "+", applicationTestKeyEqual, "plus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        target->actions.clear();
        const QString characters = QString::fromLatin1(c.characters);
        application->sendEvent(Event::makeKeyEvent(EventType::KeyDown, Point::zero(), c.flags, 1, window->windowNumber(),
            characters, characters, false, c.keyCode)
                                   .get());
        EXPECT_EQ(target->actions, std::vector<std::string> {c.fired});
    }
}

TEST_F(KRAppApplicationTest, AWindowlessMouseMoveIsRemadeForTheKeyWindowAndIsCurrentOnlyMeanwhile)
{
    ScopedTestApplication application;
    const Ref<Window> window = Window::create(Rect::makeXYWH(100, 200, 300, 200), WindowStyle::Titled);
    const Ref<ApplicationTestView> view = makeRef<ApplicationTestView>(Rect::makeXYWH(0, 0, 300, 200));
    window->contentView()->addSubview(view.get());
    window->makeKeyAndOrderFront();
    ASSERT_EQ(application->keyWindow(), window.get());
    ASSERT_TRUE(window->makeFirstResponder(view.get()));

    // Without mouse-moved events the event goes its usual way and nothing is made up.
    const Ref<Event> moved = Event::makeMouseEvent(EventType::MouseMoved, Point {130, 250}, ModifierFlag::Option, 7.5, 0, 42, 0);
    application->sendEvent(moved.get());
    EXPECT_TRUE(view->received.empty());

    window->setAcceptsMouseMovedEvents(true);
    application->sendEvent(moved.get());
    ASSERT_EQ(view->received.size(), 1u);
    const Event& made = *view->received.front();
    EXPECT_EQ(made.windowNumber(), window->windowNumber());
    EXPECT_EQ(made.locationInWindow(), window->convertScreenToBase(Point {130, 250}));
    EXPECT_EQ(made.modifierFlags(), ModifierFlag::Option);
    EXPECT_EQ(made.timestamp(), 7.5);
    EXPECT_EQ(made.eventNumber(), 42);
    EXPECT_EQ(view->currentDuringDispatch.front().get(), view->received.front().get());
    // After the dispatch the received event is current again.
    EXPECT_EQ(application->currentEvent(), moved.get());
}

TEST_F(KRAppApplicationTest, MenuActionsWaitForTheCompletionPopUpToClose)
{
    ScopedTestApplication application;
    const Ref<ApplicationTestTarget> target = makeRef<ApplicationTestTarget>();
    const Ref<Menu> main = makeMainMenu(target.get());
    application->setMainMenu(main.get());
    MenuItem* plus = main->itemArray().front()->submenu()->itemArray().front().get();
    KRWPCompletionController::shared().displaying = true;

    EXPECT_FALSE(application->sendAction(Selector("plus:"), target.get(), plus));
    EXPECT_TRUE(target->actions.empty());
    ASSERT_EQ(application->queuedEventCount(), 1u);
    const Ref<Event> escape = application->nextEventMatchingMask(EventMask::Any, QDeadlineTimer(0), RunLoopMode::Default, true);
    ASSERT_TRUE(escape);
    EXPECT_EQ(escape->type(), EventType::KeyDown);
    EXPECT_EQ(escape->characters(), QString(QChar(0x1B)));
    EXPECT_EQ(escape->charactersIgnoringModifiers(), QString(QChar(0x1B)));
    EXPECT_EQ(escape->modifierFlags(), 0u);
    EXPECT_EQ(escape->windowNumber(), 0);

    // The pop-up has closed when the held-back action runs, once.
    KRWPCompletionController::shared().displaying = false;
    RunLoop::current().runUntilDate(QDeadlineTimer(0));
    RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(target->actions, std::vector<std::string> {"plus"});

    // The pop-up's own view and senders that are not menu items are not held back.
    KRWPCompletionController::shared().displaying = true;
    KRWPCompletionController::shared().popUpView = Ref<Object>::retain(plus);
    target->actions.clear();
    application->discardEventsMatchingMask(EventMask::Any, nullptr);
    EXPECT_TRUE(application->sendAction(Selector("plus:"), target.get(), plus));
    EXPECT_TRUE(application->sendAction(Selector("minus:"), target.get(), target.get()));
    EXPECT_EQ(target->actions, (std::vector<std::string> {"plus", "minus"}));
}

TEST_F(KRAppApplicationTest, OnlyMainMenuItemsPostTheWakeUpEvent)
{
    ScopedTestApplication application;
    const Ref<ApplicationTestTarget> target = makeRef<ApplicationTestTarget>();
    const Ref<Menu> main = makeMainMenu(target.get());
    application->setMainMenu(main.get());
    MenuItem* underMain = main->itemArray().front()->submenu()->itemArray().front().get();
    const Ref<Menu> contextual = Menu::create(QStringLiteral("Context"));
    MenuItem* inContext = contextual->addItemWithTitle(QStringLiteral("Plus"), Selector("plus:"));

    EXPECT_TRUE(application->sendAction(Selector("plus:"), target.get(), inContext));
    EXPECT_EQ(application->queuedEventCount(), 0u);
    EXPECT_TRUE(application->sendAction(Selector("plus:"), target.get(), underMain));
    ASSERT_EQ(application->queuedEventCount(), 1u);
    const Ref<Event> wakeUp = application->nextEventMatchingMask(EventMask::Any, QDeadlineTimer(0), RunLoopMode::Default, true);
    EXPECT_EQ(wakeUp->type(), EventType::ApplicationDefined);
    EXPECT_EQ(wakeUp->subtype(), 0);
    EXPECT_EQ(wakeUp->data1(), 0);
    EXPECT_EQ(wakeUp->data2(), 0);
    // An action nobody takes posts nothing.
    EXPECT_FALSE(application->sendAction(Selector("nobodyTakesThis:"), nullptr, underMain));
    EXPECT_EQ(application->queuedEventCount(), 0u);
}

TEST_F(KRAppApplicationTest, TerminationEndsTheCustomizationSheetAndAsksTheDelegateFirst)
{
    ScopedTestApplication application;
    int terminations = 0;
    const auto previousHandler = application->setTerminationHandler([&terminations] { ++terminations; });
    int announced = 0;
    const NotificationToken token = NotificationCenter::defaultCenter().addObserver(KRAppWillCallTerminateNotification,
        application.operator->(), [&announced](Notification&) { ++announced; });
    const Ref<ApplicationTestDelegate> delegate = makeRef<ApplicationTestDelegate>();
    application->setDelegate(delegate.get());

    const Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 200, 200), WindowStyle::Titled);
    const Ref<Toolbar> toolbar = Toolbar::create(QStringLiteral("test"));
    window->setToolbar(toolbar.get());
    window->makeKeyAndOrderFront();
    const Ref<Window> sheet = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    int sheetCode = -99;
    application->beginSheet(sheet.get(), window.get(), [&sheetCode](Window*, int code) { sheetCode = code; });
    toolbar->setCustomizationPaletteIsRunning(true);

    delegate->answer = false;
    application->terminate(nullptr);
    EXPECT_EQ(sheetCode, 0);
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_EQ(delegate->asked, 1);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(terminations, 0);

    delegate->answer = true;
    application->terminate(nullptr);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(terminations, 1);
    application->setTerminationHandler(previousHandler);
}

TEST_F(KRAppApplicationTest, IdentityComesFromTheMainBundleAndMissingOverridesAreReported)
{
    ScopedTestApplication application;
    application->info = Dictionary::make({{"CFBundleSignature", String::make(QStringLiteral("QVRN"))},
        {"CFBundleShortVersionString", String::make(QStringLiteral("2.1"))}});
    EXPECT_EQ(application->signature(), QStringLiteral("QVRN"));
    EXPECT_EQ(application->appVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(application->document(), nullptr);
    EXPECT_EQ(application->tableStyleDelegate(), nullptr);
    EXPECT_THROW(application->appNamespace(), Exception);

    {
        testsupport::AssertionsAsInProgram asInProgram;
        testsupport::CapturedLog log;
        application->info = Dictionary::make({{"CFBundleSignature", String::make(QStringLiteral("QVRNX"))}});
        EXPECT_EQ(application->signature(), QStringLiteral("QVRNX"));
        const Ref<KRAppApplication> plain = makeRef<KRAppApplication>();
        EXPECT_EQ(plain->applicationKind(), KRAppPlaceholderApplicationKind);
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Bad application bundle signature")));
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Subclasses must override -applicationKind")));
    }
    EXPECT_EQ(KRAppKindQVRN, 0x5156524Eu);
}

TEST_F(KRAppApplicationTest, WindowAdditionsFindTheFrontVisibleWindowAndCloseEveryWindow)
{
    ScopedTestApplication application;
    KRAppRegisterWindowAdditions();
    const Ref<Window> hidden = Window::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled | WindowStyle::Closable);
    hidden->setReleasedWhenClosed(false);
    EXPECT_EQ(application->makeWindowsPerform(Selector("isVisibleWithObjectReturnValue"), true), nullptr);

    const Ref<Window> back = Window::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled | WindowStyle::Closable);
    const Ref<Window> front = Window::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled | WindowStyle::Closable);
    back->setReleasedWhenClosed(false);
    front->setReleasedWhenClosed(false);
    back->orderFront();
    front->orderFront();
    EXPECT_EQ(application->makeWindowsPerform(Selector("isVisibleWithObjectReturnValue"), true), front.get());

    EXPECT_EQ(application->makeWindowsPerform(Selector("performCloseWithObjectReturnValue"), true), nullptr);
    EXPECT_FALSE(front->isVisible());
    EXPECT_FALSE(back->isVisible());
}

TEST_F(KRAppApplicationTest, ANonDisplayingWindowNeverDrawsItsViews)
{
    ScopedTestApplication application;
    const Ref<KRAppNonDisplayingWindow> window = KRAppNonDisplayingWindow::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Borderless);
    window->orderFront();
    window->contentView()->setNeedsDisplay(true);
    window->setViewsNeedDisplay(true);
    window->displayIfNeeded();
    EXPECT_TRUE(window->contentView()->needsDisplay());
}

TEST_F(KRAppApplicationTest, AHeldBackActionRecordKeepsItsTargetAndSender)
{
    ScopedTestApplication application;
    const Ref<ApplicationTestTarget> target = makeRef<ApplicationTestTarget>();
    Ref<DelayedSendArgs> args = DelayedSendArgs::argObjWithAction(Selector("minus:"), target.get(), target.get());
    application->pSendDelayedAction(nullptr);
    application->pSendDelayedAction(args.get());
    EXPECT_EQ(target->actions, std::vector<std::string> {"minus"});
    EXPECT_EQ(args->target(), target.get());
}

} // namespace

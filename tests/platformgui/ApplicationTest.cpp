#include "Application.h"

#include "Alert.h"
#include "Cursor.h"
#include "Event.h"
#include "Presenter.h"
#include "Screen.h"
#include "View.h"
#include "Window.h"
#include "WindowController.h"

#include "Exception.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "RunLoop.h"
#include "ScopedBeepCounter.h"
#include "Timer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Each role of the action search answers the actions "a1:" … up to its rank, so that the search
// for "aK:" must stop at the role of rank K.
template <class T>
void applicationTestAnswerUpTo(int rank)
{
    for (int k = 1; k <= rank; ++k) {
        const QByteArray name = "a" + QByteArray::number(k) + ":";
        T::staticClass().addMethod(Selector(name.constData()), [](Object&, const Arguments&) -> Ref<Object> { return nullptr; });
    }
}

class ApplicationTestFirstResponder : public View {
    TV_OBJECT(ApplicationTestFirstResponder)
public:
    using View::View;
    bool acceptsFirstResponder() override { return true; }
    std::vector<std::string> log;
    void mouseDown(Event*) override { log.push_back("down"); }
    void mouseDragged(Event*) override { log.push_back("dragged"); }
    void mouseUp(Event*) override { log.push_back("up"); }

protected:
    ~ApplicationTestFirstResponder() override = default;
};
TV_DEFINE_CLASS(ApplicationTestFirstResponder, View)

class ApplicationTestSuperview : public View {
    TV_OBJECT(ApplicationTestSuperview)
public:
    using View::View;

protected:
    ~ApplicationTestSuperview() override = default;
};
TV_DEFINE_CLASS(ApplicationTestSuperview, View)

class ApplicationTestWindow : public Window {
    TV_OBJECT(ApplicationTestWindow)
public:
    ApplicationTestWindow()
        : Window(Rect::makeXYWH(100, 100, 200, 100), WindowStyle::Titled, BackingStore::Buffered, false)
    {
    }
    struct Received {
        Ref<Event> event;
        Ref<Event> current;
    };
    std::vector<Received> received;
    void sendEvent(Event* event) override
    {
        received.push_back({Ref<Event>::retain(event), Ref<Event>::retain(Application::shared()->currentEvent())});
        Window::sendEvent(event);
    }

protected:
    ~ApplicationTestWindow() override = default;
};
TV_DEFINE_CLASS(ApplicationTestWindow, Window)

class ApplicationTestWindowDelegate : public Object, public WindowDelegate {
    TV_OBJECT(ApplicationTestWindowDelegate)
public:
    bool allowClose = true;
    int willClose = 0;
    bool windowShouldClose(Window*) override { return allowClose; }
    void windowWillClose(Notification&) override { ++willClose; }

protected:
    ~ApplicationTestWindowDelegate() override = default;
};
TV_DEFINE_CLASS(ApplicationTestWindowDelegate, Object)

class ApplicationTestMainResponder : public View {
    TV_OBJECT(ApplicationTestMainResponder)
public:
    using View::View;
    bool acceptsFirstResponder() override { return true; }

protected:
    ~ApplicationTestMainResponder() override = default;
};
TV_DEFINE_CLASS(ApplicationTestMainResponder, View)

class ApplicationTestApplication : public Application {
    TV_OBJECT(ApplicationTestApplication)
protected:
    ~ApplicationTestApplication() override = default;
};
TV_DEFINE_CLASS(ApplicationTestApplication, Application)

class ApplicationTestAppDelegate : public Object, public ApplicationDelegate {
    TV_OBJECT(ApplicationTestAppDelegate)
public:
    TerminateReply reply = TerminateReply::Now;
    int asked = 0;
    TerminateReply applicationShouldTerminate(Application*) override
    {
        ++asked;
        return reply;
    }

protected:
    ~ApplicationTestAppDelegate() override = default;
};
TV_DEFINE_CLASS(ApplicationTestAppDelegate, Object)

[[maybe_unused]] const bool applicationTestActions = [] {
    applicationTestAnswerUpTo<ApplicationTestFirstResponder>(1);
    applicationTestAnswerUpTo<ApplicationTestSuperview>(2);
    applicationTestAnswerUpTo<ApplicationTestWindow>(3);
    applicationTestAnswerUpTo<ApplicationTestWindowDelegate>(4);
    applicationTestAnswerUpTo<ApplicationTestMainResponder>(5);
    applicationTestAnswerUpTo<ApplicationTestApplication>(6);
    applicationTestAnswerUpTo<ApplicationTestAppDelegate>(7);
    return true;
}();

// Records what reaches it through tracking rectangles.
class ApplicationTestTracker : public Responder {
    TV_OBJECT(ApplicationTestTracker)
public:
    std::vector<std::pair<EventType, Object*>> seen;
    void mouseEntered(Event* event) override { seen.emplace_back(event->type(), event->userData()); }
    void mouseExited(Event* event) override { seen.emplace_back(event->type(), event->userData()); }

protected:
    ~ApplicationTestTracker() override = default;
};
TV_DEFINE_CLASS(ApplicationTestTracker, Responder)

// A view that tracks the mouse itself from its mouse-down to the mouse-up.
class ApplicationTestTrackingView : public View {
    TV_OBJECT(ApplicationTestTrackingView)
public:
    using View::View;
    std::vector<std::string>* log = nullptr;
    void mouseDown(Event*) override
    {
        for (;;) {
            Ref<Event> event = Application::shared()->nextEventMatchingMask(EventMask::LeftMouseDragged | EventMask::LeftMouseUp,
                QDeadlineTimer(std::chrono::seconds(30)), RunLoopMode::EventTracking, true);
            if (!event) {
                log->push_back("timed out");
                return;
            }
            if (event->type() == EventType::LeftMouseUp) {
                log->push_back("up");
                return;
            }
            log->push_back("dragged");
        }
    }

protected:
    ~ApplicationTestTrackingView() override = default;
};
TV_DEFINE_CLASS(ApplicationTestTrackingView, View)

Ref<Event> applicationTestMouse(EventType type, Window* window, Point location, int clicks = 1)
{
    return Event::makeMouseEvent(type, location, 0, Event::currentTimestamp(), window ? window->windowNumber() : 0, 0, clicks);
}

// Every test starts with no window on screen and leaves none, and the application as it was.
class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Application* application = Application::shared();
        for (Window* window : application->orderedWindows())
            window->orderOut(nullptr);
        application->stopPeriodicEvents();
        application->discardEventsMatchingMask(EventMask::Any, nullptr);
        application->setDelegate(nullptr);
        application->activateIgnoringOtherApps(true);
        // What the tests scheduled and did not need runs now, with nothing left to touch.
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
    }
};

} // namespace

TEST_F(ApplicationTest, TargetForActionSearchesTheChainsInOrder)
{
    Ref<Application> previous = Ref<Application>::retain(Application::shared());
    Application::setShared(makeRef<ApplicationTestApplication>());
    Application* application = Application::shared();

    Ref<ApplicationTestWindow> key = makeRef<ApplicationTestWindow>();
    Ref<ApplicationTestSuperview> superview = makeRef<ApplicationTestSuperview>(Rect::makeXYWH(0, 0, 100, 100));
    Ref<ApplicationTestFirstResponder> first = makeRef<ApplicationTestFirstResponder>(Rect::makeXYWH(0, 0, 10, 10));
    key->contentView()->addSubview(superview.get());
    superview->addSubview(first.get());
    Ref<ApplicationTestWindowDelegate> keyDelegate = makeRef<ApplicationTestWindowDelegate>();
    key->setDelegate(keyDelegate.get());

    Ref<Window> main = Window::create(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled);
    Ref<ApplicationTestMainResponder> mainFirst = makeRef<ApplicationTestMainResponder>(Rect::makeXYWH(0, 0, 10, 10));
    main->contentView()->addSubview(mainFirst.get());
    Ref<ApplicationTestAppDelegate> appDelegate = makeRef<ApplicationTestAppDelegate>();
    application->setDelegate(appDelegate.get());

    main->makeKeyAndOrderFront();
    ASSERT_TRUE(main->makeFirstResponder(mainFirst.get()));
    key->orderFront();
    key->makeKeyWindow();
    ASSERT_TRUE(key->makeFirstResponder(first.get()));
    ASSERT_EQ(application->keyWindow(), key.get());
    ASSERT_EQ(application->mainWindow(), main.get());

    const Object* expected[] = {first.get(), superview.get(), key.get(), keyDelegate.get(), mainFirst.get(), application,
        appDelegate.get()};
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const QByteArray name = "a" + QByteArray::number(k) + ":";
        EXPECT_EQ(application->targetForAction(Selector(name.constData())), expected[k - 1]);
    }
    EXPECT_EQ(application->targetForAction(Selector("a8:")), nullptr);
    // An explicit target wins when it answers, and gives none when it does not.
    EXPECT_EQ(application->targetForAction(Selector("a1:"), appDelegate.get(), nullptr), appDelegate.get());
    EXPECT_EQ(application->targetForAction(Selector("a5:"), keyDelegate.get(), nullptr), nullptr);
    EXPECT_TRUE(application->sendAction(Selector("a3:"), nullptr, first.get()));
    EXPECT_FALSE(application->sendAction(Selector("a5:"), keyDelegate.get(), first.get()));

    key->orderOut();
    main->orderOut();
    application->setDelegate(nullptr);
    Application::setShared(previous);
}

TEST_F(ApplicationTest, AnEventPostedAtTheHeadGoesFirstAndIsCurrentMeanwhile)
{
    Application* application = Application::shared();
    Ref<ApplicationTestWindow> window = makeRef<ApplicationTestWindow>();
    window->orderFront();
    Ref<Event> queued = Event::makeOtherEvent(EventType::ApplicationDefined, Point::zero(), 0, 1, window->windowNumber(), 1, 0, 0);
    Ref<Event> urgent = Event::makeOtherEvent(EventType::ApplicationDefined, Point::zero(), 0, 2, window->windowNumber(), 2, 0, 0);
    application->postEvent(queued.get(), false);
    application->postEvent(urgent.get(), true);
    EXPECT_EQ(application->queuedEventCount(), 2u);
    application->dispatchQueuedEvents();
    ASSERT_EQ(window->received.size(), 2u);
    EXPECT_EQ(window->received[0].event, urgent);
    EXPECT_EQ(window->received[0].current, urgent);
    EXPECT_EQ(window->received[1].event, queued);
    EXPECT_EQ(window->received[1].current, queued);
    EXPECT_EQ(application->queuedEventCount(), 0u);
}

TEST_F(ApplicationTest, PostedEventsAreDispatchedByTheRunLoopWithAnUpdatePass)
{
    Application* application = Application::shared();
    Ref<ApplicationTestWindow> window = makeRef<ApplicationTestWindow>();
    window->orderFront();
    int updates = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        WindowNotification::DidUpdate, window.get(), [&](Notification&) { ++updates; });
    window->contentView()->setNeedsDisplay(true);
    window->setViewsNeedDisplay(true);
    application->postEvent(Event::makeOtherEvent(EventType::ApplicationDefined, Point::zero(), 0, 0, window->windowNumber(), 0, 0, 0).get(),
        false);
    for (int pass = 0; pass < 1000 && window->received.empty(); ++pass)
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(window->received.size(), 1u);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(window->viewsNeedDisplay());
    EXPECT_FALSE(window->contentView()->needsDisplay());
}

TEST_F(ApplicationTest, MouseDownsGoToTheViewUnderThemAndDragsFollowIt)
{
    Application* application = Application::shared();
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<ApplicationTestFirstResponder> target = makeRef<ApplicationTestFirstResponder>(Rect::makeXYWH(10, 10, 20, 20));
    window->contentView()->addSubview(target.get());
    window->orderFront();
    window->makeKeyWindow();
    application->postEvent(applicationTestMouse(EventType::LeftMouseDown, window.get(), Point::make(15, 15)).get(), false);
    application->postEvent(applicationTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(80, 80)).get(), false);
    application->postEvent(applicationTestMouse(EventType::LeftMouseUp, window.get(), Point::make(80, 80)).get(), false);
    application->dispatchQueuedEvents();
    EXPECT_EQ(target->log, (std::vector<std::string>{"down", "dragged", "up"}));
    EXPECT_EQ(window->firstResponder(), target.get());
    EXPECT_EQ(application->mouseLocation(), window->convertBaseToScreen(Point::make(80, 80)));
}

TEST_F(ApplicationTest, TrackingRectanglesTellTheirOwnerWithTheUserData)
{
    Application* application = Application::shared();
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<View> view = View::create(Rect::makeXYWH(20, 20, 40, 40));
    window->contentView()->addSubview(view.get());
    window->orderFront();
    Ref<ApplicationTestTracker> tracker = makeRef<ApplicationTestTracker>();
    Ref<Number> three = Number::fromInt(3);
    view->addTrackingRect(Rect::makeXYWH(0, 0, 10, 10), tracker.get(), three.get(), false);

    application->postEvent(applicationTestMouse(EventType::MouseMoved, window.get(), Point::make(5, 5), 0).get(), false);
    application->dispatchQueuedEvents();
    EXPECT_TRUE(tracker->seen.empty());
    application->postEvent(applicationTestMouse(EventType::MouseMoved, window.get(), Point::make(25, 25), 0).get(), false);
    application->dispatchQueuedEvents();
    ASSERT_EQ(tracker->seen.size(), 1u);
    EXPECT_EQ(tracker->seen[0].first, EventType::MouseEntered);
    ASSERT_EQ(tracker->seen[0].second, three.get());
    EXPECT_EQ(objectCast<Number>(tracker->seen[0].second)->intValue(), 3);
    application->postEvent(applicationTestMouse(EventType::MouseMoved, window.get(), Point::make(26, 26), 0).get(), false);
    application->postEvent(applicationTestMouse(EventType::MouseMoved, window.get(), Point::make(90, 90), 0).get(), false);
    application->dispatchQueuedEvents();
    ASSERT_EQ(tracker->seen.size(), 2u);
    EXPECT_EQ(tracker->seen[1].first, EventType::MouseExited);
}

TEST_F(ApplicationTest, TrackingTheMouseRunsOnlyTheEventTrackingMode)
{
    Application* application = Application::shared();
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<ApplicationTestTrackingView> view = makeRef<ApplicationTestTrackingView>(Rect::makeXYWH(0, 0, 100, 100));
    std::vector<std::string> log;
    view->log = &log;
    window->contentView()->addSubview(view.get());
    window->orderFront();
    window->makeKeyWindow();

    // The script feeds the drag one event a pass while the mouse is tracked.
    std::vector<Ref<Event>> script{applicationTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(20, 20)),
        applicationTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(30, 30)),
        applicationTestMouse(EventType::LeftMouseUp, window.get(), Point::make(30, 30))};
    std::size_t next = 0;
    Ref<Timer> feeder = Timer::create(0, true, [&](Timer& timer) {
        if (next < script.size())
            application->postEvent(script[next++].get(), false);
        else
            timer.invalidate();
    });
    RunLoop::current().addTimer(feeder, RunLoopMode::EventTracking);
    RunLoop::current().performAfterDelay([&] { log.push_back("default timer"); }, 0, {RunLoopMode::Default});
    RunLoop::current().performAfterDelay([&] { log.push_back("common timer"); }, 0, {RunLoopMode::Common});

    application->postEvent(applicationTestMouse(EventType::LeftMouseDown, window.get(), Point::make(10, 10)).get(), false);
    application->dispatchQueuedEvents();
    feeder->invalidate();
    const auto at = [&](const char* entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    ASSERT_EQ(std::count(log.begin(), log.end(), "up"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "dragged"), 2);
    EXPECT_LT(at("common timer"), at("up"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "default timer"), 0);
    // The default-mode timer fires once the tracking is over.
    for (int pass = 0; pass < 1000 && at("default timer") == std::ptrdiff_t(log.size()); ++pass)
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_GT(at("default timer"), at("up"));
}

TEST_F(ApplicationTest, PeriodicEventsComeAfterTheDelayAndThenEveryPeriod)
{
    Application* application = Application::shared();
    const double before = Event::currentTimestamp();
    application->startPeriodicEvents(0.5, 0.1);
    const double after = Event::currentTimestamp();
    EXPECT_THROW(application->startPeriodicEvents(0.5, 0.1), Exception);
    std::vector<double> due;
    for (int i = 0; i < 4; ++i) {
        Ref<Event> event = application->nextEventMatchingMask(EventMask::Periodic, QDeadlineTimer(std::chrono::seconds(30)),
            RunLoopMode::EventTracking, true);
        ASSERT_TRUE(event) << "periodic event " << i;
        EXPECT_EQ(event->type(), EventType::Periodic);
        // Never before it is due.
        EXPECT_GE(Event::currentTimestamp(), event->timestamp());
        due.push_back(event->timestamp());
    }
    application->stopPeriodicEvents();
    EXPECT_FALSE(application->periodicEventsRunning());
    EXPECT_GE(due[0], before + 0.5 - 1e-6);
    EXPECT_LE(due[0], after + 0.5 + 1e-6);
    for (std::size_t i = 1; i < due.size(); ++i) {
        const double periods = (due[i] - due[i - 1]) / 0.1;
        EXPECT_GE(std::lround(periods), 1);
        EXPECT_NEAR(periods, std::round(periods), 1e-6);
    }
    EXPECT_FALSE(application->nextEventMatchingMask(EventMask::Periodic, QDeadlineTimer(0), RunLoopMode::Default, false));
}

TEST_F(ApplicationTest, AnAlertInAPanelsModalSessionStopsIt)
{
    ScriptedPresenter presenter;
    presenter.chooseButtonNext(1);
    Application* application = Application::shared();
    Ref<Panel> panel = Panel::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
    std::vector<std::string> log;
    int alertAnswer = 0;
    Ref<ModalSession> session = application->beginModalSessionForWindow(panel.get());
    EXPECT_EQ(application->modalWindow(), panel.get());
    RunLoop::current().performAfterDelay([&] { log.push_back("default perform"); }, 0, {RunLoopMode::Default});
    RunLoop::current().performAfterDelay(
        [&] {
            Ref<Alert> alert = Alert::create();
            alert->setMessageText(QStringLiteral("Replace the picture?"));
            alert->setInformativeText(QStringLiteral("The old one is lost."));
            alert->addButtonWithTitle(QStringLiteral("Replace"));
            alert->addButtonWithTitle(QStringLiteral("Cancel"));
            alertAnswer = alert->runModal();
            if (alertAnswer == AlertReturn::SecondButton)
                application->stopModal();
        },
        0, {RunLoopMode::ModalPanel});
    int response = ModalResponse::Continues;
    for (int pass = 0; pass < 100000 && response == ModalResponse::Continues; ++pass)
        response = application->runModalSession(session.get());
    application->endModalSession(session.get());
    EXPECT_EQ(response, ModalResponse::Stopped);
    EXPECT_EQ(alertAnswer, 1001);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(application->modalWindow(), nullptr);
    ASSERT_EQ(presenter.shownAlerts().size(), 1u);
    EXPECT_EQ(presenter.shownAlerts()[0].messageText, QStringLiteral("Replace the picture?"));
    EXPECT_EQ(presenter.shownAlerts()[0].informativeText, QStringLiteral("The old one is lost."));
    EXPECT_EQ(presenter.shownAlerts()[0].buttons, (QStringList{QStringLiteral("Replace"), QStringLiteral("Cancel")}));
    for (int pass = 0; pass < 1000 && log.empty(); ++pass)
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(log, std::vector<std::string>{"default perform"});
}

TEST_F(ApplicationTest, ModalRunsAnswerHowTheyWereEnded)
{
    struct Case {
        const char* name;
        std::function<void(Application*)> end;
        int expected;
    };
    const Case cases[] = {
        {"stopped", [](Application* a) { a->stopModal(); }, ModalResponse::Stopped},
        {"aborted", [](Application* a) { a->abortModal(); }, ModalResponse::Aborted},
        {"with a code", [](Application* a) { a->stopModalWithCode(42); }, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application* application = Application::shared();
        Ref<Panel> panel = Panel::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
        bool defaultRan = false;
        RunLoop::current().performAfterDelay([&] { defaultRan = true; }, 0, {RunLoopMode::Default});
        RunLoop::current().performAfterDelay([&] { c.end(application); }, 0, {RunLoopMode::ModalPanel});
        EXPECT_EQ(application->runModalForWindow(panel.get()), c.expected);
        EXPECT_FALSE(defaultRan);
        EXPECT_TRUE(panel->isVisible());
        panel->orderOut();
        for (int pass = 0; pass < 1000 && !defaultRan; ++pass)
            RunLoop::current().runUntilDate(QDeadlineTimer(0));
    }
}

TEST_F(ApplicationTest, ModalRunsBlockClicksOnOtherWindows)
{
    ScopedBeepCounter beeps;
    Application* application = Application::shared();
    Ref<Window> document = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<ApplicationTestFirstResponder> documentView = makeRef<ApplicationTestFirstResponder>(Rect::makeXYWH(0, 0, 100, 100));
    document->contentView()->addSubview(documentView.get());
    document->orderFront();
    Ref<Panel> panel = Panel::create(Rect::makeXYWH(300, 0, 100, 100), WindowStyle::Titled);
    Ref<ApplicationTestFirstResponder> panelView = makeRef<ApplicationTestFirstResponder>(Rect::makeXYWH(0, 0, 100, 100));
    panel->contentView()->addSubview(panelView.get());
    Ref<ModalSession> session = application->beginModalSessionForWindow(panel.get());
    application->postEvent(applicationTestMouse(EventType::LeftMouseDown, document.get(), Point::make(5, 5)).get(), false);
    application->postEvent(applicationTestMouse(EventType::LeftMouseDown, panel.get(), Point::make(5, 5)).get(), false);
    EXPECT_EQ(application->runModalSession(session.get()), ModalResponse::Continues);
    application->endModalSession(session.get());
    EXPECT_TRUE(documentView->log.empty());
    EXPECT_EQ(panelView->log, std::vector<std::string>{"down"});
    EXPECT_EQ(beeps.count, 1);
}

TEST_F(ApplicationTest, SheetsBlockTheirWindowAndEndWithACode)
{
    ScopedBeepCounter beeps;
    ScriptedPresenter presenter;
    Application* application = Application::shared();
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 300, 200), WindowStyle::Titled);
    Ref<ApplicationTestFirstResponder> content = makeRef<ApplicationTestFirstResponder>(Rect::makeXYWH(0, 0, 300, 200));
    window->contentView()->addSubview(content.get());
    window->orderFront();
    Ref<Panel> sheet = Panel::create(Rect::makeXYWH(0, 0, 100, 50), WindowStyle::Titled);
    int began = 0;
    int ended = 0;
    NotificationToken beginToken = NotificationCenter::defaultCenter().addObserver(
        WindowNotification::WillBeginSheet, window.get(), [&](Notification&) { ++began; });
    NotificationToken endToken = NotificationCenter::defaultCenter().addObserver(
        WindowNotification::DidEndSheet, window.get(), [&](Notification&) { ++ended; });
    int endCode = 0;
    application->beginSheet(sheet.get(), window.get(), [&](Window* endedSheet, int code) {
        endCode = code;
        endedSheet->orderOut();
    });
    EXPECT_EQ(began, 1);
    EXPECT_EQ(window->attachedSheet(), sheet.get());
    EXPECT_EQ(sheet->sheetParent(), window.get());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(presenter.sheetsShown(), std::vector<Window*>{sheet.get()});
    // The sheet hangs from the top of the window's content, centred.
    EXPECT_EQ(sheet->frame().maxY(), window->contentRectForFrameRect(window->frame()).maxY());
    EXPECT_THROW(application->beginSheet(Panel::create(Rect::zero(), 0).get(), window.get(), nullptr), Exception);

    application->postEvent(applicationTestMouse(EventType::LeftMouseDown, window.get(), Point::make(5, 5)).get(), false);
    application->dispatchQueuedEvents();
    EXPECT_TRUE(content->log.empty());
    EXPECT_EQ(beeps.count, 1);

    application->endSheet(sheet.get(), 7);
    EXPECT_EQ(endCode, 7);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(presenter.sheetsShown().empty());
}

TEST_F(ApplicationTest, AlertSheetsAnswerThroughThePresenter)
{
    ScriptedPresenter presenter;
    presenter.answerNext(AlertReturn::Alternate);
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 300, 200), WindowStyle::Titled);
    window->orderFront();
    Ref<Alert> alert = Alert::alertWithMessageText(QStringLiteral("Revert?"), QStringLiteral("Revert"), QStringLiteral("Cancel"),
        QString(), QStringLiteral("Your current changes will be lost."));
    int answer = 99;
    alert->beginSheetModalForWindow(window.get(), [&](int code) { answer = code; });
    EXPECT_EQ(answer, 99); // never before the call returns
    EXPECT_EQ(window->attachedSheet(), alert->window());
    for (int pass = 0; pass < 1000 && answer == 99; ++pass)
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(answer, AlertReturn::Alternate);
    EXPECT_EQ(window->attachedSheet(), nullptr);
    ASSERT_EQ(presenter.shownAlerts().size(), 1u);
    EXPECT_TRUE(presenter.shownAlerts()[0].asSheet);

    // The older form answers 1, 0 and -1 for its buttons; the script runs dry loudly.
    struct Case {
        int button;
        int expected;
    };
    for (const Case& c : {Case{0, AlertReturn::Default}, Case{1, AlertReturn::Alternate}, Case{2, AlertReturn::Other}}) {
        Ref<Alert> older = Alert::alertWithMessageText(QStringLiteral("Quit?"), QStringLiteral("Quit"),
            QStringLiteral("Continue Uploading"), QStringLiteral("Other"), QString());
        presenter.chooseButtonNext(c.button);
        EXPECT_EQ(older->runModal(), c.expected);
    }
    EXPECT_THROW(Alert::create()->runModal(), Exception);
}

TEST_F(ApplicationTest, KeyAndMainStatusMoveWithTheWindows)
{
    Application* application = Application::shared();
    Ref<Window> first = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<Window> second = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<Window> borderless = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Borderless);
    Ref<Panel> panel = Panel::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    std::vector<std::string> log;
    NotificationToken keyToken = NotificationCenter::defaultCenter().addObserver(
        WindowNotification::DidBecomeKey, nullptr, [&](Notification& n) {
            log.push_back(n.sender() == first.get() ? "first key" : n.sender() == second.get() ? "second key" : "other key");
        });
    NotificationToken resignToken = NotificationCenter::defaultCenter().addObserver(
        WindowNotification::DidResignKey, nullptr, [&](Notification& n) {
            log.push_back(n.sender() == first.get() ? "first resigns" : "other resigns");
        });

    first->makeKeyAndOrderFront();
    second->makeKeyAndOrderFront();
    EXPECT_EQ(log, (std::vector<std::string>{"first key", "first resigns", "second key"}));
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_TRUE(second->isMainWindow());
    EXPECT_EQ(application->orderedWindows(), (std::vector<Window*>{second.get(), first.get()}));

    borderless->makeKeyAndOrderFront();
    EXPECT_TRUE(second->isKeyWindow());
    panel->makeKeyAndOrderFront();
    EXPECT_TRUE(panel->isKeyWindow());
    EXPECT_TRUE(second->isMainWindow());

    // Taking the key window away hands key status to the frontmost one that can take it.
    panel->orderOut();
    second->orderOut();
    EXPECT_EQ(application->keyWindow(), first.get());
    EXPECT_EQ(application->mainWindow(), first.get());

    // Levels: a floating window stands before normal ones, whatever was ordered last.
    Ref<Window> floating = Window::create(Rect::makeXYWH(0, 0, 10, 10), WindowStyle::Titled);
    floating->setLevel(WindowLevel::Floating);
    floating->orderFront();
    first->orderFront();
    EXPECT_EQ(application->orderedWindows().front(), floating.get());

    // Alpha reads back as set, also outside 0 … 1.
    first->setAlphaValue(-0.25f);
    EXPECT_EQ(first->alphaValue(), -0.25f);
}

TEST_F(ApplicationTest, DeactivationHidesThePanelsThatAskForIt)
{
    Application* application = Application::shared();
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<Panel> panel = Panel::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    window->orderFront();
    panel->orderFront();
    application->postEvent(Event::makeOtherEvent(EventType::AppKitDefined, Point::zero(), 0, 0, 0,
                               ToolkitEventSubtype::ApplicationDeactivated, 0, 0)
                               .get(),
        false);
    application->dispatchQueuedEvents();
    EXPECT_FALSE(application->isActive());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(window->isVisible());
    application->activateIgnoringOtherApps(true);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ApplicationTest, TerminationAsksTheDelegate)
{
    Application* application = Application::shared();
    Ref<ApplicationTestAppDelegate> delegate = makeRef<ApplicationTestAppDelegate>();
    application->setDelegate(delegate.get());
    int ended = 0;
    int announced = 0;
    Application::TerminationHandler previous = application->setTerminationHandler([&] { ++ended; });
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        ApplicationNotification::WillTerminate, application, [&](Notification&) { ++announced; });
    delegate->reply = TerminateReply::Cancel;
    application->terminate(nullptr);
    EXPECT_EQ(delegate->asked, 1);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(ended, 0);
    delegate->reply = TerminateReply::Later;
    RunLoop::current().performAfterDelay([&] { application->replyToApplicationShouldTerminate(true); }, 0,
        {RunLoopMode::ModalPanel});
    application->terminate(nullptr);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(ended, 1);
    application->setTerminationHandler(previous);
}

TEST_F(ApplicationTest, WindowsCloseThroughTheirDelegateAndMakeWindowsPerformStopsAtAnAnswer)
{
    ScopedBeepCounter beeps;
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<ApplicationTestWindowDelegate> delegate = makeRef<ApplicationTestWindowDelegate>();
    window->setDelegate(delegate.get());
    window->orderFront();
    delegate->allowClose = false;
    window->performClose(nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(beeps.count, 1);
    delegate->allowClose = true;
    window->performClose(nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(delegate->willClose, 1);

    // Windows that answer themselves when visible: the frontmost visible one is found.
    Ref<ApplicationTestWindow> back = makeRef<ApplicationTestWindow>();
    Ref<ApplicationTestWindow> front = makeRef<ApplicationTestWindow>();
    Ref<ApplicationTestWindow> hidden = makeRef<ApplicationTestWindow>();
    ApplicationTestWindow::staticClass().addMethod(Selector("applicationTestVisibleSelf"), [](Object& self, const Arguments&) {
        auto& w = static_cast<Window&>(self);
        return w.isVisible() ? Ref<Object>::retain(&self) : Ref<Object>();
    });
    back->orderFront();
    front->orderFront();
    EXPECT_EQ(Application::shared()->makeWindowsPerform(Selector("applicationTestVisibleSelf"), true), front.get());
    front->orderOut();
    back->orderOut();
    EXPECT_EQ(Application::shared()->makeWindowsPerform(Selector("applicationTestVisibleSelf"), true), nullptr);
    window->setDelegate(nullptr);
}

TEST_F(ApplicationTest, WindowFramesKeepLimitsMoveChildrenAndAnimate)
{
    Ref<Window> parent = Window::create(Rect::makeXYWH(100, 100, 200, 100), WindowStyle::Borderless);
    Ref<Window> child = Window::create(Rect::makeXYWH(120, 120, 20, 20), WindowStyle::Borderless);
    parent->orderFront();
    parent->addChildWindow(child.get(), 1);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->parentWindow(), parent.get());
    parent->setFrameOrigin(Point::make(110, 90));
    EXPECT_EQ(child->frame(), Rect::makeXYWH(130, 110, 20, 20));

    parent->setMinSize(Size::make(50, 50));
    parent->setMaxSize(Size::make(400, 300));
    parent->setFrame(Rect::makeXYWH(0, 0, 10, 1000), false);
    EXPECT_EQ(parent->frame().size, Size::make(50, 300));
    EXPECT_EQ(parent->contentView()->frame(), Rect::makeXYWH(0, 0, 50, 300));

    int resizes = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        WindowNotification::DidResize, parent.get(), [&](Notification&) { ++resizes; });
    parent->setFrame(Rect::makeXYWH(0, 0, 200, 100), true, true);
    EXPECT_EQ(parent->frame(), Rect::makeXYWH(0, 0, 200, 100));
    EXPECT_GE(resizes, 1);

    // A titled window's frame holds its content and the title bar above it.
    Ref<Window> titled = Window::create(Rect::makeXYWH(10, 10, 100, 50), WindowStyle::Titled);
    EXPECT_EQ(titled->frame(), Rect::makeXYWH(10, 10, 100, 72));
    EXPECT_EQ(titled->convertBaseToScreen(Point::make(1, 2)), Point::make(11, 12));
    parent->removeChildWindow(child.get());
    EXPECT_EQ(child->parentWindow(), nullptr);
}

TEST_F(ApplicationTest, AWindowMovedByTheWindowManagerTakesTheNewFrameAndSaysSo)
{
    Screen::setScreens({Screen::make(Rect::makeXYWH(0, 0, 1000, 800), Rect::makeXYWH(0, 0, 1000, 800))});
    Ref<Window> window = Window::create(Rect::makeXYWH(100, 300, 200, 100), WindowStyle::Borderless);
    window->orderFront();
    QWidget* top = window->widget();
    QCoreApplication::processEvents();
    ASSERT_EQ(top->geometry(), QRect(100, 400, 200, 100)) << "y down from the main screen's top";
    int moves = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        WindowNotification::DidMove, window.get(), [&](Notification&) { ++moves; });

    top->move(150, 350); // as the window manager would
    QCoreApplication::processEvents();
    EXPECT_EQ(window->frame(), Rect::makeXYWH(150, 350, 200, 100));
    EXPECT_EQ(moves, 1);

    window->setFrameOrigin(Point::make(10.4f, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(moves, 2) << "our own move is told once, not again as Qt places the widget";
    EXPECT_EQ(window->frame().origin, Point::make(10.4f, 20)) << "placing on whole pixels leaves the frame alone";
    window->orderOut();
    Screen::setScreens({});
}

TEST_F(ApplicationTest, ScreensAreWhatTestsSet)
{
    Screen::setScreens({Screen::make(Rect::makeXYWH(0, 0, 1000, 800), Rect::makeXYWH(0, 40, 1000, 740)),
        Screen::make(Rect::makeXYWH(1000, 0, 800, 600), Rect::makeXYWH(1000, 0, 800, 580))});
    Ref<Window> window = Window::create(Rect::makeXYWH(1100, 100, 100, 100), WindowStyle::Borderless);
    EXPECT_EQ(window->screen()->visibleFrame(), Rect::makeXYWH(1000, 0, 800, 580));
    EXPECT_EQ(Screen::mainScreen()->visibleFrame(), Rect::makeXYWH(0, 40, 1000, 740));
    Screen::mainScreen()->setVisibleFrame(Rect::makeXYWH(0, 50, 1000, 700));
    EXPECT_EQ(Screen::screens().front()->visibleFrame(), Rect::makeXYWH(0, 50, 1000, 700));
    Screen::setScreens({});
    EXPECT_FALSE(Screen::screens().empty());
}

TEST_F(ApplicationTest, WindowControllersLoadAndShowTheirWindow)
{
    class Controller : public WindowController {
    public:
        int loads = 0;

    protected:
        ~Controller() override = default;
        void loadWindow() override
        {
            ++loads;
            setWindow(Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled).get());
        }
    };
    Ref<Controller> controller = makeRef<Controller>();
    EXPECT_FALSE(controller->isWindowLoaded());
    Window* window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(controller->loads, 1);
    EXPECT_EQ(window->windowController(), controller.get());
    EXPECT_EQ(window->nextResponder(), controller.get());
    EXPECT_TRUE(Application::shared()->sendAction(Selector("showWindow:"), controller.get(), nullptr));
    EXPECT_TRUE(window->isKeyWindow());
    controller->close();
    EXPECT_FALSE(window->isVisible());
}

TEST(EventTest, KindsMasksAndFlagsHaveTheSystemsNumbers)
{
    EXPECT_EQ(ModifierFlag::Option, 1u << 19);
    EXPECT_EQ(EventMask::of(EventType::Periodic), 1u << 16);
    Ref<Event> down = Event::makeMouseEvent(EventType::LeftMouseDown, Point::make(1, 2), ModifierFlag::Option, 3.5, 7, 9, 2);
    EXPECT_TRUE(down->isMouseEvent());
    EXPECT_EQ(down->pressure(), 1.0f);
    EXPECT_EQ(down->clickCount(), 2);
    EXPECT_TRUE(down->matchesMask(EventMask::LeftMouseDown | EventMask::KeyDown));
    EXPECT_FALSE(down->matchesMask(EventMask::LeftMouseUp));
    Ref<Event> moved = down->withWindow(3, Point::make(5, 6));
    EXPECT_EQ(moved->windowNumber(), 3);
    EXPECT_EQ(moved->locationInWindow(), Point::make(5, 6));
    EXPECT_EQ(moved->modifierFlags(), ModifierFlag::Option);
    EXPECT_EQ(Event::makeMouseEvent(EventType::LeftMouseUp, Point::zero(), 0, 0, 0, 0, 1)->pressure(), 0.0f);
}

namespace {

class ApplicationTestCursorView : public View {
public:
    using View::View;
    int resets = 0;
    std::vector<std::string> windowHooks;
    void resetCursorRects() override
    {
        ++resets;
        addCursorRect(Rect::makeXYWH(0, 0, 10, 10), Cursor::IBeamCursor());
    }
    void viewWillMoveToWindow(Window* window) override { windowHooks.push_back(window ? "will move in" : "will move out"); }
    void viewDidMoveToWindow() override { windowHooks.push_back(window() ? "did move in" : "did move out"); }

protected:
    ~ApplicationTestCursorView() override = default;
};

} // namespace

TEST_F(ApplicationTest, QtInputBecomesQueuedEventsInBaseCoordinates)
{
    Application* application = Application::shared();
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 80), WindowStyle::Titled);
    window->orderFront();
    QWidget* top = window->widget();
    QWidget* content = window->contentView()->widget();
    ASSERT_TRUE(top && content);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(10, 20), Qt::LeftButton, Qt::LeftButton,
        Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::sendEvent(content, &press);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &key);
    Ref<Event> mouse = application->nextEventMatchingMask(EventMask::LeftMouseDown, QDeadlineTimer(0), RunLoopMode::Default, true);
    ASSERT_TRUE(mouse);
    EXPECT_EQ(mouse->windowNumber(), window->windowNumber());
    EXPECT_EQ(mouse->locationInWindow(), Point::make(10, 60)); // y up from the content's bottom
    EXPECT_EQ(mouse->modifierFlags(), ModifierFlag::Command | ModifierFlag::Option);
    EXPECT_EQ(mouse->clickCount(), 1);
    Ref<Event> arrow = application->nextEventMatchingMask(EventMask::KeyDown, QDeadlineTimer(0), RunLoopMode::Default, true);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->charactersIgnoringModifiers(), QString(QChar(FunctionKey::LeftArrow)));
    EXPECT_EQ(Responder::commandsForKeyEvent(*arrow), QStringList{QStringLiteral("moveLeft:")});
}

TEST_F(ApplicationTest, CursorRectanglesAreSetAgainAtTheUpdateAfterAChange)
{
    Application* application = Application::shared();
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    Ref<ApplicationTestCursorView> view = makeRef<ApplicationTestCursorView>(Rect::makeXYWH(20, 20, 40, 40));
    window->contentView()->addSubview(view.get());
    EXPECT_EQ(view->windowHooks, (std::vector<std::string>{"will move in", "did move in"}));
    EXPECT_EQ(view->window(), window.get());
    window->makeKeyAndOrderFront();
    application->updateWindows();
    EXPECT_EQ(view->resets, 1);
    application->updateWindows();
    EXPECT_EQ(view->resets, 1);
    application->postEvent(applicationTestMouse(EventType::MouseMoved, window.get(), Point::make(25, 25), 0).get(), false);
    application->dispatchQueuedEvents();
    EXPECT_EQ(Cursor::currentCursor(), Cursor::IBeamCursor());
    application->postEvent(applicationTestMouse(EventType::MouseMoved, window.get(), Point::make(90, 90), 0).get(), false);
    application->dispatchQueuedEvents();
    EXPECT_EQ(Cursor::currentCursor(), Cursor::arrowCursor());
    view->setFrameOrigin(Point::make(30, 30));
    application->updateWindows();
    EXPECT_EQ(view->resets, 2);
    view->removeFromSuperview();
    EXPECT_EQ(view->windowHooks.back(), "did move out");
}

TEST_F(ApplicationTest, MiniaturisingTellsObserversAndTakesTheWindowAway)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled | WindowStyle::Miniaturizable);
    window->makeKeyAndOrderFront();
    std::vector<QString> names;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        QString(), window.get(), [&](Notification& n) { names.push_back(n.name()); });
    window->miniaturize(nullptr);
    EXPECT_TRUE(window->isMiniaturized());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(names.front(), WindowNotification::WillMiniaturize);
    EXPECT_NE(std::find(names.begin(), names.end(), WindowNotification::DidMiniaturize), names.end());
    window->deminiaturize(nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(names.back(), WindowNotification::DidDeminiaturize);
}

#include "RunLoop.h"

#include "ExceptionGuard.h"
#include "Exception.h"
#include "Thread.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace RunLoopMode {
const QString Default = QStringLiteral("kCFRunLoopDefaultMode");
const QString ModalPanel = QStringLiteral("NSModalPanelRunLoopMode");
const QString EventTracking = QStringLiteral("NSEventTrackingRunLoopMode");
const QString Common = QStringLiteral("kCFRunLoopCommonModes");
} // namespace RunLoopMode

namespace {

struct EndOfEventHooks {
    int nextId = 1;
    std::vector<std::pair<int, RunLoop::EndOfEventHook>> hooks;
};

EndOfEventHooks& endOfEventHooks()
{
    static EndOfEventHooks hooks;
    return hooks;
}

void performWithArgument(Object* target, Selector selector, Object* argument)
{
    Arguments arguments;
    if (selector.argumentCount() > 0)
        arguments.push_back(Ref<Object>::retain(argument));
    performSelector(target, selector, arguments);
}

int millisecondsUntil(Timer::Clock::time_point when)
{
    const auto wait = when - Timer::Clock::now();
    if (wait <= Timer::Clock::duration::zero())
        return 0;
    // Rounded up, so that the loop never wakes just before the item is due.
    return int(std::min<qint64>(std::chrono::ceil<std::chrono::milliseconds>(wait).count(), INT_MAX));
}

/// Removes the entries that match from a list and answers them, so that the caller lets them go
/// (and with them, perhaps, the last reference to a target) after the list is consistent again.
template <class Entry, class Predicate>
std::vector<Entry> takeMatching(std::vector<Entry>& entries, Predicate matches)
{
    std::vector<Entry> taken;
    auto kept = std::stable_partition(entries.begin(), entries.end(), [&](const Entry& e) { return !matches(e); });
    std::move(kept, entries.end(), std::back_inserter(taken));
    entries.erase(kept, entries.end());
    return taken;
}

} // namespace

struct RunLoop::Private {
    explicit Private(Thread& owner) : thread(owner) {}

    struct TimerEntry {
        Ref<Timer> timer;
        QStringList modes;
        quint64 sequence;
    };
    struct ObserverEntry {
        Ref<RunLoopObserver> observer;
        QStringList modes;
        quint64 sequence;
    };
    struct OrderedPerform {
        Selector selector;
        Ref<Object> target;
        Ref<Object> argument;
        unsigned order;
        QStringList modes;
        quint64 sequence;
    };

    Thread& thread;
    bool isMain = Thread::isMainThread();
    const QStringList commonModes{RunLoopMode::Default, RunLoopMode::ModalPanel, RunLoopMode::EventTracking};
    QTimer engine; // wakes the loop for the earliest timer of the current mode
    bool hooked = false;
    std::vector<QString> modeStack;
    std::vector<QEventLoop*> runs;
    std::vector<TimerEntry> timers;
    std::vector<ObserverEntry> observers;
    std::vector<OrderedPerform> ordered;
    quint64 nextSequence = 0;
    bool waiting = false;
    int passDepth = 0;

    TimerEntry* findTimer(const Timer* timer)
    {
        auto it = std::find_if(timers.begin(), timers.end(), [&](const TimerEntry& e) { return e.timer.get() == timer; });
        return it == timers.end() ? nullptr : &*it;
    }
    const ObserverEntry* findObserver(const RunLoopObserver* observer) const
    {
        auto it = std::find_if(observers.begin(), observers.end(),
            [&](const ObserverEntry& e) { return e.observer.get() == observer; });
        return it == observers.end() ? nullptr : &*it;
    }
};

RunLoop::RunLoop(Thread& thread) : d(std::make_unique<Private>(thread))
{
    d->engine.setSingleShot(true);
    d->engine.setTimerType(Qt::PreciseTimer);
    QObject::connect(&d->engine, &QTimer::timeout, &d->engine, [this] { fireDueTimers(); });
    hookDispatcher();
}

void RunLoop::hookDispatcher()
{
    if (d->hooked)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return; // a thread Qt did not start has none until its first event loop
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &d->engine, [this] { passEnded(); },
        Qt::DirectConnection);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &d->engine, [this] { leaveWaiting(); },
        Qt::DirectConnection);
    d->hooked = true;
    d->thread.dispatcherMade();
}

RunLoop::~RunLoop()
{
    for (auto& entry : d->timers)
        entry.timer->m_runLoop = nullptr;
    for (auto& entry : d->observers)
        entry.observer->m_runLoop = nullptr;
    // Let the lists go before anything they retain does, so a destructor finds them empty.
    auto timers = std::move(d->timers);
    auto observers = std::move(d->observers);
    auto ordered = std::move(d->ordered);
}

RunLoop& RunLoop::current()
{
    return Thread::current()->runLoop();
}

QString RunLoop::currentMode() const
{
    return d->modeStack.empty() ? RunLoopMode::Default : d->modeStack.back();
}

bool RunLoop::runsIn(const QStringList& modes, const QString& mode) const
{
    return modes.contains(mode) || (modes.contains(RunLoopMode::Common) && d->commonModes.contains(mode));
}

// ---------------------------------------------------------------------------------------------
// Running

void RunLoop::runMode(const QString& mode, QDeadlineTimer until)
{
    if (mode == RunLoopMode::Common)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("a run loop cannot run in the common modes, only in one of them"));

    QEventLoop loop; // makes the thread's event dispatcher if it has none yet
    hookDispatcher();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (!until.isForever())
        deadline.start(int(std::min<qint64>(until.remainingTime(), INT_MAX)));

    struct Frame {
        RunLoop& runLoop;
        Frame(RunLoop& r, const QString& mode, QEventLoop& loop) : runLoop(r)
        {
            runLoop.d->modeStack.push_back(mode);
            runLoop.d->runs.push_back(&loop);
            runLoop.modeChanged();
        }
        ~Frame()
        {
            // A run that ends ends its wait too, so its observers hear the wake before it returns.
            runLoop.leaveWaiting();
            runLoop.d->modeStack.pop_back();
            runLoop.d->runs.pop_back();
            runLoop.modeChanged();
        }
    } frame(*this, mode, loop);
    loop.exec();
}

void RunLoop::runUntilDate(QDeadlineTimer until)
{
    runMode(RunLoopMode::Default, until);
}

void RunLoop::run()
{
    runMode(RunLoopMode::Default, QDeadlineTimer::Forever);
}

void RunLoop::stop()
{
    if (!d->runs.empty())
        d->runs.back()->exit();
}

void RunLoop::modeChanged()
{
    reschedule();
    // Work from other threads may have waited for a mode that now runs.
    d->thread.wakeForSentWork();
}

// ---------------------------------------------------------------------------------------------
// Timers and delayed performs

void RunLoop::addTimer(const Ref<Timer>& timer, const QString& mode)
{
    if (!timer || !timer->isValid() || (timer->m_runLoop && timer->m_runLoop != this))
        return;
    timer->m_runLoop = this;
    if (Private::TimerEntry* entry = d->findTimer(timer.get())) {
        if (!entry->modes.contains(mode))
            entry->modes.append(mode);
    } else {
        d->timers.push_back({timer, {mode}, d->nextSequence++});
    }
    reschedule();
}

void RunLoop::removeTimer(Timer* timer)
{
    auto taken = takeMatching(d->timers, [&](const Private::TimerEntry& e) { return e.timer.get() == timer; });
    reschedule();
}

void RunLoop::reschedule()
{
    const QString mode = currentMode();
    std::optional<Timer::Clock::time_point> earliest;
    for (const auto& entry : d->timers) {
        if (runsIn(entry.modes, mode) && (!earliest || entry.timer->m_fireDate < *earliest))
            earliest = entry.timer->m_fireDate;
    }
    if (!earliest) {
        d->engine.stop();
        return;
    }
    d->engine.start(millisecondsUntil(*earliest));
}

void RunLoop::fireDueTimers()
{
    leaveWaiting();
    const Timer::Clock::time_point now = Timer::Clock::now();
    std::vector<Private::TimerEntry> due;
    for (const auto& entry : d->timers) {
        if (runsIn(entry.modes, currentMode()) && entry.timer->m_fireDate <= now)
            due.push_back(entry);
    }
    std::sort(due.begin(), due.end(), [](const Private::TimerEntry& a, const Private::TimerEntry& b) {
        if (a.timer->m_fireDate != b.timer->m_fireDate)
            return a.timer->m_fireDate < b.timer->m_fireDate;
        return a.sequence < b.sequence;
    });

    for (const auto& candidate : due) {
        Timer* timer = candidate.timer.get();
        // An earlier callout may have invalidated it, rescheduled it or taken away its mode.
        Private::TimerEntry* entry = d->findTimer(timer);
        if (!entry || !runsIn(entry->modes, currentMode()) || timer->m_fireDate > Timer::Clock::now())
            continue;
        if (timer->m_repeats) {
            timer->advance(Timer::Clock::now());
        } else {
            timer->m_runLoop = nullptr;
            removeTimer(timer);
        }
        // A copy, so that what the callback retains lives through the callout even if the
        // callout invalidates the timer.
        Timer::Callback callback = timer->m_callback;
        if (callback)
            runGuarded([&] { callback(*timer); }, "run loop dispatch");
        if (!timer->m_repeats)
            timer->invalidate();
    }
    reschedule();
}

void RunLoop::performAfterDelay(Object* target, Selector selector, Object* argument, double delay, const QStringList& modes)
{
    Ref<Object> heldTarget = Ref<Object>::retain(target);
    Ref<Object> heldArgument = Ref<Object>::retain(argument);
    Ref<Timer> timer = Timer::create(delay, false, [heldTarget, selector, heldArgument](Timer&) {
        performWithArgument(heldTarget.get(), selector, heldArgument.get());
    });
    timer->m_performTarget = heldTarget;
    timer->m_performSelector = selector;
    timer->m_performArgument = heldArgument;
    for (const QString& mode : modes)
        addTimer(timer, mode);
}

Ref<Timer> RunLoop::performAfterDelay(std::function<void()> callback, double delay, const QStringList& modes)
{
    Ref<Timer> timer = Timer::create(delay, false, [callback = std::move(callback)](Timer&) { callback(); });
    for (const QString& mode : modes)
        addTimer(timer, mode);
    return timer;
}

void RunLoop::cancelPreviousPerformRequests(Object* target)
{
    if (!target)
        return;
    std::vector<Ref<Timer>> matches;
    for (const auto& entry : d->timers) {
        if (entry.timer->m_performTarget.get() == target)
            matches.push_back(entry.timer);
    }
    for (const auto& timer : matches)
        timer->invalidate();
}

void RunLoop::cancelPreviousPerformRequests(Object* target, Selector selector, Object* argument)
{
    if (!target)
        return;
    std::vector<Ref<Timer>> matches;
    for (const auto& entry : d->timers) {
        const Timer& timer = *entry.timer;
        if (timer.m_performTarget.get() == target && timer.m_performSelector == selector
            && objectsEqual(timer.m_performArgument.get(), argument))
            matches.push_back(entry.timer);
    }
    for (const auto& timer : matches)
        timer->invalidate();
}

// ---------------------------------------------------------------------------------------------
// Ordered performs, observers and the end of a pass

void RunLoop::performSelector(Selector selector, Object* target, Object* argument, unsigned order, const QStringList& modes)
{
    d->ordered.push_back({selector, Ref<Object>::retain(target), Ref<Object>::retain(argument), order, modes,
        d->nextSequence++});
    // Asked for while a pass is ending: it belongs to the next pass, which must not wait for an
    // unrelated event to come.
    if (d->passDepth > 0) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
    }
}

void RunLoop::cancelPerformSelector(Selector selector, Object* target, Object* argument)
{
    auto taken = takeMatching(d->ordered, [&](const Private::OrderedPerform& p) {
        return p.selector == selector && p.target.get() == target && objectsEqual(p.argument.get(), argument);
    });
}

void RunLoop::cancelPerformSelectorsWithTarget(Object* target)
{
    auto taken = takeMatching(d->ordered, [&](const Private::OrderedPerform& p) { return p.target.get() == target; });
}

void RunLoop::addObserver(const Ref<RunLoopObserver>& observer, const QString& mode)
{
    if (!observer || !observer->isValid() || (observer->m_runLoop && observer->m_runLoop != this))
        return;
    observer->m_runLoop = this;
    auto it = std::find_if(d->observers.begin(), d->observers.end(),
        [&](const Private::ObserverEntry& e) { return e.observer == observer; });
    if (it == d->observers.end())
        d->observers.push_back({observer, {mode}, d->nextSequence++});
    else if (!it->modes.contains(mode))
        it->modes.append(mode);
}

void RunLoop::removeObserver(RunLoopObserver* observer, const QString& mode)
{
    auto it = std::find_if(d->observers.begin(), d->observers.end(),
        [&](const Private::ObserverEntry& e) { return e.observer.get() == observer; });
    if (it == d->observers.end())
        return;
    it->modes.removeAll(mode);
    if (it->modes.isEmpty()) {
        observer->m_runLoop = nullptr;
        removeObserverEverywhere(observer);
    }
}

void RunLoop::removeObserverEverywhere(RunLoopObserver* observer)
{
    auto taken = takeMatching(d->observers, [&](const Private::ObserverEntry& e) { return e.observer.get() == observer; });
}

bool RunLoop::containsObserver(const RunLoopObserver* observer, const QString& mode) const
{
    const Private::ObserverEntry* entry = d->findObserver(observer);
    return entry && runsIn(entry->modes, mode);
}

std::vector<Ref<RunLoopObserver>> RunLoop::observersOf(unsigned activity) const
{
    std::vector<const Private::ObserverEntry*> entries;
    for (const auto& entry : d->observers) {
        if ((entry.observer->m_activities & activity) && runsIn(entry.modes, currentMode()))
            entries.push_back(&entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
        return a->observer->m_order < b->observer->m_order;
    });
    std::vector<Ref<RunLoopObserver>> result;
    for (const auto* entry : entries)
        result.push_back(entry->observer);
    return result;
}

void RunLoop::callObserver(RunLoopObserver& observer, RunLoopObserver::Activity activity)
{
    // It may have been removed by an earlier callout of the same activity.
    if (!observer.isValid() || !containsObserver(&observer, currentMode()))
        return;
    RunLoopObserver::Callback callback = observer.m_callback;
    if (callback)
        runGuarded([&] { callback(observer, activity); }, "run loop dispatch");
    if (!observer.m_repeats)
        observer.invalidate();
}

void RunLoop::passEnded()
{
    ++d->passDepth;
    const quint64 passStart = d->nextSequence;

    if (d->isMain && QThread::currentThread()->loopLevel() <= 1) {
        const auto hooks = endOfEventHooks().hooks;
        for (const auto& [id, hook] : hooks) {
            const auto& live = endOfEventHooks().hooks;
            if (std::any_of(live.begin(), live.end(), [id = id](const auto& h) { return h.first == id; }))
                runGuarded(hook, "run loop dispatch");
        }
    }

    // Observers and ordered performs take turns by order; at equal order the observer goes first.
    const std::vector<Ref<RunLoopObserver>> observers = observersOf(RunLoopObserver::BeforeWaiting);
    std::size_t nextObserver = 0;
    for (;;) {
        auto best = d->ordered.end();
        for (auto it = d->ordered.begin(); it != d->ordered.end(); ++it) {
            if (it->sequence < passStart && runsIn(it->modes, currentMode()) && (best == d->ordered.end() || it->order < best->order))
                best = it;
        }
        const bool observerFirst = nextObserver < observers.size()
            && (best == d->ordered.end() || qint64(observers[nextObserver]->m_order) <= qint64(best->order));
        if (observerFirst) {
            callObserver(*observers[nextObserver++], RunLoopObserver::BeforeWaiting);
            continue;
        }
        if (best == d->ordered.end())
            break;
        Private::OrderedPerform perform = std::move(*best);
        d->ordered.erase(best);
        runGuarded([&] { performWithArgument(perform.target.get(), perform.selector, perform.argument.get()); }, "run loop dispatch");
    }

    d->waiting = true;
    --d->passDepth;
}

void RunLoop::leaveWaiting()
{
    if (!d->waiting)
        return;
    d->waiting = false;
    for (const auto& observer : observersOf(RunLoopObserver::AfterWaiting))
        callObserver(*observer, RunLoopObserver::AfterWaiting);
}

int RunLoop::addEndOfEventHook(EndOfEventHook hook)
{
    EndOfEventHooks& hooks = endOfEventHooks();
    hooks.hooks.emplace_back(hooks.nextId, std::move(hook));
    return hooks.nextId++;
}

void RunLoop::removeEndOfEventHook(int id)
{
    auto taken = takeMatching(endOfEventHooks().hooks, [id](const auto& h) { return h.first == id; });
}

// ---------------------------------------------------------------------------------------------
// Work sent from other threads

void RunLoop::drainSentWork()
{
    leaveWaiting();
    d->thread.runSentWork([this] { return d->commonModes.contains(currentMode()); });
}

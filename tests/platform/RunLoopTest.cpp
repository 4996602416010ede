#include "RunLoop.h"

#include "Exception.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

/// A value that compares by its text, so that cancelling by an equal argument can be shown.
class Tag : public Object {
    TV_OBJECT(Tag)
public:
    explicit Tag(QString text) : text(std::move(text)) {}
    bool isEqual(const Object* other) const override
    {
        auto* tag = objectCast<const Tag>(other);
        return tag && tag->text == text;
    }
    const QString text;
protected:
    ~Tag() override = default;
};
TV_DEFINE_CLASS(Tag, Object)

/// Writes the tag of each "record:" it receives to a shared log.
class Recorder : public Object {
    TV_OBJECT(Recorder)
public:
    explicit Recorder(QStringList* log) : log(log) {}
    QStringList* log;
protected:
    ~Recorder() override = default;
};
TV_DEFINE_CLASS(Recorder, Object)

const Selector kRecord("record:");

Ref<Tag> tag(const char* text)
{
    return makeRef<Tag>(QString::fromUtf8(text));
}

class RunLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const_cast<Class&>(Recorder::staticClass()).addMethod(kRecord, [](Object& self, const Arguments& arguments) {
            auto* argument = objectCast<Tag>(arguments.at(0).get());
            static_cast<Recorder&>(self).log->append(argument ? argument->text : QStringLiteral("nil"));
            return Ref<Object>();
        });
    }

    RunLoop& loop = RunLoop::current();
    QStringList log;
    Ref<Recorder> a = makeRef<Recorder>(&log);
    Ref<Recorder> b = makeRef<Recorder>(&log);

    /// Runs the default mode until a callout calls stop(), with a bound in case it never does.
    void runUntilStopped() { loop.runUntilDate(QDeadlineTimer(5000)); }
    std::function<void()> note(const char* text)
    {
        return [this, text] { log.append(QString::fromUtf8(text)); };
    }
};

} // namespace

TEST_F(RunLoopTest, ItemsWaitUntilOneOfTheirModesRuns)
{
    const QString named = QStringLiteral("TestNamedMode");
    Ref<Timer> timer = Timer::schedule(0, false, [this](Timer&) { log.append(QStringLiteral("default timer")); });
    loop.performAfterDelay(note("common"), 0, {RunLoopMode::Common});
    loop.performAfterDelay(note("named"), 0, {named});
    loop.performAfterDelay(a.get(), kRecord, tag("modal").get(), 0, {RunLoopMode::ModalPanel});

    loop.runMode(RunLoopMode::ModalPanel, QDeadlineTimer(20));
    EXPECT_EQ(log, (QStringList{"common", "modal"}));
    EXPECT_TRUE(timer->isValid());

    loop.runMode(named, QDeadlineTimer(20));
    EXPECT_EQ(log, (QStringList{"common", "modal", "named"}));

    loop.runUntilDate(QDeadlineTimer(20));
    EXPECT_EQ(log, (QStringList{"common", "modal", "named", "default timer"}));
    EXPECT_FALSE(timer->isValid()) << "a one-shot timer is invalidated once it fired";
    EXPECT_EQ(timer->refCount(), 1) << "the run loop let the fired timer go";
    EXPECT_EQ(a->refCount(), 1) << "the delayed perform released its target after running";

    EXPECT_THROW(loop.runMode(RunLoopMode::Common, QDeadlineTimer(0)), Exception);
}

TEST_F(RunLoopTest, AnyQtLoopOfTheThreadRunsTheDefaultMode)
{
    loop.performSelector(kRecord, a.get(), tag("ordered").get(), 0, {RunLoopMode::Default});
    loop.performAfterDelay(a.get(), kRecord, tag("delayed").get(), 0);
    QEventLoop plain;
    QTimer::singleShot(20, &plain, &QEventLoop::quit);
    plain.exec();
    log.sort();
    EXPECT_EQ(log, (QStringList{"delayed", "ordered"}));
}

TEST_F(RunLoopTest, RepeatingTimerFiresUntilInvalidated)
{
    int fired = 0;
    Ref<Timer> timer = Timer::schedule(0.002, true, [&](Timer& self) {
        if (++fired < 3)
            return;
        self.invalidate();
        loop.performAfterDelay([this] { loop.stop(); }, 0.01);
    });
    runUntilStopped();
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(timer->refCount(), 1);
}

TEST_F(RunLoopTest, TimerWithTargetPerformsWithItselfAndReleasesTargetOnInvalidate)
{
    Selector tick("tick:");
    Object* received = nullptr;
    const_cast<Class&>(Recorder::staticClass()).addMethod(tick, [&](Object&, const Arguments& arguments) {
        received = arguments.at(0).get();
        return Ref<Object>();
    });
    Ref<Timer> timer = Timer::schedule(0.001, a.get(), tick, b.get(), true);
    EXPECT_EQ(a->refCount(), 2);
    loop.runUntilDate(QDeadlineTimer(20));
    EXPECT_EQ(received, timer.get());
    EXPECT_EQ(timer->userInfo(), b.get());
    timer->invalidate();
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);
}

TEST_F(RunLoopTest, DelayedPerformsCancelByTargetOrBySelectorAndEqualArgument)
{
    loop.performAfterDelay(a.get(), kRecord, tag("one").get(), 0);
    loop.performAfterDelay(a.get(), kRecord, tag("two").get(), 0);
    loop.performAfterDelay(b.get(), kRecord, tag("three").get(), 0);
    loop.performAfterDelay(b.get(), kRecord, tag("four").get(), 0);
    const int heldByTwo = a->refCount();
    EXPECT_GT(heldByTwo, 1) << "pending performs retain their target";

    loop.cancelPreviousPerformRequests(a.get(), kRecord, tag("one").get()); // equal, not the same object
    loop.cancelPreviousPerformRequests(b.get());
    EXPECT_EQ(a->refCount(), 1 + (heldByTwo - 1) / 2);
    EXPECT_EQ(b->refCount(), 1) << "cancelling released the target";

    loop.runUntilDate(QDeadlineTimer(20));
    EXPECT_EQ(log, (QStringList{"two"}));
    EXPECT_EQ(a->refCount(), 1);
}

TEST_F(RunLoopTest, OrderedPerformsRunAtEndOfPassByOrderAndCancel)
{
    Ref<Recorder> c = makeRef<Recorder>(&log);
    const QStringList defaultMode{RunLoopMode::Default};
    loop.performSelector(kRecord, a.get(), tag("late").get(), 300, defaultMode);
    loop.performSelector(kRecord, b.get(), tag("cancelled by target").get(), 100, defaultMode);
    loop.performSelector(kRecord, c.get(), tag("mid 1").get(), 200, defaultMode);
    loop.performSelector(kRecord, c.get(), tag("mid 2").get(), 200, defaultMode);
    loop.performSelector(kRecord, c.get(), tag("early").get(), 50, {RunLoopMode::Common});
    loop.performSelector(kRecord, a.get(), tag("cancelled by argument").get(), 250, defaultMode);
    loop.performSelector(kRecord, a.get(), tag("modal only").get(), 10, {RunLoopMode::ModalPanel});

    loop.cancelPerformSelector(kRecord, a.get(), tag("cancelled by argument").get());
    loop.cancelPerformSelectorsWithTarget(b.get());
    EXPECT_EQ(b->refCount(), 1) << "cancelling released the target";
    EXPECT_TRUE(log.isEmpty()) << "nothing runs before the loop ends a pass";

    loop.runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(log, (QStringList{"early", "mid 1", "mid 2", "late"}));

    loop.runMode(RunLoopMode::ModalPanel, QDeadlineTimer(0));
    EXPECT_EQ(log.last(), QStringLiteral("modal only"));
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(c->refCount(), 1);
}

TEST_F(RunLoopTest, PerformAskedForDuringPassRunsInNextPassWithoutOtherEvents)
{
    loop.performAfterDelay(
        [this] {
            loop.performSelector(kRecord, a.get(), tag("first").get(), 0, {RunLoopMode::Default});
        },
        0);
    Ref<RunLoopObserver> chain = RunLoopObserver::create(RunLoopObserver::BeforeWaiting, true, 1000,
        [this](RunLoopObserver& self, RunLoopObserver::Activity) {
            if (log == QStringList{"first"}) {
                loop.performSelector(kRecord, a.get(), tag("second").get(), 0, {RunLoopMode::Default});
            } else if (log.size() == 2) {
                self.invalidate();
                loop.stop();
            }
        });
    loop.addObserver(chain, RunLoopMode::Default);
    runUntilStopped();
    EXPECT_EQ(log, (QStringList{"first", "second"}));
}

TEST_F(RunLoopTest, RunsNestInOtherModesAndItemsOfTheOuterModeWait)
{
    loop.performAfterDelay(
        [this] {
            log.append(QStringLiteral("outer:") + loop.currentMode());
            loop.performAfterDelay(note("default item"), 0);
            loop.performAfterDelay([this] { log.append(QStringLiteral("inner:") + loop.currentMode()); }, 0.002,
                {RunLoopMode::ModalPanel});
            loop.runMode(RunLoopMode::ModalPanel, QDeadlineTimer(20));
            log.append(QStringLiteral("back:") + loop.currentMode());
            loop.performAfterDelay([this] { loop.stop(); }, 0.005);
        },
        0);
    runUntilStopped();
    EXPECT_EQ(log, (QStringList{"outer:kCFRunLoopDefaultMode", "inner:NSModalPanelRunLoopMode",
                       "back:kCFRunLoopDefaultMode", "default item"}));
}

TEST_F(RunLoopTest, StopEndsOnlyTheInnermostRun)
{
    loop.performAfterDelay(
        [this] {
            loop.performAfterDelay([this] { loop.stop(); }, 0);
            loop.runUntilDate(QDeadlineTimer(5000));
            log.append(QStringLiteral("inner ended"));
            loop.performAfterDelay(note("outer still ran"), 0);
            loop.performAfterDelay([this] { loop.stop(); }, 0);
        },
        0);
    runUntilStopped();
    EXPECT_EQ(log, (QStringList{"inner ended", "outer still ran"}));
}

TEST_F(RunLoopTest, EndOfEventHookRunsOncePerTopLevelPassAndNeverInNestedRuns)
{
    const int hook = RunLoop::addEndOfEventHook(note("hook"));
    Ref<RunLoopObserver> observer = RunLoopObserver::create(RunLoopObserver::BeforeWaiting, true, 0,
        [this](RunLoopObserver&, RunLoopObserver::Activity) {
            log.append(QStringLiteral("pass at level %1").arg(QThread::currentThread()->loopLevel()));
        });
    loop.addObserver(observer, RunLoopMode::Common);
    // The stop is asked for only once the nested run is over, so it comes in a top-level pass of
    // its own however late the loop gets round to the first event.
    loop.performAfterDelay(
        [this] {
            loop.performAfterDelay(note("nested event"), 0.002, {RunLoopMode::ModalPanel});
            loop.runMode(RunLoopMode::ModalPanel, QDeadlineTimer(20));
            loop.performAfterDelay([this] { loop.stop(); }, 0);
        },
        0);
    runUntilStopped();
    observer->invalidate();
    RunLoop::removeEndOfEventHook(hook);

    ASSERT_TRUE(log.contains(QStringLiteral("pass at level 2"))) << log.join(QStringLiteral(" | ")).toStdString();
    int hooks = 0;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i] == QStringLiteral("hook")) {
            ++hooks;
            ASSERT_LT(i + 1, log.size());
            EXPECT_EQ(log[i + 1], QStringLiteral("pass at level 1")) << "the hook ran, then its pass ended";
        }
        if (log[i] == QStringLiteral("pass at level 1")) {
            EXPECT_TRUE(i > 0 && log[i - 1] == QStringLiteral("hook")) << "a top-level pass without its hook at " << i;
        }
        if (log[i] == QStringLiteral("pass at level 2")) {
            EXPECT_NE(log[i - 1], QStringLiteral("hook")) << "the hook ran in a nested run at " << i;
        }
    }
    EXPECT_GE(hooks, 2);

    log.clear();
    loop.runUntilDate(QDeadlineTimer(0));
    EXPECT_FALSE(log.contains(QStringLiteral("hook"))) << "a removed hook stays silent";
}

TEST_F(RunLoopTest, ObserversTakeTurnsWithOrderedPerformsAndWakeOncePerWait)
{
    const auto recorder = [this](const char* name) {
        return [this, name](RunLoopObserver&, RunLoopObserver::Activity activity) {
            log.append(QString::fromUtf8(name) + (activity == RunLoopObserver::BeforeWaiting ? "-before" : "-after"));
        };
    };
    loop.runUntilDate(QDeadlineTimer(0)); // ends whatever wait an earlier plain Qt loop left open
    Ref<RunLoopObserver> both = RunLoopObserver::create(
        RunLoopObserver::BeforeWaiting | RunLoopObserver::AfterWaiting, true, 0, recorder("o0"));
    Ref<RunLoopObserver> late = RunLoopObserver::create(RunLoopObserver::BeforeWaiting, true, 10, recorder("o10"));
    Ref<RunLoopObserver> once = RunLoopObserver::create(RunLoopObserver::BeforeWaiting, false, 20, recorder("once"));
    EXPECT_EQ(both->activities(), 96u);
    loop.addObserver(both, RunLoopMode::Default);
    loop.addObserver(late, RunLoopMode::Common);
    loop.addObserver(once, RunLoopMode::Default);
    loop.performSelector(kRecord, a.get(), tag("p5").get(), 5, {RunLoopMode::Default});

    EXPECT_TRUE(loop.containsObserver(late.get(), RunLoopMode::ModalPanel));
    EXPECT_FALSE(loop.containsObserver(both.get(), RunLoopMode::ModalPanel));

    loop.runUntilDate(QDeadlineTimer(0));
    loop.runUntilDate(QDeadlineTimer(0));
    ASSERT_GE(log.size(), 5);
    EXPECT_EQ(log.mid(0, 5), (QStringList{"o0-before", "p5", "o10-before", "once-before", "o0-after"}));
    EXPECT_FALSE(once->isValid()) << "an observer that does not repeat is spent after one call";
    EXPECT_EQ(log.count(QStringLiteral("once-before")), 1);
    // Each wait has exactly one wake.
    for (qsizetype i = 0, open = 0; i < log.size(); ++i) {
        if (log[i] == QStringLiteral("o0-before")) {
            EXPECT_EQ(open++, 0);
        }
        if (log[i] == QStringLiteral("o0-after")) {
            EXPECT_EQ(open--, 1);
        }
    }

    log.clear();
    loop.runMode(RunLoopMode::ModalPanel, QDeadlineTimer(0));
    EXPECT_TRUE(log.contains(QStringLiteral("o10-before")));
    EXPECT_FALSE(log.contains(QStringLiteral("o0-before"))) << "a default-mode observer is quiet in the modal mode";

    loop.removeObserver(both.get(), RunLoopMode::Default);
    late->invalidate();
    EXPECT_FALSE(loop.containsObserver(both.get(), RunLoopMode::Default));
    EXPECT_FALSE(loop.containsObserver(late.get(), RunLoopMode::Default));
    log.clear();
    loop.runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(log.filter(QStringLiteral("o")), QStringList{});
    EXPECT_EQ(both->refCount(), 1);
}

TEST_F(RunLoopTest, ExceptionInCalloutIsLoggedAndLoopGoesOn)
{
    ::testing::internal::CaptureStderr();
    loop.performAfterDelay([] { raiseException(ExceptionName::Generic, QStringLiteral("boom in a perform")); }, 0);
    loop.performSelector(Selector("noSuchMethod:"), a.get(), nullptr, 0, {RunLoopMode::Default});
    loop.performAfterDelay(note("after"), 0);
    int ticks = 0;
    Ref<Timer> timer = Timer::schedule(0.001, true, [&](Timer& self) {
        if (++ticks == 2) {
            self.invalidate();
            loop.stop();
        }
        throw std::runtime_error("timer failed");
    });
    runUntilStopped();
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(log, QStringList{"after"});
    EXPECT_EQ(ticks, 2) << "a timer whose callout throws keeps firing";
    EXPECT_NE(errors.find("NSGenericException: boom in a perform"), std::string::npos) << errors;
    EXPECT_NE(errors.find("unrecognized selector"), std::string::npos) << errors;
    EXPECT_NE(errors.find("timer failed"), std::string::npos) << errors;
}

TEST_F(RunLoopTest, TimersOfAnEndlessIntervalWaitForADistantDateAndHoldUpNoOthers)
{
    using namespace std::chrono;
    const double intervals[] = {9.2e9, 9.3e9, 1e12, 1e300, HUGE_VAL, std::nan("")};
    for (const bool repeats : {false, true}) {
        for (const double interval : intervals) {
            SCOPED_TRACE(testing::Message() << interval << (repeats ? " repeating" : " once"));
            bool distantFired = false;
            bool nearFired = false;
            Ref<Timer> distant = Timer::schedule(interval, repeats, [&](Timer&) { distantFired = true; });
            Ref<Timer> near = Timer::schedule(0, false, [&](Timer&) { nearFired = true; });
            // Fifty years on at the least, and never wrapped round into the past.
            EXPECT_GT(distant->fireDate(), Timer::Clock::now() + hours(24 * 365 * 50));
            loop.runUntilDate(QDeadlineTimer(20));
            EXPECT_TRUE(nearFired);
            EXPECT_FALSE(distantFired);
            EXPECT_TRUE(distant->isValid());
            distant->invalidate();
        }
    }
}

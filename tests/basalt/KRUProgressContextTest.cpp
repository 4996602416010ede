#include "KRUProgressContext.h"

#include "KRULog.h"

#include "Dictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "String.h"
#include "TestSupport.h"
#include "Thread.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace {

/// Records the percentages and messages it is sent as "progress:", and the thread it heard them on.
class ProgressWatcher : public Object {
    TV_OBJECT(ProgressWatcher)
public:
    static Ref<ProgressWatcher> make() { return Ref<ProgressWatcher>::adopt(new ProgressWatcher); }
    static Selector progressSelector() { return Selector("progress:"); }

    void progress(Notification& notification)
    {
        senders.push_back(notification.sender());
        threads.push_back(std::this_thread::get_id());
        Dictionary* info = notification.userInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->count(), 1u);
        if (const Ref<Number> percentage = info->numberForKey(KRUProgressPercentage)) {
            EXPECT_EQ(percentage->type(), Number::Type::Float);
            percentages.push_back(percentage->doubleValue());
        }
        if (const QString message = info->stringForKey(KRUProgressMessage); !message.isNull())
            messages.append(message);
    }

    std::vector<double> percentages;
    QStringList messages;
    std::vector<Object*> senders;
    std::vector<std::thread::id> threads;
protected:
    ~ProgressWatcher() override = default;
};

const Class& ProgressWatcher::staticClass()
{
    static const Class* record = [] {
        auto* cls = new Class("ProgressWatcher", &Object::staticClass());
        cls->addMethod(progressSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            if (auto* notification = objectCast<Notification>(arguments.empty() ? nullptr : arguments[0].get()))
                static_cast<ProgressWatcher&>(self).progress(*notification);
            return nullptr;
        });
        return cls;
    }();
    return *record;
}

const Class& ProgressWatcher::objectClass() const
{
    return staticClass();
}

/// A clock that moves only when told, so that the throttle is tested by its rules, not by timing.
class FixedClock {
public:
    FixedClock()
    {
        KRUProgressContext::setClockForTesting([this] { return seconds; });
    }
    ~FixedClock() { KRUProgressContext::setClockForTesting(nullptr); }
    double seconds = 0.0;
};

/// A context for the calling thread, observed by a watcher, for one test.
class KRUProgressContextObservedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRUProgressContext::createContextForCurrentThread();
        KRUProgressContext::addProgressObserver(watcher.get(), ProgressWatcher::progressSelector());
    }
    void TearDown() override
    {
        KRUProgressContext::removeProgressObserver(watcher.get());
        KRUProgressContext::removeContextForCurrentThread();
    }

    FixedClock clock;
    Ref<ProgressWatcher> watcher = ProgressWatcher::make();
};

using Percentages = std::vector<double>;

} // namespace

TEST(KRUProgressContextTest, ThreadWithoutContextDoesNothingButPostMessages)
{
    ASSERT_FALSE(KRUProgressContext::contextExistsForCurrentThread());
    const Ref<ProgressWatcher> watcher = ProgressWatcher::make();
    const int observers = NotificationCenter::defaultCenter().observerCount();
    KRUProgressContext::addProgressObserver(watcher.get(), ProgressWatcher::progressSelector());
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), observers) << "nothing to observe";

    int posts = 0;
    Object* sender = watcher.get();
    QString message;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(KRUProgressNotification, nullptr,
        [&](Notification& notification) {
            ++posts;
            sender = notification.sender();
            message = notification.userInfo()->stringForKey(KRUProgressMessage);
        });
    KRUProgressContext::createStageWithSteps(10);
    KRUProgressContext::createStageWithSteps(10, 5);
    KRUProgressContext::nextSubStageWillTakeThisManyOfMySteps(3);
    KRUProgressContext::advanceProgress(4);
    KRUProgressContext::setProgress(7);
    KRUProgressContext::endStage();
    EXPECT_EQ(KRUProgressContext::currentPosition(), 0.0);
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(watcher->percentages.empty());

    KRUProgressContext::setMessage(QStringLiteral("Copying"));
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(sender, nullptr);
    EXPECT_EQ(message, QStringLiteral("Copying"));
    EXPECT_TRUE(watcher->messages.isEmpty()) << "the watcher was never registered without a context";
}

TEST_F(KRUProgressContextObservedTest, WeightedStageCarriesItsStepsIntoTheRoot)
{
    KRUProgressContext::createStageWithSteps(10, 50);
    for (int step = 0; step < 5; ++step)
        KRUProgressContext::advanceProgress(1);
    EXPECT_EQ(watcher->percentages, (Percentages{5, 10, 15, 20, 25})) << "each step adds 5 points, so each is posted";
    EXPECT_EQ(KRUProgressContext::currentPosition(), 5.0);
    KRUProgressContext::endStage();
    EXPECT_EQ(watcher->percentages.back(), 50.0) << "ending brings the whole worth of the stage";
    EXPECT_EQ(KRUProgressContext::currentPosition(), 50.0) << "the root is current again";
    ASSERT_EQ(watcher->senders.size(), 6u);
    EXPECT_NE(watcher->senders.front(), nullptr);
}

TEST_F(KRUProgressContextObservedTest, NestedStagesScaleThroughEveryLevel)
{
    // The root gives 80 steps to a stage of 4 steps; its second step goes to a stage of 10 steps.
    KRUProgressContext::nextSubStageWillTakeThisManyOfMySteps(80);
    KRUProgressContext::createStageWithSteps(4);
    KRUProgressContext::advanceProgress(1); // root 20
    KRUProgressContext::createStageWithSteps(10);
    KRUProgressContext::advanceProgress(5); // half of one outer step: root 30
    KRUProgressContext::endStage();         // root 40
    KRUProgressContext::endStage();         // root 80
    EXPECT_EQ(watcher->percentages, (Percentages{20, 30, 40, 80}));

    KRUProgressContext::createStageWithSteps(1);
    KRUProgressContext::endStage();
    EXPECT_EQ(KRUProgressContext::currentPosition(), 81.0) << "the next stage takes one step again";
    EXPECT_EQ(watcher->percentages.size(), 4u) << "one point more within the same tenth of a second waits";
}

TEST_F(KRUProgressContextObservedTest, NextSubStageSizeAppliesOnce)
{
    KRUProgressContext::nextSubStageWillTakeThisManyOfMySteps(20);
    KRUProgressContext::createStageWithSteps(2);
    KRUProgressContext::endStage();
    KRUProgressContext::createStageWithSteps(2, 30);
    KRUProgressContext::endStage();
    EXPECT_EQ(watcher->percentages, (Percentages{20, 50}));
    KRUProgressContext::createStageWithSteps(2);
    KRUProgressContext::endStage();
    EXPECT_EQ(KRUProgressContext::currentPosition(), 51.0)
        << "the size set aside goes to the next plain stage only; an explicit size neither reads nor resets it";
}

TEST_F(KRUProgressContextObservedTest, NegativeAndZeroStepCounts)
{
    KRUProgressContext::createStageWithSteps(-3, 10);
    KRUProgressContext::advanceProgress(1);
    EXPECT_EQ(watcher->percentages, Percentages{10}) << "a negative count makes a one-step stage";
    KRUProgressContext::endStage();

    testsupport::AssertionsAsInProgram inProgram;
    KRUProgressContext::createStageWithSteps(0, 10);
    KRUProgressContext::setProgress(1);
    KRUProgressContext::advanceProgress(3);
    EXPECT_EQ(KRUProgressContext::currentPosition(), 0.0) << "every position is clamped to the total of 0";
    KRUProgressContext::endStage();
    EXPECT_EQ(watcher->percentages, Percentages{10}) << "a zero-step stage never moves its parent";
}

TEST_F(KRUProgressContextObservedTest, ClampsBeyondTheEndAndAppliesGoingBack)
{
    struct WarningsAndProgressDebugOn {
        WarningsAndProgressDebugOn()
        {
            KRUResetLogLevelCache();
            UserDefaults::standard().setObject(Number::fromInt(10), KRULOG_LEVEL);
            UserDefaults::standard().setObject(Number::fromBool(true), QStringLiteral("ProgressDebug"));
        }
        ~WarningsAndProgressDebugOn()
        {
            UserDefaults::standard().removeObjectForKey(KRULOG_LEVEL);
            UserDefaults::standard().removeObjectForKey(QStringLiteral("ProgressDebug"));
            KRUResetLogLevelCache();
        }
    };
    testsupport::CapturedLog log;
    std::optional<WarningsAndProgressDebugOn> logging(std::in_place);
    KRUProgressContext::createStageWithSteps(10, 100);
    KRUProgressContext::setProgress(12);
    EXPECT_EQ(KRUProgressContext::currentPosition(), 10.0);
    const QStringList pastEnd = log.messages();
    KRUProgressContext::setProgress(4);
    EXPECT_EQ(KRUProgressContext::currentPosition(), 4.0) << "progress may go back";
    const QStringList all = log.messages();
    logging.reset();

    auto count = [](const QStringList& lines, const QString& text) {
        return int(std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); }));
    };
    EXPECT_EQ(count(pastEnd, QStringLiteral("src/basalt/KRUProgressStage.cpp:")), 2);
    EXPECT_EQ(count(pastEnd, QStringLiteral("): Progress 12 advanced past end of stage 10.")), 2);
    EXPECT_EQ(count(all, QStringLiteral("): Progress 4 should always go forwards (last 10, difference -6).")), 2);
    EXPECT_EQ(watcher->percentages, Percentages{100}) << "going back is no jump of 5 points: it waits";
}

TEST_F(KRUProgressContextObservedTest, ThrottleByTimeAndBySize)
{
    KRUProgressContext::setProgress(1);
    KRUProgressContext::setProgress(1);
    KRUProgressContext::setProgress(2);
    KRUProgressContext::setProgress(3);
    KRUProgressContext::setProgress(4);
    EXPECT_EQ(watcher->percentages, Percentages{1}) << "the same position reports nothing; small steps wait";
    KRUProgressContext::setProgress(6);
    EXPECT_EQ(watcher->percentages, (Percentages{1, 6})) << "5 points above the last report";
    clock.seconds += 0.05;
    KRUProgressContext::setProgress(8);
    EXPECT_EQ(watcher->percentages, (Percentages{1, 6}));
    clock.seconds += 0.06;
    KRUProgressContext::setProgress(9);
    EXPECT_EQ(watcher->percentages, (Percentages{1, 6, 9}));
    KRUProgressContext::setProgress(100);
    EXPECT_EQ(watcher->percentages, (Percentages{1, 6, 9, 100})) << "the end is always reported";
}

TEST_F(KRUProgressContextObservedTest, EndingTheRootLeavesNoStage)
{
    KRUProgressContext::endStage();
    EXPECT_EQ(watcher->percentages, Percentages{100});
    EXPECT_EQ(KRUProgressContext::currentPosition(), 0.0);
    KRUProgressContext::createStageWithSteps(500);
    KRUProgressContext::setProgress(250);
    EXPECT_EQ(watcher->percentages, (Percentages{100, 250})) << "a stage without parent reports its own position";
    KRUProgressContext::endStage();
}

TEST_F(KRUProgressContextObservedTest, MessagesAreNotThrottled)
{
    KRUProgressContext::setMessage(QStringLiteral("one"));
    KRUProgressContext::setMessage(QStringLiteral("two"));
    EXPECT_EQ(watcher->messages, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(watcher->percentages.empty());
    KRUProgressContext::removeProgressObserver(watcher.get());
    KRUProgressContext::setMessage(QStringLiteral("three"));
    EXPECT_EQ(watcher->messages.size(), 2) << "no longer observed";
}

TEST_F(KRUProgressContextObservedTest, SecondContextIsReportedAndReplacesTheFirst)
{
    KRUProgressContext::setProgress(10);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    KRUProgressContext::createContextForCurrentThread();
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().last().endsWith(QStringLiteral("There should be only one progress context per thread.")));
    EXPECT_EQ(KRUProgressContext::currentPosition(), 0.0) << "a fresh context";
    KRUProgressContext::setProgress(20);
    EXPECT_EQ(watcher->percentages, Percentages{10}) << "the watcher observes the first context only";
    NotificationCenter::defaultCenter().removeObserver(watcher.get()); // registered for the context that went
}

TEST(KRUProgressContextTest, EachThreadReportsToItsOwnObserversOnItself)
{
    FixedClock clock;
    struct Worker {
        Ref<ProgressWatcher> watcher = ProgressWatcher::make();
        std::thread::id id;
    };
    std::vector<Worker> workers(3);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < workers.size(); ++index) {
        threads.emplace_back([&worker = workers[index], index] {
            worker.id = std::this_thread::get_id();
            KRUProgressContext::createContextForCurrentThread();
            KRUProgressContext::addProgressObserver(worker.watcher.get(), ProgressWatcher::progressSelector());
            KRUProgressContext::createStageWithSteps(double(index + 1), 100);
            for (std::size_t step = 0; step <= index; ++step)
                KRUProgressContext::advanceProgress(1);
            KRUProgressContext::endStage();
            KRUProgressContext::removeProgressObserver(worker.watcher.get());
            KRUProgressContext::removeContextForCurrentThread();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(workers[0].watcher->percentages, Percentages{100});
    EXPECT_EQ(workers[1].watcher->percentages, (Percentages{50, 100}));
    EXPECT_EQ(workers[2].watcher->percentages.size(), 3u);
    for (const Worker& worker : workers) {
        for (std::thread::id id : worker.watcher->threads)
            EXPECT_EQ(id, worker.id) << "posted on the thread whose context reported";
    }
    EXPECT_FALSE(KRUProgressContext::contextExistsForCurrentThread());
}

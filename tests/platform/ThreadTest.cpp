#include "Thread.h"

#include "ConditionLock.h"
#include "MutableDictionary.h"
#include "RunLoop.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

/// Tells a condition lock when it dies, and on which thread.
class Sentinel : public Object {
    TV_OBJECT(Sentinel)
public:
    Sentinel(ConditionLock& lock, std::atomic<QThread*>& diedOn) : lock(lock), diedOn(diedOn) {}
    ConditionLock& lock;
    std::atomic<QThread*>& diedOn;

protected:
    ~Sentinel() override
    {
        diedOn = QThread::currentThread();
        lock.lock();
        lock.unlockWithCondition(1);
    }
};
TV_DEFINE_CLASS(Sentinel, Object)

// Milliseconds; only reached when something is broken. Generous, because an instrumented build on
// a busy machine may take seconds to start a thread.
constexpr int kBound = 60000;

} // namespace

TEST(ThreadTest, PerformOnMainThreadFromWorkerWithAndWithoutWait)
{
    std::atomic<int> value{0};
    std::atomic<bool> ranOnMain{false};
    std::atomic<int> seenAfterWait{-1};
    ConditionLock posted(0);
    ConditionLock ended(0);

    Thread::detach([&] {
        EXPECT_FALSE(Thread::isMainThread());
        performOnMainThread([&] { value = 1; }, false);
        posted.lock();
        posted.unlockWithCondition(1);
        performOnMainThread(
            [&] {
                ranOnMain = Thread::isMainThread();
                value = 2;
            },
            true);
        seenAfterWait = value.load();
        performOnMainThread([] { RunLoop::current().stop(); }, false);
        ended.lock();
        ended.unlockWithCondition(1);
    });

    ASSERT_TRUE(posted.lockWhenCondition(1, QDeadlineTimer(kBound)));
    posted.unlock();
    EXPECT_EQ(value, 0) << "work sent without waiting runs only when the main loop runs";
    RunLoop::current().runUntilDate(QDeadlineTimer(kBound));
    // The worker uses this test's variables: it must be done with them before the test returns.
    ASSERT_TRUE(ended.lockWhenCondition(1, QDeadlineTimer(kBound)));
    ended.unlock();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(seenAfterWait, 2) << "the worker went on only after its work had run";
}

TEST(ThreadTest, PerformOnOwnThreadRunsAtOnceOnlyWhenWaiting)
{
    bool ran = false;
    performOnMainThread([&] { ran = true; }, true);
    EXPECT_TRUE(ran);

    ran = false;
    performOnMainThread([&] { ran = true; }, false);
    EXPECT_FALSE(ran);
    RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_TRUE(ran);
}

TEST(ThreadTest, SentWorkWaitsForACommonMode)
{
    bool ran = false;
    performOnMainThread([&] { ran = true; }, false);
    RunLoop::current().runMode(QStringLiteral("TestPrivateMode"), QDeadlineTimer(10));
    EXPECT_FALSE(ran);
    RunLoop::current().runMode(RunLoopMode::EventTracking, QDeadlineTimer(10));
    EXPECT_TRUE(ran);
}

TEST(ThreadTest, DetachedThreadServesWorkInOrderUntilStoppedAndThenDropsIt)
{
    ConditionLock ended(0);
    std::atomic<QThread*> diedOn{nullptr};
    QStringList done; // touched only on the worker until it has ended
    QThread* worker = nullptr;

    Ref<Thread> thread = Thread::detach([&] {
        worker = QThread::currentThread();
        Thread::current()->threadDictionary().setObject(makeRef<Sentinel>(ended, diedOn), QStringLiteral("sentinel"));
        RunLoop::current().run();
        done.append(QStringLiteral("run returned"));
    });
    EXPECT_FALSE(Thread::current()->threadDictionary().objectForKey(QStringLiteral("sentinel")));

    performOnThread(*thread, [&] { done.append(QStringLiteral("first")); }, false);
    performOnThread(*thread, [&] { done.append(QStringLiteral("second")); }, true);
    performOnThread(*thread, [] { RunLoop::current().stop(); }, false);

    ASSERT_TRUE(ended.lockWhenCondition(1, QDeadlineTimer(kBound))) << "the thread's dictionary went when it ended";
    ended.unlock();
    EXPECT_EQ(done, (QStringList{"first", "second", "run returned"}));
    EXPECT_EQ(diedOn.load(), worker) << "what a thread owns dies on that thread";

    bool ran = false;
    performOnThread(*thread, [&] { ran = true; }, true); // returns: an ended thread drops its work
    EXPECT_FALSE(ran);
}

// Work may be sent to a thread the moment it is made, before its body has started: it waits and
// runs once the thread's loop runs. A sender that woke the new thread through an event dispatcher
// that nothing of ours had handed over is reported under ThreadSanitizer.
TEST(ThreadTest, WorkSentAsSoonAsAThreadIsMadeRunsOnceItsLoopRuns)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ConditionLock ended(0);
        int served = 0; // touched on the worker, read once it has said it ended
        Ref<Thread> thread = Thread::detach([&] {
            RunLoop::current().run();
            ended.lock();
            ended.unlockWithCondition(1);
        });
        performOnThread(*thread, [&] { ++served; }, false);
        performOnThread(*thread, [&] { ++served; }, true);
        performOnThread(*thread, [] { RunLoop::current().stop(); }, false);
        ASSERT_TRUE(ended.lockWhenCondition(1, QDeadlineTimer(kBound)));
        ended.unlock();
        EXPECT_EQ(served, 2);
    }
}

TEST(ThreadTest, AnyThreadHasItsOwnThreadAndDictionary)
{
    const QString key = QStringLiteral("ThreadTest key");
    Ref<Thread> main = Thread::current();
    EXPECT_TRUE(Thread::isMainThread());
    EXPECT_EQ(main, Thread::mainThread());
    main->threadDictionary().setObject(Thread::mainThread(), key);

    ConditionLock died(0);
    std::atomic<QThread*> diedOn{nullptr};
    std::atomic<QThread*> worker{nullptr};
    bool sawMainValue = true;
    bool gotMainThread = true;
    std::thread([&] {
        Ref<Thread> self = Thread::current();
        gotMainThread = self == Thread::mainThread() || Thread::isMainThread();
        sawMainValue = bool(self->threadDictionary().objectForKey(key));
        worker = QThread::currentThread();
        self->threadDictionary().setObject(makeRef<Sentinel>(died, diedOn), key);
    }).join();

    EXPECT_FALSE(gotMainThread);
    EXPECT_FALSE(sawMainValue);
    EXPECT_EQ(died.condition(), 1) << "a thread's dictionary goes when the thread ends";
    EXPECT_EQ(diedOn.load(), worker.load());
    main->threadDictionary().removeObjectForKey(key);
}

TEST(ConditionLockTest, HandsOverBetweenThreadsByCondition)
{
    ConditionLock lock(0);
    int shared = 0; // guarded by the lock
    std::thread worker([&] {
        for (int round = 0; round < 3; ++round) {
            lock.lockWhenCondition(1);
            shared += 100;
            lock.unlockWithCondition(2);
        }
    });
    for (int round = 0; round < 3; ++round) {
        lock.lock();
        shared = round;
        lock.unlockWithCondition(1);
        ASSERT_TRUE(lock.lockWhenCondition(2, QDeadlineTimer(kBound)));
        EXPECT_EQ(shared, round + 100);
        lock.unlockWithCondition(0);
    }
    worker.join();

    EXPECT_FALSE(lock.lockWhenCondition(7, QDeadlineTimer(10))) << "no thread sets condition 7";
    EXPECT_FALSE(lock.tryLockWhenCondition(7));
    ASSERT_TRUE(lock.tryLockWhenCondition(0));
    bool triedAgain = true;
    bool waitedInVain = true;
    std::thread([&] {
        triedAgain = lock.tryLock();
        waitedInVain = lock.lock(QDeadlineTimer(10));
    }).join();
    EXPECT_FALSE(triedAgain) << "the lock is held, whatever the condition";
    EXPECT_FALSE(waitedInVain);
    lock.unlockWithCondition(5);
    EXPECT_EQ(lock.condition(), 5);
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
}

// The usual hand-over: a worker signals through a lock that the waiter owns and frees as soon as
// it holds it. Under the sanitizers a wake-up still running on the worker's side is reported.
TEST(ConditionLockTest, TheWaiterMayFreeTheLockAsSoonAsItHoldsIt)
{
    for (int round = 0; round < 200; ++round) {
        auto lock = std::make_unique<ConditionLock>(0);
        ConditionLock* shared = lock.get();
        std::thread worker([shared] {
            shared->lock();
            shared->unlockWithCondition(1);
        });
        ASSERT_TRUE(lock->lockWhenCondition(1, QDeadlineTimer(kBound)));
        lock->unlock();
        lock.reset();
        worker.join();
    }
}

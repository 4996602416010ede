#include "Thread.h"

#include "ExceptionGuard.h"
#include "MutableDictionary.h"
#include "RunLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <deque>
#include <future>
#include <mutex>

TV_DEFINE_CLASS(Thread, Object)

struct Thread::Private {
    struct Work {
        std::function<void()> call;
        std::shared_ptr<std::promise<void>> done; // set once it ran or was dropped; null when nobody waits
    };

    std::mutex mutex;
    std::deque<Work> queue;
    QObject* waker = nullptr; // lives on the thread and is gone once it has ended
    // Whether the thread has an event dispatcher that a sender may wake. Qt makes it on the thread
    // and hands it to other threads through atomics of its own; a sender that woke it before the
    // thread said so here would rely on a hand-over that nothing of ours orders. Until then sent
    // work only waits in the queue, and the thread asks for it itself once it is ready.
    bool dispatcherReady = false;
    std::atomic<bool> finished{false};
    std::unique_ptr<RunLoop> runLoop;
    Ref<MutableDictionary> dictionary = MutableDictionary::make();

    void postDrain()
    {
        QMetaObject::invokeMethod(waker, [] { RunLoop::current().drainSentWork(); }, Qt::QueuedConnection);
    }
};

/// The calling thread's Thread. A thread that was neither the main one nor started by detach()
/// ends its Thread when its thread-local storage goes.
struct CurrentThreadSlot {
    Ref<Thread> thread;
    bool endsWithStorage = false;
    ~CurrentThreadSlot()
    {
        if (thread && endsWithStorage)
            thread->end();
    }
};

namespace {
thread_local CurrentThreadSlot tCurrent;
std::mutex gMainMutex;
Thread* gMain = nullptr;
} // namespace

Thread::Thread(QThread* qthread) : d(std::make_unique<Private>())
{
    d->waker = new QObject;
    if (qthread && qthread != QThread::currentThread())
        d->waker->moveToThread(qthread);
    else if (qthread)
        d->dispatcherReady = QAbstractEventDispatcher::instance() != nullptr;
}

Thread::~Thread()
{
    if (d->waker)
        d->waker->deleteLater();
}

Ref<Thread> Thread::current()
{
    if (tCurrent.thread)
        return tCurrent.thread;
    if (isMainThread()) {
        tCurrent.thread = mainThread();
        return tCurrent.thread;
    }
    tCurrent.thread = Ref<Thread>::adopt(new Thread(QThread::currentThread()));
    tCurrent.endsWithStorage = true;
    return tCurrent.thread;
}

Ref<Thread> Thread::mainThread()
{
    std::lock_guard lock(gMainMutex);
    if (!gMain) {
        QCoreApplication* app = QCoreApplication::instance();
        // Kept for the life of the process: other threads may send to it until the very end.
        gMain = new Thread(app ? app->thread() : nullptr);
        // The application made the main thread's dispatcher before it started any other thread.
        gMain->d->dispatcherReady = app && QAbstractEventDispatcher::instance(app->thread());
    }
    return Ref<Thread>::retain(gMain);
}

bool Thread::isMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

Ref<Thread> Thread::detach(std::function<void()> body)
{
    Ref<Thread> thread = Ref<Thread>::adopt(new Thread(nullptr));
    QThread* qthread = QThread::create([thread, body = std::move(body)] {
        tCurrent.thread = thread;
        thread->dispatcherMade(); // Qt makes a thread's dispatcher before it runs the thread's function
        runGuarded(body, "thread dispatch");
        thread->end();
        tCurrent.thread.reset();
    });
    thread->d->waker->moveToThread(qthread);
    // The QThread object deletes itself once finished, from a thread that keeps running.
    if (QCoreApplication* app = QCoreApplication::instance())
        qthread->moveToThread(app->thread());
    QObject::connect(qthread, &QThread::finished, qthread, &QObject::deleteLater);
    qthread->start();
    return thread;
}

MutableDictionary& Thread::threadDictionary()
{
    return *d->dictionary;
}

bool Thread::isFinished() const
{
    return d->finished.load();
}

RunLoop& Thread::runLoop()
{
    if (!d->runLoop)
        d->runLoop.reset(new RunLoop(*this));
    return *d->runLoop;
}

void Thread::send(std::function<void()> work, bool wait)
{
    if (wait && current().get() == this) {
        runGuarded(work, "thread dispatch");
        return;
    }
    std::shared_ptr<std::promise<void>> done;
    std::future<void> ran;
    if (wait) {
        done = std::make_shared<std::promise<void>>();
        ran = done->get_future();
    }
    {
        std::lock_guard lock(d->mutex);
        if (!d->waker)
            return; // the thread has ended
        d->queue.push_back({std::move(work), done});
        if (d->dispatcherReady)
            d->postDrain();
    }
    if (wait)
        ran.wait();
}

void Thread::runSentWork(const std::function<bool()>& mayRun)
{
    while (mayRun()) {
        Private::Work work;
        {
            std::lock_guard lock(d->mutex);
            if (d->queue.empty())
                return;
            work = std::move(d->queue.front());
            d->queue.pop_front();
        }
        runGuarded(work.call, "thread dispatch");
        if (work.done)
            work.done->set_value();
    }
}

void Thread::wakeForSentWork()
{
    std::lock_guard lock(d->mutex);
    if (d->waker && d->dispatcherReady && !d->queue.empty())
        d->postDrain();
}

void Thread::dispatcherMade()
{
    std::lock_guard lock(d->mutex);
    if (d->dispatcherReady)
        return;
    d->dispatcherReady = true;
    if (d->waker && !d->queue.empty())
        d->postDrain();
}

void Thread::end()
{
    std::deque<Private::Work> dropped;
    QObject* waker;
    {
        std::lock_guard lock(d->mutex);
        dropped.swap(d->queue);
        waker = std::exchange(d->waker, nullptr);
    }
    for (auto& work : dropped) {
        if (work.done)
            work.done->set_value();
    }
    // What the thread owns dies on the thread: first its values, which may still use the run
    // loop as they go, then the run loop.
    Ref<MutableDictionary> dictionary = std::exchange(d->dictionary, MutableDictionary::make());
    dictionary.reset();
    d->runLoop.reset();
    delete waker;
    d->finished = true;
}

void performOnThread(Thread& thread, std::function<void()> work, bool wait)
{
    thread.send(std::move(work), wait);
}

void performOnMainThread(std::function<void()> work, bool wait)
{
    Thread::mainThread()->send(std::move(work), wait);
}

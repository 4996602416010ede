#include "DisplayLink.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

TV_DEFINE_CLASS(DisplayLink, Object)

namespace {

using DisplayLinkClock = std::chrono::steady_clock;

double displayLinkSeconds(DisplayLinkClock::time_point time)
{
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

/// The refresh period of the screen with that display number; 1/60 s where it reports no rate.
/// Qt's screens live on the main thread, so this is asked there, before the thread runs.
double displayLinkPeriodForDisplay(int displayID)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (displayID < 1 || displayID > screens.size())
        return 1.0 / 60.0;
    const double rate = screens.at(displayID - 1)->refreshRate();
    return rate > 1.0 ? 1.0 / rate : 1.0 / 60.0;
}

} // namespace

struct DisplayLink::Private {
    std::mutex mutex;
    std::condition_variable wake;
    OutputCallback callback;
    std::thread thread;
    bool stopping = false;
    std::atomic<bool> running{false};
    std::atomic<int> display{0};
    std::atomic<double> period{1.0 / 60.0};

    void run()
    {
        auto next = DisplayLinkClock::now();
        std::unique_lock lock(mutex);
        while (!stopping) {
            const double step = period.load();
            next += std::chrono::duration_cast<DisplayLinkClock::duration>(std::chrono::duration<double>(step));
            const auto now = DisplayLinkClock::now();
            // A late tick does not try to catch up: the next refresh after now is the one shown.
            if (next < now)
                next = now + std::chrono::duration_cast<DisplayLinkClock::duration>(std::chrono::duration<double>(step));
            OutputCallback current = callback;
            lock.unlock();
            if (current)
                current(DisplayLinkTime{displayLinkSeconds(now), step}, DisplayLinkTime{displayLinkSeconds(next), step});
            lock.lock();
            wake.wait_until(lock, next, [this] { return stopping; });
        }
    }
};

DisplayLink::DisplayLink() : d(std::make_unique<Private>()) {}

DisplayLink::~DisplayLink()
{
    stop();
}

int DisplayLink::mainDisplayID()
{
    if (!QGuiApplication::primaryScreen())
        return 0;
    return int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen())) + 1;
}

int DisplayLink::displayIDForScreenIndex(int index)
{
    return index >= 0 && index < QGuiApplication::screens().size() ? index + 1 : 0;
}

Ref<DisplayLink> DisplayLink::createWithDisplay(int displayID, int* error)
{
    if (displayID < 1 || displayID > QGuiApplication::screens().size()) {
        if (error)
            *error = NoSuchDisplay;
        return nullptr;
    }
    Ref<DisplayLink> link = Ref<DisplayLink>::adopt(new DisplayLink());
    link->d->display = displayID;
    link->d->period = displayLinkPeriodForDisplay(displayID);
    if (error)
        *error = NoError;
    return link;
}

void DisplayLink::setOutputCallback(OutputCallback callback)
{
    std::lock_guard lock(d->mutex);
    d->callback = std::move(callback);
}

int DisplayLink::start()
{
    std::lock_guard lock(d->mutex);
    if (d->running)
        return AlreadyRunning;
    if (!d->callback)
        return NoCallback;
    d->stopping = false;
    d->running = true;
    d->thread = std::thread([this] { d->run(); });
    return NoError;
}

void DisplayLink::stop()
{
    {
        std::lock_guard lock(d->mutex);
        if (!d->running)
            return;
        d->stopping = true;
    }
    d->wake.notify_all();
    if (d->thread.joinable() && d->thread.get_id() != std::this_thread::get_id())
        d->thread.join();
    else if (d->thread.joinable())
        d->thread.detach();
    d->running = false;
}

bool DisplayLink::isRunning() const noexcept
{
    return d->running;
}

int DisplayLink::currentDisplay() const noexcept
{
    return d->display;
}

int DisplayLink::setCurrentDisplay(int displayID)
{
    if (displayID < 1 || displayID > QGuiApplication::screens().size())
        return NoSuchDisplay;
    d->display = displayID;
    d->period = displayLinkPeriodForDisplay(displayID);
    return NoError;
}

double DisplayLink::refreshPeriod() const noexcept
{
    return d->period;
}

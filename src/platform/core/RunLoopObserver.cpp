#include "RunLoopObserver.h"

#include "RunLoop.h"

TV_DEFINE_CLASS(RunLoopObserver, Object)

RunLoopObserver::RunLoopObserver(unsigned activities, bool repeats, int order, Callback callback)
    : m_activities(activities), m_repeats(repeats), m_order(order), m_callback(std::move(callback))
{
}

RunLoopObserver::~RunLoopObserver() = default;

Ref<RunLoopObserver> RunLoopObserver::create(unsigned activities, bool repeats, int order, Callback callback)
{
    return Ref<RunLoopObserver>::adopt(new RunLoopObserver(activities, repeats, order, std::move(callback)));
}

void RunLoopObserver::invalidate()
{
    if (!m_valid)
        return;
    Ref<RunLoopObserver> keepAlive = Ref<RunLoopObserver>::retain(this);
    m_valid = false;
    Callback callback = std::exchange(m_callback, nullptr);
    if (RunLoop* loop = std::exchange(m_runLoop, nullptr))
        loop->removeObserverEverywhere(this);
}

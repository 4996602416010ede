#include "NotificationQueue.h"

#include "NotificationCenter.h"
#include "RunLoop.h"
#include "Timer.h"

#include <algorithm>

TV_DEFINE_CLASS(NotificationQueue, Object)

Ref<NotificationQueue> NotificationQueue::make(NotificationCenter& center)
{
    return Ref<NotificationQueue>::adopt(new NotificationQueue(center));
}

NotificationQueue& NotificationQueue::defaultQueue()
{
    // One per thread for the thread's life; the queue holds no more than what it still has to post.
    thread_local NotificationQueue* queue = [] {
        NotificationQueue* made = new NotificationQueue(NotificationCenter::defaultCenter());
        return made;
    }();
    return *queue;
}

NotificationQueue::NotificationQueue(NotificationCenter& center)
    : m_center(center)
{
}

NotificationQueue::~NotificationQueue()
{
    if (m_timer)
        m_timer->invalidate();
}

bool NotificationQueue::matches(const Notification& a, const Notification& b, unsigned coalesceMask)
{
    if (coalesceMask == NoCoalescing)
        return false;
    if ((coalesceMask & CoalescingOnName) && a.name() != b.name())
        return false;
    if ((coalesceMask & CoalescingOnSender) && a.sender() != b.sender())
        return false;
    return true;
}

void NotificationQueue::enqueueNotification(Ref<Notification> notification, PostingStyle style)
{
    enqueueNotification(std::move(notification), style, CoalescingOnName | CoalescingOnSender, {});
}

void NotificationQueue::enqueueNotification(Ref<Notification> notification, PostingStyle style,
                                            unsigned coalesceMask, const QStringList& modes)
{
    if (!notification)
        return;
    dequeueNotificationsMatching(*notification, coalesceMask);
    if (style == PostNow) {
        m_center.postNotification(notification.get());
        return;
    }
    m_entries.push_back({std::move(notification), style, modes.isEmpty() ? QStringList{RunLoopMode::Default} : modes});
    schedule();
}

void NotificationQueue::dequeueNotificationsMatching(const Notification& notification, unsigned coalesceMask)
{
    if (coalesceMask == NoCoalescing)
        return;
    std::erase_if(m_entries, [&](const Entry& entry) { return matches(*entry.notification, notification, coalesceMask); });
}

void NotificationQueue::schedule()
{
    if (m_entries.empty())
        return;
    QStringList modes;
    for (const Entry& entry : m_entries)
        for (const QString& mode : entry.modes)
            if (!modes.contains(mode))
                modes.append(mode);
    if (m_timer && m_timer->isValid())
        m_timer->invalidate();
    // A timer that is already due fires in the pass that is running, once the events it has
    // in hand are handled: the end of the pass that queued the notification.
    m_timer = RunLoop::current().performAfterDelay([this] { postDue(); }, 0, modes);
}

void NotificationQueue::postDue()
{
    // The timer that is firing keeps its callback until it has returned.
    const Ref<Timer> firing = std::move(m_timer);
    const RunLoop& runLoop = RunLoop::current();
    const QString mode = runLoop.currentMode();
    std::vector<Ref<Notification>> due;
    for (PostingStyle style : {PostASAP, PostWhenIdle}) {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->style == style && runLoop.runsIn(it->modes, mode)) {
                due.push_back(std::move(it->notification));
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The ones left wait for a pass in one of their own modes.
    schedule();
    Ref<NotificationQueue> keep = Ref<NotificationQueue>::retain(this);
    for (const Ref<Notification>& notification : due)
        m_center.postNotification(notification.get());
}

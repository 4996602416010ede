#pragma once

#include "Notification.h"
#include "Object.h"

#include <QString>
#include <QStringList>

#include <vector>

class NotificationCenter;
class Timer;

/// Holds notifications back and posts them to a notification centre a little later, so that a
/// burst of equal notifications reaches the observers once. A notification queued "as soon as
/// possible" is posted at the end of the run-loop pass that queued it (in one of the modes it was
/// queued for); one queued "when idle" in the same pass, after those. Queuing with a coalescing
/// mask first drops the queued notifications that match the new one (by name, by sender, or
/// both), so the newest one stands for them all and takes the last place in the queue.
///
/// Each thread has a default queue posting to the default centre; a queue is used only on the
/// thread whose run loop posts it. It keeps the notifications it holds (and so their senders)
/// alive until it posts or drops them.
class NotificationQueue : public Object {
    TV_OBJECT(NotificationQueue)
public:
    enum PostingStyle { PostWhenIdle = 1, PostASAP = 2, PostNow = 3 };
    enum Coalescing : unsigned { NoCoalescing = 0, CoalescingOnName = 1, CoalescingOnSender = 2 };

    /// A queue posting to the centre, which must outlive it.
    static Ref<NotificationQueue> make(NotificationCenter& center);
    /// The calling thread's queue, posting to the default centre.
    static NotificationQueue& defaultQueue();

    /// Coalesces by name and sender, in the default mode.
    void enqueueNotification(Ref<Notification> notification, PostingStyle style);
    /// Posting now coalesces the queue as well, then posts at once. An empty list of modes means
    /// the default mode.
    void enqueueNotification(Ref<Notification> notification, PostingStyle style, unsigned coalesceMask,
                             const QStringList& modes);
    /// Drops the queued notifications that match by the mask; with no mask, none.
    void dequeueNotificationsMatching(const Notification& notification, unsigned coalesceMask);
    /// How many notifications wait.
    std::size_t queuedCount() const noexcept { return m_entries.size(); }

protected:
    explicit NotificationQueue(NotificationCenter& center);
    ~NotificationQueue() override;

private:
    struct Entry {
        Ref<Notification> notification;
        PostingStyle style;
        QStringList modes;
    };
    static bool matches(const Notification& a, const Notification& b, unsigned coalesceMask);
    void schedule();
    void postDue();

    NotificationCenter& m_center;
    std::vector<Entry> m_entries;
    Ref<Timer> m_timer;
};

#pragma once

#include "Object.h"
#include "Range.h"

#include <memory>
#include <vector>

class KRCImageCollectionItem;

/// The work list and background thread of one image collection view: the thread decodes the
/// items' pictures one at a time (`KRCImageCollectionItem::backgroundUpdate`), always a visible
/// item first, otherwise the one nearest to the visible range.
///
/// The view tells the queue which items exist (`updateItems`, which queues all of them again) and
/// which are visible (`setVisibleRange`); it can block until every visible item is loaded, and it
/// stops the queue, waiting for the thread, before it lets go of it. A load that raises is logged
/// and the thread goes on with the next item, so `stop` always finds a thread that answers.
///
/// Two locks, always taken in this order: the queue lock (items, remaining indexes, visible
/// range; condition 1 while the thread has work or is asked to end), then the visible-update lock
/// (condition 1 while a visible item waits for its load). No lock is held during a load.
///
/// Every public operation belongs to the main thread.
class KRCImageCollectionUpdateQueue : public Object {
    TV_OBJECT(KRCImageCollectionUpdateQueue)
public:
    /// Starts the thread at once.
    static Ref<KRCImageCollectionUpdateQueue> create();

    void setVisibleRange(Range range);
    Range visibleRange() const;
    /// Queues every item again, loaded or not.
    void updateItems(const std::vector<Ref<KRCImageCollectionItem>>& items);
    /// Blocks until every visible item has been loaded, then shows their pictures.
    void waitUntilVisibleItemsAreUpdated();
    /// Ends the thread, waiting for the load in progress; the queue is then unusable.
    void stop();
    bool isActive() const noexcept { return m_isActive; }

    /// The index the thread takes next from the remaining ones for the visible range, or
    /// `Range::NotFound` when none remain.
    static std::uint32_t pickNextIndex(const std::vector<std::uint32_t>& remaining, Range visible);

    KRCImageCollectionUpdateQueue();

protected:
    ~KRCImageCollectionUpdateQueue() override;

private:
    struct Private;
    static void threadBody(Ref<KRCImageCollectionUpdateQueue> queue);
    bool reportIfStopped();

    std::unique_ptr<Private> d;
    bool m_isActive = true;
};

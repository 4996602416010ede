#include "KRCImageCollectionUpdateQueue.h"

#include "KRCImageCollectionItem.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "ConditionLock.h"
#include "Exception.h"

#include <exception>
#include <set>
#include <thread>

TV_DEFINE_CLASS(KRCImageCollectionUpdateQueue, Object)

struct KRCImageCollectionUpdateQueue::Private {
    ConditionLock queueLock{0};         // condition 1: the thread has work or is asked to end
    ConditionLock visibleUpdateLock{0}; // condition 1: a visible item waits for its load
    std::vector<Ref<KRCImageCollectionItem>> items; // under queueLock
    std::set<std::uint32_t> remaining;              // under queueLock
    Range visible;                                  // under queueLock
    std::thread thread;

    /// Under queueLock.
    bool remainingInVisibleRange() const
    {
        auto it = remaining.lower_bound(visible.location);
        return it != remaining.end() && visible.contains(*it);
    }
    /// Under queueLock: the visible-update condition follows the remaining set.
    void updateVisibleCondition()
    {
        const bool waiting = remainingInVisibleRange();
        visibleUpdateLock.lock();
        visibleUpdateLock.unlockWithCondition(waiting ? 1 : 0);
    }
};

Ref<KRCImageCollectionUpdateQueue> KRCImageCollectionUpdateQueue::create()
{
    Ref<KRCImageCollectionUpdateQueue> queue = makeRef<KRCImageCollectionUpdateQueue>();
    // The thread keeps the queue alive until it ends.
    queue->d->thread = std::thread(&KRCImageCollectionUpdateQueue::threadBody, queue);
    return queue;
}

KRCImageCollectionUpdateQueue::KRCImageCollectionUpdateQueue() : d(std::make_unique<Private>())
{
}

KRCImageCollectionUpdateQueue::~KRCImageCollectionUpdateQueue()
{
    if (d->thread.joinable()) {
        // Only the thread itself can drop the last reference to a queue never stopped.
        if (d->thread.get_id() == std::this_thread::get_id())
            d->thread.detach();
        else
            d->thread.join();
    }
}

std::uint32_t KRCImageCollectionUpdateQueue::pickNextIndex(const std::vector<std::uint32_t>& remaining, Range visible)
{
    std::set<std::uint32_t> set(remaining.begin(), remaining.end());
    if (set.empty())
        return Range::NotFound;
    const std::uint64_t loc = visible.location;
    const std::uint64_t end = visible.end();
    auto atOrAfter = set.lower_bound(visible.location);
    const bool hasBefore = atOrAfter != set.begin();
    const std::uint64_t before = hasBefore ? *std::prev(atOrAfter) : 0;
    if (atOrAfter == set.end())
        return std::uint32_t(before);
    const std::uint64_t i = *atOrAfter;
    // The first index after the range counts as in it; on equal distances the later one wins.
    if (i > end && hasBefore && loc - before < i - end + 1)
        return std::uint32_t(before);
    return std::uint32_t(i);
}

void KRCImageCollectionUpdateQueue::threadBody(Ref<KRCImageCollectionUpdateQueue> queue)
{
    Private& d = *queue->d;
    for (;;) {
        d.queueLock.lockWhenCondition(1);
        if (d.remaining.empty()) {
            d.queueLock.unlockWithCondition(0);
            return;
        }
        const std::uint32_t index =
            pickNextIndex(std::vector<std::uint32_t>(d.remaining.begin(), d.remaining.end()), d.visible);
        d.remaining.erase(index);
        Ref<KRCImageCollectionItem> item = index < d.items.size() ? d.items[index] : nullptr;
        d.queueLock.unlockWithCondition(d.remaining.empty() ? 0 : 1);

        if (item) {
            // A failing load must not end the thread: `stop` waits for the thread to answer.
            try {
                item->backgroundUpdate();
            } catch (const Exception& exception) {
                KRULog(1, "Loading the picture of item %@ raised %@: %@", QString::number(index), exception.name(),
                       exception.reason());
            } catch (const std::exception& exception) {
                KRULog(1, "Loading the picture of item %@ raised %@", QString::number(index),
                       QString::fromUtf8(exception.what()));
            } catch (...) {
                KRULog(1, "Loading the picture of item %@ raised an unknown exception", QString::number(index));
            }
        }
        item = nullptr;

        d.queueLock.lock();
        if (d.visibleUpdateLock.condition() == 1 && !d.remainingInVisibleRange()) {
            d.visibleUpdateLock.lock();
            d.visibleUpdateLock.unlockWithCondition(0);
        }
        d.queueLock.unlock();
    }
}

bool KRCImageCollectionUpdateQueue::reportIfStopped()
{
    if (m_isActive)
        return false;
    KRU_FAIL("Tried to use the updateQueue after it was stopped");
    return true;
}

void KRCImageCollectionUpdateQueue::setVisibleRange(Range range)
{
    if (reportIfStopped())
        return;
    d->queueLock.lock();
    d->visible = range;
    d->updateVisibleCondition();
    d->queueLock.unlock();
}

Range KRCImageCollectionUpdateQueue::visibleRange() const
{
    d->queueLock.lock();
    const Range range = d->visible;
    d->queueLock.unlock();
    return range;
}

void KRCImageCollectionUpdateQueue::updateItems(const std::vector<Ref<KRCImageCollectionItem>>& items)
{
    if (reportIfStopped())
        return;
    d->queueLock.lock();
    d->items = items;
    d->remaining.clear();
    for (std::uint32_t i = 0; i < items.size(); ++i)
        d->remaining.insert(d->remaining.end(), i);
    d->updateVisibleCondition();
    d->queueLock.unlockWithCondition(items.empty() ? 0 : 1);
}

void KRCImageCollectionUpdateQueue::waitUntilVisibleItemsAreUpdated()
{
    if (reportIfStopped())
        return;
    d->visibleUpdateLock.lockWhenCondition(0);
    d->visibleUpdateLock.unlock();
    d->queueLock.lock();
    const Range visible = d->visible;
    std::vector<Ref<KRCImageCollectionItem>> items = d->items;
    d->queueLock.unlock();
    for (std::uint64_t i = visible.location; i < visible.end() && i < items.size(); ++i)
        items[std::size_t(i)]->changeImageIfNeeded();
}

void KRCImageCollectionUpdateQueue::stop()
{
    if (!m_isActive)
        return;
    d->queueLock.lock();
    d->remaining.clear();
    d->queueLock.unlockWithCondition(1);
    // Returns once the thread has finished its load, if any, and found nothing more to do.
    d->queueLock.lockWhenCondition(0);
    d->queueLock.unlock();
    if (d->thread.joinable())
        d->thread.join();
    m_isActive = false;
    d->queueLock.lock();
    std::vector<Ref<KRCImageCollectionItem>> items = std::move(d->items);
    d->items.clear();
    d->queueLock.unlock();
}

#include "MultiprocessingServices.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// A queue identifier is a number that is never given out twice, so a thread that still holds the
// identifier of a deleted queue gets an error instead of reaching freed memory.
struct MPOpaqueQueue;

namespace {

struct Queue {
    struct Message {
        void* words[3];
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Message> messages;
    bool deleted = false;
};

struct Registry {
    std::mutex mutex;
    std::map<std::uintptr_t, std::shared_ptr<Queue>> queues;
    std::uintptr_t next = 1;
};

Registry& registry()
{
    static Registry* instance = new Registry; // lives to the end of the process: workers may outlive main
    return *instance;
}

std::shared_ptr<Queue> lookUp(MPQueueID id)
{
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    const auto found = all.queues.find(reinterpret_cast<std::uintptr_t>(id));
    return found == all.queues.end() ? nullptr : found->second;
}

} // namespace

OSStatus MPCreateQueue(MPQueueID* queue)
{
    if (!queue)
        return kMPInvalidIDErr;
    std::shared_ptr<Queue> made(new (std::nothrow) Queue);
    if (!made) {
        *queue = nullptr;
        return kMPInsufficientResourcesErr;
    }
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    const std::uintptr_t id = all.next++;
    all.queues.emplace(id, std::move(made));
    *queue = reinterpret_cast<MPQueueID>(id);
    return kMPNoErr;
}

OSStatus MPDeleteQueue(MPQueueID id)
{
    std::shared_ptr<Queue> queue;
    {
        Registry& all = registry();
        std::lock_guard lock(all.mutex);
        const auto found = all.queues.find(reinterpret_cast<std::uintptr_t>(id));
        if (found == all.queues.end())
            return kMPInvalidIDErr;
        queue = std::move(found->second);
        all.queues.erase(found);
    }
    std::lock_guard lock(queue->mutex);
    queue->deleted = true;
    queue->messages.clear();
    queue->changed.notify_all();
    return kMPNoErr;
}

OSStatus MPNotifyQueue(MPQueueID id, void* param1, void* param2, void* param3)
{
    const std::shared_ptr<Queue> queue = lookUp(id);
    if (!queue)
        return kMPInvalidIDErr;
    std::lock_guard lock(queue->mutex);
    if (queue->deleted)
        return kMPDeletedErr;
    queue->messages.push_back({{param1, param2, param3}});
    queue->changed.notify_one();
    return kMPNoErr;
}

OSStatus MPWaitOnQueue(MPQueueID id, void** param1, void** param2, void** param3, Duration timeout)
{
    const std::shared_ptr<Queue> queue = lookUp(id);
    if (!queue)
        return kMPInvalidIDErr;
    std::unique_lock lock(queue->mutex);
    const auto ready = [&queue] { return queue->deleted || !queue->messages.empty(); };
    if (timeout == kDurationForever)
        queue->changed.wait(lock, ready);
    else if (timeout > 0)
        queue->changed.wait_for(lock, std::chrono::milliseconds(timeout), ready);
    if (queue->deleted)
        return kMPDeletedErr;
    if (queue->messages.empty())
        return kMPTimeoutErr;
    const Queue::Message message = queue->messages.front();
    queue->messages.pop_front();
    if (param1)
        *param1 = message.words[0];
    if (param2)
        *param2 = message.words[1];
    if (param3)
        *param3 = message.words[2];
    return kMPNoErr;
}

std::uint32_t MPProcessors()
{
    const unsigned count = std::thread::hardware_concurrency();
    return count ? count : 1;
}

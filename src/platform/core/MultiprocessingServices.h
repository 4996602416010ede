#pragma once

#include <cstdint>

// The platform's multiprocessing services: first-in first-out message queues of three machine
// words that any thread may post to and wait on, and the processor count. Deleting a queue wakes
// every thread waiting on it with an error.

using OSStatus = std::int32_t;
using Duration = std::int32_t;
struct MPOpaqueQueue; // never defined: an identifier is a number
using MPQueueID = MPOpaqueQueue*;

constexpr OSStatus kMPNoErr = 0;
constexpr OSStatus kMPTimeoutErr = -29296;       ///< a bounded wait ended without a message
constexpr OSStatus kMPDeletedErr = -29295;       ///< the queue was deleted while waiting
constexpr OSStatus kMPInvalidIDErr = -29292;     ///< no queue
constexpr OSStatus kMPInsufficientResourcesErr = -29294;
constexpr Duration kDurationImmediate = 0;
constexpr Duration kDurationForever = 0x7FFFFFFF;

/// Makes an empty queue; answers kMPInsufficientResourcesErr (and no queue) when it cannot.
OSStatus MPCreateQueue(MPQueueID* queue);
/// Deletes the queue; threads waiting on it wake with kMPDeletedErr.
OSStatus MPDeleteQueue(MPQueueID queue);
/// Posts the three words at the end of the queue.
OSStatus MPNotifyQueue(MPQueueID queue, void* param1, void* param2, void* param3);
/// Takes the oldest message, waiting at most the duration in milliseconds (0: no wait,
/// kDurationForever: no limit). Null parameters drop the word.
OSStatus MPWaitOnQueue(MPQueueID queue, void** param1, void** param2, void** param3, Duration timeout);
/// The number of processors of the machine, at least 1.
std::uint32_t MPProcessors();

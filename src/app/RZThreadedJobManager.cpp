#include "RZThreadedJobManager.h"

#include "RZDocument.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"
#include "Thread.h"

#include <cmath>
#include <exception>
#include <limits>
#include <typeinfo>

TV_DEFINE_CLASS(RZThreadedJobManager, Object)

namespace {

void* selectorWord(RZThreadedJobSelector selector)
{
    return reinterpret_cast<void*>(selector);
}

RZThreadedJobSelector selectorFromWord(void* word)
{
    return reinterpret_cast<RZThreadedJobSelector>(word);
}

// The site document keeps a pool of its own, made by this class's name.
const bool gJobManagerMakerRegistered = [] {
    RZDocument::setServiceMaker(QStringLiteral("RZThreadedJobManager"),
                                [](RZDocument&) -> Ref<Object> { return RZThreadedJobManager::create(); });
    return true;
}();

} // namespace

Ref<RZThreadedJobManager> RZThreadedJobManager::create()
{
    return Ref<RZThreadedJobManager>::adopt(new RZThreadedJobManager);
}

RZThreadedJobManager::~RZThreadedJobManager()
{
    // The report of jobs left outstanding may raise under a test harness; a destructor must not.
    try {
        p_deleteQueues();
    } catch (...) {
    }
}

OSStatus RZThreadedJobManager::createQueue(MPQueueID* queue)
{
    return MPCreateQueue(queue);
}

std::uint32_t RZThreadedJobManager::processorCount() const
{
    return MPProcessors();
}

std::uint32_t RZThreadedJobManager::threadCountForProcessors(std::uint32_t processors)
{
    const double count = std::floor(double(processors) * 1.5);
    if (count <= 0)
        return 0;
    if (count >= double(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(count);
}

void RZThreadedJobManager::addJobWithTarget(Ref<Object> target, RZThreadedJobSelector selector, Ref<Object> data)
{
    // The queues carry plain words; the references travel with them and come back with the
    // completion, which releases them.
    Object* targetWord = target.leak();
    Object* dataWord = data.leak();

    if (mState == NoQueues) {
        if (createQueue(&mJobQueue) != kMPNoErr) {
            mJobQueue = nullptr;
            mState = QueuesFailed;
        } else if (createQueue(&mCompletionQueue) != kMPNoErr) {
            mCompletionQueue = nullptr;
            mState = QueuesFailed;
        } else {
            mThreadCount = threadCountForProcessors(processorCount());
            const MPQueueID jobQueue = mJobQueue;
            const MPQueueID completionQueue = mCompletionQueue;
            for (std::uint32_t i = 0; i < mThreadCount; ++i)
                Thread::detach([jobQueue, completionQueue] { p_thread(jobQueue, completionQueue); });
            mState = Running;
        }
    }

    if (mState == Running) {
        const OSStatus status = MPNotifyQueue(mJobQueue, targetWord, selectorWord(selector), dataWord);
        if (status == kMPNoErr) {
            ++mOutstandingJobCount;
            p_completeOutstandingJobsDownTo(mThreadCount, kDurationImmediate);
            return;
        }
        KRULog_Fn(1, __FILE__, "error %d notifying job queue, running this job on the main thread", int(status));
    }
    runOnCallingThread(targetWord, selector, dataWord);
}

void RZThreadedJobManager::runOnCallingThread(Object* target, RZThreadedJobSelector selector, Object* data)
{
    const Ref<Object> keptTarget = Ref<Object>::adopt(target);
    const Ref<Object> keptData = Ref<Object>::adopt(data);
    p_callSelector(selector, target, data, false);
    p_callSelector(selector, target, data, true);
}

void RZThreadedJobManager::p_thread(MPQueueID jobQueue, MPQueueID completionQueue)
{
    for (;;) {
        void* target = nullptr;
        void* selector = nullptr;
        void* data = nullptr;
        if (MPWaitOnQueue(jobQueue, &target, &selector, &data, kDurationForever) != kMPNoErr)
            break;
        p_callSelector(selectorFromWord(selector), static_cast<Object*>(target), static_cast<Object*>(data), false);
        // Posted whatever the work did: the owner counts on every job coming back.
        MPNotifyQueue(completionQueue, target, selector, data);
    }
}

void RZThreadedJobManager::p_callSelector(RZThreadedJobSelector selector, Object* target, Object* data,
                                          bool isCompletion)
{
    if (!selector)
        return;
    // Nothing may escape a phase: on a worker it would end the thread without posting the job
    // back, and on the owner's thread it would leave the job counted as outstanding.
    try {
        selector(target, data, isCompletion);
    } catch (const Exception& exception) {
        KRULog_Fn(1, __FILE__, "Exception %@ while running threaded job in queue: %@", exception.name(),
                  exception.reason());
    } catch (const std::exception& exception) {
        KRULog_Fn(1, __FILE__, "Exception %@ while running threaded job in queue: %@",
                  QString::fromUtf8(typeid(exception).name()), QString::fromUtf8(exception.what()));
    } catch (...) {
        KRULog_Fn(1, __FILE__, "Exception %@ while running threaded job in queue: %@", QStringLiteral("unknown"),
                  QString());
    }
}

void RZThreadedJobManager::p_completeOutstandingJobsDownTo(std::uint32_t count, Duration timeout)
{
    OSStatus status = kMPNoErr;
    while (mOutstandingJobCount > count) {
        void* target = nullptr;
        void* selector = nullptr;
        void* data = nullptr;
        status = MPWaitOnQueue(mCompletionQueue, &target, &selector, &data, timeout);
        if (status != kMPNoErr)
            break;
        --mOutstandingJobCount;
        const Ref<Object> keptTarget = Ref<Object>::adopt(static_cast<Object*>(target));
        const Ref<Object> keptData = Ref<Object>::adopt(static_cast<Object*>(data));
        p_callSelector(selectorFromWord(selector), keptTarget.get(), keptData.get(), true);
    }
    if (status != kMPNoErr && !(status == kMPTimeoutErr && timeout != kDurationForever))
        KRULog_Fn(1, __FILE__, "error %d waiting on completion queue", int(status));
}

void RZThreadedJobManager::completeOutstandingJobs()
{
    p_completeOutstandingJobsDownTo(0, kDurationForever);
    p_deleteQueues();
}

void RZThreadedJobManager::p_deleteQueues()
{
    // The queues go first, so the workers end even when the report below raises.
    const bool jobsOutstanding = mOutstandingJobCount != 0;
    if (mJobQueue) {
        MPDeleteQueue(mJobQueue);
        mJobQueue = nullptr;
    }
    if (mCompletionQueue) {
        MPDeleteQueue(mCompletionQueue);
        mCompletionQueue = nullptr;
    }
    mThreadCount = 0;
    mState = NoQueues;
    KRU_ASSERT(!jobsOutstanding, "we should not be deleting our queues if we have outstanding jobs");
}

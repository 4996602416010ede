#pragma once

#include "MultiprocessingServices.h"
#include "Object.h"

#include <cstdint>

/// A job's operation: runs once on a worker with `isCompletion` false (the work, which must not
/// touch the document model) and once on the owner's thread with `isCompletion` true (the
/// completion, which applies the result). The data object carries inputs and results.
using RZThreadedJobSelector = void (*)(Object* target, Object* data, bool isCompletion);

/// A small pool of worker threads for bulk image work: the owner adds jobs, calls
/// `completeOutstandingJobs`, and releases the manager. The pool is made with the first job: the
/// whole part of 1.5 workers per processor over two platform message queues (jobs waiting for a
/// worker, jobs whose work has run). When the queues cannot be made, every job runs on the calling
/// thread before `addJobWithTarget` returns.
///
/// Every job gets its completion, whatever its work phase throws: a worker that let an exception
/// through would never post the job back, and `completeOutstandingJobs` would wait for ever.
///
/// Only the owner's thread calls the manager; the workers meet it only through the queues.
class RZThreadedJobManager : public Object {
    TV_OBJECT(RZThreadedJobManager)
public:
    enum State : std::int32_t { NoQueues = 0, QueuesFailed = 1, Running = 2 };

    static Ref<RZThreadedJobManager> create();

    /// Adds a job; never waits for a worker. The target and the data are kept until the
    /// completion has run.
    void addJobWithTarget(Ref<Object> target, RZThreadedJobSelector selector, Ref<Object> data);
    bool hasOutstandingJobs() const { return mOutstandingJobCount != 0; }
    /// Runs the completion of every outstanding job, waiting for the work as long as it takes,
    /// then deletes the queues; the next job starts a new pool.
    void completeOutstandingJobs();

    std::uint32_t threadCount() const { return mThreadCount; }
    std::uint32_t outstandingJobCount() const { return mOutstandingJobCount; }
    State state() const { return State(mState); }
    /// The whole part of 1.5 workers per processor.
    static std::uint32_t threadCountForProcessors(std::uint32_t processors);

protected:
    RZThreadedJobManager() = default;
    ~RZThreadedJobManager() override;
    // The platform calls, overridable so that a failing platform can be shown.
    virtual OSStatus createQueue(MPQueueID* queue);
    virtual std::uint32_t processorCount() const;

private:
    static void p_thread(MPQueueID jobQueue, MPQueueID completionQueue);
    static void p_callSelector(RZThreadedJobSelector selector, Object* target, Object* data, bool isCompletion);
    void p_completeOutstandingJobsDownTo(std::uint32_t count, Duration timeout);
    void p_deleteQueues();
    void runOnCallingThread(Object* target, RZThreadedJobSelector selector, Object* data);

    MPQueueID mJobQueue = nullptr;
    MPQueueID mCompletionQueue = nullptr;
    std::uint32_t mThreadCount = 0;
    std::uint32_t mOutstandingJobCount = 0;
    std::int32_t mState = NoQueues;
};

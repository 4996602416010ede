#include "RZThreadedJobManager.h"

#include "Exception.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the phases of the jobs did, in the order they did it.
class JobLog : public Object {
public:
    static Ref<JobLog> make() { return Ref<JobLog>::adopt(new JobLog); }
    void add(std::string entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
    std::vector<std::string> snapshot()
    {
        std::lock_guard lock(mutex);
        return entries;
    }
    std::mutex mutex;
    std::vector<std::string> entries;
    std::thread::id completionThread;
    std::thread::id workThread;

protected:
    ~JobLog() override = default;
};

// The data object of a job: which job it is and how its work phase ends.
class JobData : public Object {
public:
    enum Ending { Normally, PlatformException, StandardException, AnythingElse };
    static Ref<JobData> make(int number, Ending ending = Normally)
    {
        Ref<JobData> data = Ref<JobData>::adopt(new JobData);
        data->number = number;
        data->ending = ending;
        return data;
    }
    int number = 0;
    Ending ending = Normally;

protected:
    ~JobData() override = default;
};

void recordingJob(Object* target, Object* data, bool isCompletion)
{
    auto& log = static_cast<JobLog&>(*target);
    auto& job = static_cast<JobData&>(*data);
    log.add((isCompletion ? "complete " : "work ") + std::to_string(job.number));
    if (isCompletion) {
        log.completionThread = std::this_thread::get_id();
        return;
    }
    log.workThread = std::this_thread::get_id();
    switch (job.ending) {
    case JobData::Normally:
        return;
    case JobData::PlatformException:
        raiseException(ExceptionName::Generic, QStringLiteral("work failed"));
    case JobData::StandardException:
        throw std::runtime_error("work failed");
    case JobData::AnythingElse:
        throw 42;
    }
}

// A manager on a platform of a given size, or one whose queues cannot be made.
class TestJobManager : public RZThreadedJobManager {
public:
    static Ref<TestJobManager> make(std::uint32_t processors, bool queuesFail = false)
    {
        Ref<TestJobManager> manager = Ref<TestJobManager>::adopt(new TestJobManager);
        manager->processors = processors;
        manager->queuesFail = queuesFail;
        return manager;
    }
    std::uint32_t processors = 1;
    bool queuesFail = false;
    int queuesMade = 0;

protected:
    OSStatus createQueue(MPQueueID* queue) override
    {
        if (queuesFail)
            return kMPInsufficientResourcesErr;
        ++queuesMade;
        return RZThreadedJobManager::createQueue(queue);
    }
    std::uint32_t processorCount() const override { return processors; }
    ~TestJobManager() override = default;
};

std::atomic<bool> gGateOpen {false};
std::atomic<int> gWorkDone {0};

// A job whose work waits until the gate opens.
void gatedJob(Object* target, Object* data, bool isCompletion)
{
    if (!isCompletion) {
        while (!gGateOpen.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++gWorkDone;
    }
    recordingJob(target, data, isCompletion);
}

int completionsIn(const std::vector<std::string>& entries)
{
    return int(std::count_if(entries.begin(), entries.end(),
                             [](const std::string& entry) { return entry.rfind("complete ", 0) == 0; }));
}

TEST(RZThreadedJobManagerTest, AddingCompletesFinishedJobsOnlyBeyondOnePerWorker)
{
    gGateOpen = false;
    gWorkDone = 0;
    const Ref<TestJobManager> manager = TestJobManager::make(2); // three workers
    const Ref<JobLog> log = JobLog::make();
    for (int i = 0; i < 3; ++i)
        manager->addJobWithTarget(log, &gatedJob, JobData::make(i));
    EXPECT_EQ(manager->threadCount(), 3u);
    EXPECT_EQ(manager->outstandingJobCount(), 3u);
    gGateOpen = true;
    while (gWorkDone.load() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the workers post the jobs back
    EXPECT_EQ(completionsIn(log->snapshot()), 0); // nothing completes until a job is added

    manager->addJobWithTarget(log, &gatedJob, JobData::make(3));
    EXPECT_EQ(completionsIn(log->snapshot()), 1);
    EXPECT_EQ(manager->outstandingJobCount(), 3u);
    manager->completeOutstandingJobs();
    EXPECT_EQ(completionsIn(log->snapshot()), 4);
}

TEST(RZThreadedJobManagerTest, WorkersAreTheWholePartOfOneAndAHalfPerProcessor)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 6}, {8, 12}};
    for (const auto& [processors, workers] : cases)
        EXPECT_EQ(RZThreadedJobManager::threadCountForProcessors(processors), workers) << processors;
    EXPECT_EQ(RZThreadedJobManager::threadCountForProcessors(0xFFFFFFFFu), 0xFFFFFFFFu);
}

TEST(RZThreadedJobManagerTest, OneProcessorRunsOneWorkerAndEveryCompletionOnTheOwnersThread)
{
    const Ref<TestJobManager> manager = TestJobManager::make(1);
    const Ref<JobLog> log = JobLog::make();
    manager->completeOutstandingJobs(); // nothing added: returns at once, no pool
    EXPECT_EQ(manager->state(), RZThreadedJobManager::NoQueues);
    EXPECT_EQ(manager->queuesMade, 0);

    for (int i = 0; i < 5; ++i)
        manager->addJobWithTarget(log, &recordingJob, JobData::make(i));
    EXPECT_EQ(manager->state(), RZThreadedJobManager::Running);
    EXPECT_EQ(manager->threadCount(), 1u);
    manager->completeOutstandingJobs();
    EXPECT_FALSE(manager->hasOutstandingJobs());
    EXPECT_EQ(manager->state(), RZThreadedJobManager::NoQueues);
    EXPECT_EQ(log->completionThread, std::this_thread::get_id());
    EXPECT_NE(log->workThread, std::this_thread::get_id());
    // One worker does the work in the order added, and each job's work comes before its completion.
    const std::vector<std::string> entries = log->snapshot();
    ASSERT_EQ(entries.size(), 10u);
    int nextWork = 0;
    for (const std::string& entry : entries) {
        if (entry.rfind("work ", 0) == 0)
            EXPECT_EQ(entry, "work " + std::to_string(nextWork++));
        else
            EXPECT_LT(std::stoi(entry.substr(9)), nextWork) << entry;
    }

    // A job after completing starts a new pool with new queues.
    manager->addJobWithTarget(log, &recordingJob, JobData::make(9));
    EXPECT_EQ(manager->state(), RZThreadedJobManager::Running);
    EXPECT_EQ(manager->queuesMade, 4);
    manager->completeOutstandingJobs();
    EXPECT_EQ(log->snapshot().back(), "complete 9");
}

TEST(RZThreadedJobManagerTest, WithoutQueuesEachJobIsDoneBeforeAddingReturns)
{
    const Ref<TestJobManager> manager = TestJobManager::make(4, true);
    const Ref<JobLog> log = JobLog::make();
    manager->addJobWithTarget(log, &recordingJob, JobData::make(1));
    EXPECT_EQ(log->snapshot(), (std::vector<std::string> {"work 1", "complete 1"}));
    EXPECT_FALSE(manager->hasOutstandingJobs());
    manager->addJobWithTarget(log, &recordingJob, JobData::make(2, JobData::StandardException));
    EXPECT_EQ(log->snapshot().back(), "complete 2");
    EXPECT_EQ(manager->state(), RZThreadedJobManager::QueuesFailed);
    EXPECT_EQ(log->workThread, std::this_thread::get_id());
    manager->completeOutstandingJobs();
    EXPECT_EQ(manager->state(), RZThreadedJobManager::NoQueues);
}

TEST(RZThreadedJobManagerTest, AThrowingWorkPhaseStillGetsItsCompletion)
{
    const testsupport::CapturedLog captured;
    const Ref<TestJobManager> manager = TestJobManager::make(2);
    const Ref<JobLog> log = JobLog::make();
    const JobData::Ending endings[] = {JobData::PlatformException, JobData::StandardException, JobData::AnythingElse,
                                       JobData::Normally};
    for (int i = 0; i < 4; ++i)
        manager->addJobWithTarget(log, &recordingJob, JobData::make(i, endings[i]));
    manager->completeOutstandingJobs();
    EXPECT_FALSE(manager->hasOutstandingJobs());
    std::vector<std::string> completions;
    for (const std::string& entry : log->snapshot()) {
        if (entry.rfind("complete ", 0) == 0)
            completions.push_back(entry);
    }
    std::sort(completions.begin(), completions.end());
    EXPECT_EQ(completions, (std::vector<std::string> {"complete 0", "complete 1", "complete 2", "complete 3"}));
    const QString messages = captured.messages().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("Exception NSGenericException while running threaded job in queue: work failed")))
        << messages.toStdString();
    EXPECT_EQ(messages.count(QStringLiteral("while running threaded job in queue")), 3) << messages.toStdString();
}

} // namespace

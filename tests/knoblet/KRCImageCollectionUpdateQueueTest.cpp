#include "KRCImageCollectionItem.h"
#include "KRCImageCollectionTestSupport.h"
#include "KRCImageCollectionUpdateQueue.h"

#include "TestSupport.h"

#include "Thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using testsupport::AssertionsAsInProgram;
using testsupport::CapturedLog;

namespace {

/// A gate the update thread waits at inside a load until the test opens it.
struct UpdateQueueTestGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;

    void enterAndWait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    bool waitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return entered; });
    }
    void openGate()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

Ref<Array> updateQueueTestInfos(const std::vector<Ref<ImageCollectionTestInfo>>& infos)
{
    std::vector<Ref<Object>> objects(infos.begin(), infos.end());
    return Array::make(std::move(objects));
}

} // namespace

TEST(KRCImageCollectionUpdateQueueTest, TakesVisibleItemsFirstThenTheNearest)
{
    struct Case {
        std::vector<std::uint32_t> remaining;
        std::uint32_t picked;
    };
    const Case cases[] = {
        {{5, 12, 30}, 12},
        {{5, 25}, 5},  // 5 before, 6 after
        {{8, 21}, 21}, // 2 before, 2 after: the later wins
        {{2}, 2},
        {{20}, 20},    // the first index after the range is taken at once
        {{}, Range::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.remaining));
        EXPECT_EQ(KRCImageCollectionUpdateQueue::pickNextIndex(c.remaining, Range::make(10, 10)), c.picked);
    }
}

TEST(KRCImageCollectionUpdateQueueTest, StopDuringALoadReturnsAfterIt)
{
    ImageCollectionTestHost host(true);
    UpdateQueueTestGate gate;
    Ref<ImageCollectionTestInfo> info = makeRef<ImageCollectionTestInfo>(300, 300);
    info->beforeLoad = [&gate] {
        if (!Thread::isMainThread())
            gate.enterAndWait();
    };
    host.view->setInfos(updateQueueTestInfos({info}).get());
    ASSERT_TRUE(gate.waitUntilEntered());
    KRCImageCollectionItem* item = host.view->items().at(0).get();
    EXPECT_FALSE(item->needsImageChange());

    std::thread opener([&gate] { gate.openGate(); });
    host.view->updateQueue()->stop();
    // The load that was under way has stored its picture before `stop` came back.
    EXPECT_TRUE(item->needsImageChange());
    opener.join();
}

TEST(KRCImageCollectionUpdateQueueTest, ALoadThatRaisesIsLoggedAndTheThreadGoesOn)
{
    ImageCollectionTestHost host(true);
    Ref<ImageCollectionTestInfo> failing = makeRef<ImageCollectionTestInfo>(300, 300, "failing");
    Ref<ImageCollectionTestInfo> good = makeRef<ImageCollectionTestInfo>(300, 300, "good");
    failing->beforeLoad = [] {
        if (!Thread::isMainThread())
            throw Exception(QStringLiteral("TestLoadException"), QStringLiteral("the picture is gone"));
    };
    CapturedLog log;
    host.view->setInfos(updateQueueTestInfos({failing, good}).get());
    host.view->waitUntilVisibleItemsAreUpdated();
    EXPECT_TRUE(host.view->items().at(0)->image().isNull());
    EXPECT_EQ(host.view->items().at(1)->image().size(), QSize(150, 150));

    // The thread still answers: a zoom is loaded, and stopping returns.
    host.view->setImageHeight(100);
    host.view->waitUntilVisibleItemsAreUpdated();
    EXPECT_EQ(host.view->items().at(1)->image().size(), QSize(100, 100));
    host.view->updateQueue()->stop();
    EXPECT_TRUE(log.messages().filter(QStringLiteral("TestLoadException")).size() >= 1);
}

TEST(KRCImageCollectionUpdateQueueTest, EmptyQueueAnswersAtOnceAndAStoppedOneIsReported)
{
    Ref<KRCImageCollectionUpdateQueue> queue = KRCImageCollectionUpdateQueue::create();
    queue->waitUntilVisibleItemsAreUpdated();
    queue->updateItems({});
    queue->waitUntilVisibleItemsAreUpdated();
    queue->waitUntilVisibleItemsAreUpdated();
    queue->stop();
    EXPECT_FALSE(queue->isActive());

    AssertionsAsInProgram inProgram;
    CapturedLog log;
    queue->setVisibleRange(Range::make(0, 3));
    queue->updateItems({});
    queue->waitUntilVisibleItemsAreUpdated(); // would wait for ever on a live lock; returns at once
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 3);
    for (const QString& message : messages)
        EXPECT_TRUE(message.endsWith(QStringLiteral("Tried to use the updateQueue after it was stopped"))) << message.toStdString();
}

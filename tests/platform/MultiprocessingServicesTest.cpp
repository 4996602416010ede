#include "MultiprocessingServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(MultiprocessingServicesTest, MessagesComeOutInOrderAndAnEmptyQueueTimesOut)
{
    MPQueueID queue = nullptr;
    ASSERT_EQ(MPCreateQueue(&queue), kMPNoErr);
    int a = 1, b = 2;
    ASSERT_EQ(MPNotifyQueue(queue, &a, nullptr, &b), kMPNoErr);
    ASSERT_EQ(MPNotifyQueue(queue, &b, &a, nullptr), kMPNoErr);
    void* p1 = nullptr;
    void* p2 = nullptr;
    void* p3 = nullptr;
    ASSERT_EQ(MPWaitOnQueue(queue, &p1, &p2, &p3, kDurationImmediate), kMPNoErr);
    EXPECT_EQ(p1, &a);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(p3, &b);
    ASSERT_EQ(MPWaitOnQueue(queue, &p1, &p2, &p3, 10), kMPNoErr);
    EXPECT_EQ(p1, &b);
    EXPECT_EQ(MPWaitOnQueue(queue, &p1, &p2, &p3, kDurationImmediate), kMPTimeoutErr);
    EXPECT_EQ(MPWaitOnQueue(queue, &p1, &p2, &p3, 20), kMPTimeoutErr);
    EXPECT_EQ(MPDeleteQueue(queue), kMPNoErr);
}

TEST(MultiprocessingServicesTest, DeletingAQueueWakesEveryWaiterAndLaterCallsFail)
{
    MPQueueID queue = nullptr;
    ASSERT_EQ(MPCreateQueue(&queue), kMPNoErr);
    std::atomic<int> woken {0};
    std::thread waiters[3];
    for (auto& waiter : waiters) {
        waiter = std::thread([&] {
            if (MPWaitOnQueue(queue, nullptr, nullptr, nullptr, kDurationForever) != kMPNoErr)
                ++woken;
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(MPDeleteQueue(queue), kMPNoErr);
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), 3);
    EXPECT_NE(MPNotifyQueue(queue, nullptr, nullptr, nullptr), kMPNoErr);
    EXPECT_NE(MPWaitOnQueue(queue, nullptr, nullptr, nullptr, kDurationImmediate), kMPNoErr);
    EXPECT_GE(MPProcessors(), 1u);
}

} // namespace

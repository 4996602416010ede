#include "QPProgressContext.h"

#include "Dictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace {

/// A clock that moves only when told, so that the throttle is tested by its rules, not by timing.
class QPProgressTestClock {
public:
    QPProgressTestClock() { QPProgressContext::setClockForTesting([this] { return seconds; }); }
    ~QPProgressTestClock() { QPProgressContext::setClockForTesting(nullptr); }
    double seconds = 1000.0;
};

/// Everything posted as "QPProgressNotification" while it lives.
class QPProgressRecorder {
public:
    QPProgressRecorder()
        : m_token(NotificationCenter::defaultCenter().addObserver(QPProgressNotification, nullptr,
                                                                   [this](Notification& notification) {
                                                                       record(notification);
                                                                   }))
    {
    }

    std::vector<double> percentages;
    QStringList messages;
    std::vector<Object*> senders;

private:
    void record(Notification& notification)
    {
        senders.push_back(notification.sender());
        Dictionary* info = notification.userInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->count(), 1u);
        if (const Ref<Number> percentage = info->numberForKey(QPProgressPercentage)) {
            EXPECT_EQ(percentage->type(), Number::Type::Float);
            percentages.push_back(percentage->doubleValue());
        }
        if (const QString message = info->stringForKey(QPProgressMessage); !message.isNull())
            messages.append(message);
    }

    NotificationToken m_token;
};

class QPProgressContextTest : public ::testing::Test {
protected:
    void SetUp() override { QPProgressContext::createContextForCurrentThread(); }
    void TearDown() override { QPProgressContext::removeContextForCurrentThread(); }

    QPProgressTestClock clock;
    QPProgressRecorder recorder;
};

using Percentages = std::vector<double>;

} // namespace

TEST_F(QPProgressContextTest, NestedStageMovesTheRootAndPostsAtMostFiveTimesASecond)
{
    QPProgressContext::setProgress(1);
    ASSERT_EQ(recorder.percentages, Percentages({1}));

    QPProgressContext::createStageWithSteps(10, 50);
    clock.seconds += 0.25;
    QPProgressContext::advanceProgress(1);
    EXPECT_EQ(QPProgressContext::currentPosition(), 1.0);
    clock.seconds += 0.05;
    QPProgressContext::advanceProgress(1);
    clock.seconds += 0.05;
    QPProgressContext::advanceProgress(1);
    // The root went to 6, 11 and 16 (the stage started at 1); only the first came after 0.2 s.
    EXPECT_EQ(recorder.percentages, Percentages({1, 6}));

    clock.seconds += 0.2;
    QPProgressContext::advanceProgress(1);
    EXPECT_EQ(recorder.percentages, Percentages({1, 6, 21}));
}

TEST_F(QPProgressContextTest, StageOfTenTakingHalfTheRootMovesItByFives)
{
    QPProgressContext::createStageWithSteps(10, 50);
    for (int i = 0; i < 3; ++i) {
        QPProgressContext::advanceProgress(1);
        clock.seconds += 0.05;
    }
    EXPECT_EQ(recorder.percentages, Percentages({5})) << "10 and 15 come within 0.2 s of the first post";
    QPProgressContext::endStage();
    EXPECT_EQ(QPProgressContext::currentPosition(), 50.0) << "the root took the stage's whole share";
}

TEST_F(QPProgressContextTest, FullRootIsPostedRightAfterAnotherPost)
{
    QPProgressContext::setProgress(40);
    QPProgressContext::setProgress(100);
    QPProgressContext::setProgress(120);
    EXPECT_EQ(recorder.percentages, Percentages({40, 100, 120})) << "positions are not clamped";
}

TEST_F(QPProgressContextTest, SamePositionTwicePostsOnce)
{
    QPProgressContext::setProgress(30);
    clock.seconds += 1;
    QPProgressContext::setProgress(30);
    EXPECT_EQ(recorder.percentages, Percentages({30}));
}

TEST_F(QPProgressContextTest, EndingAStageMovesItsParentByTheRemainingShare)
{
    QPProgressContext::createStageWithSteps(4, 80);
    QPProgressContext::createStageWithSteps(10, 2, QStringLiteral("inner"));
    QPProgressContext::setProgress(3);
    // 3 of 10 is 0.6 of the middle stage's 4, which is 12 of the root's 100.
    EXPECT_DOUBLE_EQ(QPProgressContext::currentPosition(), 3.0);
    QPProgressContext::endStage();
    EXPECT_DOUBLE_EQ(QPProgressContext::currentPosition(), 2.0);
    QPProgressContext::endStage();
    EXPECT_DOUBLE_EQ(QPProgressContext::currentPosition(), 80.0);
    clock.seconds += 1;
    QPProgressContext::endStage();
    EXPECT_EQ(recorder.percentages.back(), 100.0) << "ending the root completes it";

    // Without a stage left, progress calls do nothing.
    const std::size_t posts = recorder.percentages.size();
    QPProgressContext::advanceProgress(5);
    QPProgressContext::endStage();
    EXPECT_EQ(QPProgressContext::currentPosition(), 0.0);
    EXPECT_EQ(recorder.percentages.size(), posts);
}

TEST_F(QPProgressContextTest, StageWithoutStepsMovesItsParentOnlyWhenItEnds)
{
    QPProgressContext::setProgress(10);
    clock.seconds += 1;
    QPProgressContext::createStageWithSteps(0, 30);
    QPProgressContext::advanceProgress(1);
    QPProgressContext::setProgress(5);
    EXPECT_EQ(recorder.percentages, Percentages({10})) << "no division by the empty total";
    QPProgressContext::endStage();
    EXPECT_EQ(QPProgressContext::currentPosition(), 40.0);
    EXPECT_EQ(recorder.percentages, Percentages({10, 40}));
}

TEST_F(QPProgressContextTest, MessagesGoOutAtOnceWithTheContextAsSender)
{
    QPProgressContext::setProgress(10);
    QPProgressContext::setMessage(QStringLiteral("Copying files"));
    QPProgressContext::setMessage(QStringLiteral("Writing pages"));
    EXPECT_EQ(recorder.messages, QStringList({QStringLiteral("Copying files"), QStringLiteral("Writing pages")}));
    ASSERT_EQ(recorder.senders.size(), 3u);
    EXPECT_NE(recorder.senders[0], nullptr);
    EXPECT_EQ(recorder.senders[1], recorder.senders[0]);
}

TEST_F(QPProgressContextTest, ObserversAreRegisteredForThisThreadsContextOnly)
{
    const Ref<Object> observer = String::make(QStringLiteral("observer"));
    const int before = NotificationCenter::defaultCenter().observerCount();
    QPProgressContext::addProgressObserver(observer.get(), Selector("progress:"));
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), before + 1);
    QPProgressContext::removeProgressObserver(observer.get());
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), before);

    QPProgressContext::removeContextForCurrentThread();
    QPProgressContext::addProgressObserver(observer.get(), Selector("progress:"));
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), before) << "nothing to observe";
}

TEST(QPProgressContextWithoutContextTest, NothingHappensAndThePositionIsZero)
{
    QPProgressRecorder recorder;
    QPProgressContext::createStageWithSteps(10, 50);
    QPProgressContext::advanceProgress(4);
    QPProgressContext::setProgress(7);
    QPProgressContext::endStage();
    EXPECT_EQ(QPProgressContext::currentPosition(), 0.0);
    EXPECT_TRUE(recorder.percentages.empty());

    QPProgressContext::setMessage(QStringLiteral("Done"));
    EXPECT_EQ(recorder.messages, QStringList({QStringLiteral("Done")}));
    ASSERT_EQ(recorder.senders.size(), 1u);
    EXPECT_EQ(recorder.senders[0], nullptr);
}

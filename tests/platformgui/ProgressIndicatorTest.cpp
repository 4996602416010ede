#include "ProgressIndicator.h"

#include "RunLoop.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(ProgressIndicatorTest, TheValueStaysInTheRange)
{
    Ref<ProgressIndicator> indicator = ProgressIndicator::create(Rect::makeXYWH(0, 0, 100, 20));
    EXPECT_TRUE(indicator->isIndeterminate());
    indicator->setIndeterminate(false);
    indicator->setDoubleValue(40);
    indicator->incrementBy(30);
    EXPECT_DOUBLE_EQ(indicator->doubleValue(), 70);
    indicator->incrementBy(50);
    EXPECT_DOUBLE_EQ(indicator->doubleValue(), 100);
    indicator->setMaxValue(50);
    EXPECT_DOUBLE_EQ(indicator->doubleValue(), 50);
    indicator->setDoubleValue(-3);
    EXPECT_DOUBLE_EQ(indicator->doubleValue(), 0);
}

TEST(ProgressIndicatorTest, ABarFillsToTheValuesFraction)
{
    Ref<ProgressIndicator> indicator = ProgressIndicator::create(Rect::makeXYWH(0, 0, 200, 20));
    indicator->setIndeterminate(false);
    const auto inked = [&](double value) {
        indicator->setDoubleValue(value);
        QImage picture;
        indicator->cacheDisplayInRect(indicator->bounds(), picture);
        // The chunk is the style's highlight; count the columns whose middle pixel differs from
        // the empty bar's.
        return picture;
    };
    const QImage empty = inked(0);
    const QImage half = inked(50);
    const QImage full = inked(100);
    int changedHalf = 0;
    int changedFull = 0;
    for (int x = 0; x < 200; ++x) {
        changedHalf += half.pixel(x, 10) != empty.pixel(x, 10);
        changedFull += full.pixel(x, 10) != empty.pixel(x, 10);
    }
    EXPECT_GT(changedHalf, 60);
    EXPECT_LT(changedHalf, 140);
    EXPECT_GT(changedFull, 160);
}

TEST(ProgressIndicatorTest, AnimationTicksInEveryCommonModeUntilStopped)
{
    Ref<ProgressIndicator> indicator = ProgressIndicator::create(Rect::makeXYWH(0, 0, 32, 32));
    indicator->setStyle(ProgressIndicatorStyle::Spinning);
    indicator->setAnimationDelay(0);
    indicator->startAnimation(nullptr);
    EXPECT_TRUE(indicator->isAnimating());
    // The ticks come while the run loop runs in the event-tracking mode too.
    for (int pass = 0; pass < 1000 && indicator->animationStep() < 3; ++pass)
        RunLoop::current().runMode(RunLoopMode::EventTracking, QDeadlineTimer(0));
    EXPECT_GE(indicator->animationStep(), 3u);
    indicator->stopAnimation(nullptr);
    const unsigned stopped = indicator->animationStep();
    for (int pass = 0; pass < 20; ++pass)
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(indicator->animationStep(), stopped);
    // A stopped spinner that is not displayed when stopped draws nothing.
    indicator->setDisplayedWhenStopped(false);
    QImage picture;
    indicator->cacheDisplayInRect(indicator->bounds(), picture);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(qAlpha(picture.pixel(x, y)), 0);
}

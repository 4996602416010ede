#include "KRXEffectTiming.h"

#include "KRXAnimData.h"
#include "KRXTransitionCurve.h"

#include "Exception.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

TEST(KRXEffectTimingTest, EasesInAndOutAndClampsAboveOne)
{
    EXPECT_FLOAT_EQ(KRXEase(0), 0);
    EXPECT_FLOAT_EQ(KRXEase(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(KRXEase(1), 1);
    EXPECT_FLOAT_EQ(KRXEase(3), 1);
    EXPECT_NEAR(KRXEase(0.25f), (1 - std::sqrt(0.5)) / 2, 1e-6);
}

TEST(KRXEffectTimingTest, BounceCurveFallsAndReboundsOverZeroToOne)
{
    Ref<KRXTransitionCurve> once = KRXTransitionCurve::create();
    KRXGenerateBounceCurve(once.get(), 1, 0.3f, 199, false);
    // One bounce ends at the first impact.
    EXPECT_FLOAT_EQ(once->points().back().x, 1);
    EXPECT_FLOAT_EQ(once->points().back().y, 1);
    EXPECT_FLOAT_EQ(once->YgivenX(1), 1);

    Ref<KRXTransitionCurve> thrice = KRXTransitionCurve::create();
    KRXGenerateBounceCurve(thrice.get(), 3, 0.5f, 199, false);
    int impacts = 0;
    bool rebounded = false;
    for (const Point& point : thrice->points()) {
        impacts += point.y == 1 ? 1 : 0;
        rebounded = rebounded || (impacts > 0 && point.y < 1);
    }
    EXPECT_EQ(impacts, 3);
    EXPECT_TRUE(rebounded);
    EXPECT_FLOAT_EQ(thrice->points().back().x, 1);
}

TEST(KRXTransitionCurveTest, InterpolatesBetweenItsPoints)
{
    Ref<KRXTransitionCurve> curve = KRXTransitionCurve::create();
    EXPECT_FLOAT_EQ(curve->YgivenX(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(curve->YgivenX(2), 1);

    curve->clearPoints();
    EXPECT_FLOAT_EQ(curve->YgivenX(0.5f), 0);
    const float step[] = {0, 1, 0.5f, 1, 0.5f, 0, 1, 0, FLT_MAX, 0};
    curve->addPoints(step);
    EXPECT_EQ(curve->points().size(), 4u);
    EXPECT_FLOAT_EQ(curve->YgivenX(0.25f), 1);
    EXPECT_FLOAT_EQ(curve->YgivenX(0.5f), 0);

    curve->adjustCurveWithX(0.25f, 0.75f);
    EXPECT_FLOAT_EQ(curve->points()[1].y, 0.75f);
    curve->adjustCurveWithX(5, 0.5f);
    EXPECT_FLOAT_EQ(curve->points().back().y, 0.5f);

    Ref<KRXTransitionCurve> stretched = KRXTransitionCurve::create();
    stretched->clearPoints();
    stretched->addPointX(0, 0);
    stretched->addPointX(4, 2);
    stretched->redistribute();
    EXPECT_FLOAT_EQ(stretched->YgivenX(0.5f), 1);

    // A last x of 0 leaves no point beyond any x: the last y everywhere.
    Ref<KRXTransitionCurve> flat = KRXTransitionCurve::create();
    flat->clearPoints();
    flat->addPointX(0, 0.3f);
    flat->redistribute();
    EXPECT_FLOAT_EQ(flat->YgivenX(0.7f), 0.3f);
}

TEST(KRXAnimDataTest, InterpolatesSamplesAndRefusesTimesOutsideTheRun)
{
    Ref<MutableDictionary> channels = MutableDictionary::make();
    channels->setObject(MutableArray::make({Number::fromInt(0), Number::fromInt(10), Number::fromInt(20)}),
                        QStringLiteral("opacity"));
    channels->setObject(Number::fromInt(3), QStringLiteral("numberOfDataPoints"));
    Ref<KRXAnimData> data = KRXAnimData::createWithDictionary(channels);
    EXPECT_DOUBLE_EQ(data->valueForProperty("opacity", 0.25), 5);
    EXPECT_DOUBLE_EQ(data->valueForProperty("opacity", 0.75), 15);
    EXPECT_DOUBLE_EQ(data->valueForProperty("opacity", 1), 20);
    EXPECT_DOUBLE_EQ(data->valueForProperty("opacity", 0), 0);
    EXPECT_THROW(data->valueForProperty("opacity", 1.5), Exception);
    EXPECT_DOUBLE_EQ(data->valueForProperty("missing", 0.5), 0);

    QTemporaryDir folder;
    EXPECT_FALSE(KRXAnimData::createWithFile(folder.filePath("absent.plist")));
}

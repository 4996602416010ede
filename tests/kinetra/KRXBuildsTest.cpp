// Builds played through the tests' host, with recording drawables for where and how the object
// is drawn.

#include "KRXBuildMovieStart.h"
#include "KRXDropBuild.h"
#include "KRXMoveInBuild.h"
#include "KRXRevolveBuild.h"
#include "KRXTransitionCurve.h"
#include "KRXTwirlBuild.h"
#include "KRXZoomBuild.h"

#include "GLTestSupport.h"
#include "KRXRecordingDrawable.h"
#include "KRXTestAnimationHost.h"

#include "TestSupport.h"

#include "Exception.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class KRXBuildsTest : public GLSessionTest {
protected:
    Ref<KRXRecordingDrawable> object(float width, float height)
    {
        return makeRef<KRXRecordingDrawable>(QStringLiteral("object"), Size::make(width, height), &draws);
    }
    std::vector<KRXRecordedDraw> draws;
};

} // namespace

TEST_F(KRXBuildsTest, ZoomShrinksFromTwiceTheSizeOrGrowsFromNothing)
{
    KRXTestAnimationHost host(m_session.get(), Rect::makeXYWH(100, 100, 50, 50), 37, 1);
    Ref<KRXAnimationPlugin> zoom = host.play(KRXZoomBuild::pluginClass());
    auto& build = static_cast<KRXZoomBuild&>(*zoom);
    EXPECT_FLOAT_EQ(build.scaleForFrame(0), 2);
    EXPECT_FLOAT_EQ(build.scaleForFrame(0.5f), 1.03125f);
    EXPECT_FLOAT_EQ(build.scaleForFrame(1), 1);
    host.setDirection(14);
    EXPECT_FLOAT_EQ(build.scaleForFrame(0), 0);

    KRXTestAnimationHost buildOut(m_session.get(), Rect::makeXYWH(100, 100, 50, 50), 37, 2);
    Ref<KRXAnimationPlugin> zoomOut = buildOut.play(KRXZoomBuild::pluginClass());
    EXPECT_FLOAT_EQ(static_cast<KRXZoomBuild&>(*zoomOut).scaleForFrame(0.5f), 1.125f);

    Ref<KRXRecordingDrawable> drawable = object(50, 50);
    Ref<MutableArray> images = MutableArray::make({drawable});
    zoomOut->renderFrame(0, images.get());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].opacity, 0);
    EXPECT_TRUE(draws[0].highDetail);
    ASSERT_EQ(draws[0].transforms.size(), 1u);
    EXPECT_DOUBLE_EQ(draws[0].transforms[0]->scales()[0], 2);
}

TEST_F(KRXBuildsTest, MoveInStartsJustOutsideTheSlide)
{
    const Rect d = Rect::makeXYWH(300, 200, 100, 80);
    KRXTestAnimationHost host(m_session.get(), d, 0, 1);
    Ref<KRXAnimationPlugin> effect = host.play(KRXMoveInBuild::pluginClass());
    auto& moveIn = static_cast<KRXMoveInBuild&>(*effect);
    Ref<KRXRecordingDrawable> drawable = object(100, 80);
    Ref<MutableArray> images = MutableArray::make({drawable});
    const Rect slide = m_session->slideRect();
    EXPECT_FLOAT_EQ(moveIn.regionForFrame(0, images.get(), 0).maxX(), slide.minX());
    EXPECT_FLOAT_EQ(moveIn.regionForFrame(0, images.get(), 1).minX(), slide.maxX() + 1);
    EXPECT_FLOAT_EQ(moveIn.regionForFrame(0, images.get(), 3).minY(), slide.maxY() + 1);
    EXPECT_EQ(moveIn.regionForFrame(1, images.get(), 5), d);

    // A quarter turn makes the box 80 wide: it must travel that far past the left edge.
    Ref<KRXEmphasisTransform> turn = KRXEmphasisTransform::transform();
    turn->rotateByDegrees(90, 0, 0, 1);
    drawable->appendEmphasisEffectTransform(turn);
    const Rect region = moveIn.regionForFrame(0, images.get(), 0);
    EXPECT_NEAR(region.origin.x, d.origin.x - (d.origin.x - 80 - slide.minX() + 80), 1e-3);
}

TEST_F(KRXBuildsTest, DropFallsFromAboveTheSlideWithTheBouncesOfItsDuration)
{
    const Rect d = Rect::makeXYWH(300, 200, 100, 80);
    KRXTestAnimationHost host(m_session.get(), d, 0, 1, 0.2);
    Ref<KRXAnimationPlugin> drop = host.play(KRXDropBuild::pluginClass());
    const Rect start = drop->regionForFrame(0, nullptr);
    EXPECT_FLOAT_EQ(start.maxY(), m_session->slideRect().minY());
    EXPECT_EQ(drop->regionForFrame(1, nullptr), d);
    EXPECT_EQ(KRXDropBuild::curveForDuration(0.2), KRXDropBuild::_yCurve_1());
    EXPECT_EQ(KRXDropBuild::curveForDuration(0.5), KRXDropBuild::_yCurve_2());
    EXPECT_EQ(KRXDropBuild::curveForDuration(0.5001), KRXDropBuild::_yCurve_3());
    EXPECT_EQ(KRXDropBuild::curveForDuration(std::nan("")), KRXDropBuild::_yCurve_8());
    // One bounce: the curve rises to the impact and stays there, never rebounding.
    float previous = 0;
    for (const Point& point : KRXDropBuild::_yCurve_1()->points()) {
        EXPECT_GE(point.y, previous);
        previous = point.y;
    }
}

TEST_F(KRXBuildsTest, RevolveAndTwirlTurnAboutTheObjectsCentre)
{
    KRXTestAnimationHost host(m_session.get(), Rect::makeXYWH(0, 0, 60, 80), 17, 2);
    Ref<KRXAnimationPlugin> revolve = host.play(KRXRevolveBuild::pluginClass());
    auto& build = static_cast<KRXRevolveBuild&>(*revolve);
    EXPECT_FLOAT_EQ(build._rotationForPercent(0), -180);
    EXPECT_FLOAT_EQ(build._rotationForPercent(1), -360);
    host.setDirection(85);
    EXPECT_FLOAT_EQ(build._rotationForPercent(0), 180);

    Ref<KRXAnimationPlugin> twirl = host.play(KRXTwirlBuild::pluginClass());
    Ref<MutableArray> images = MutableArray::make({object(60, 80)});
    // Half the diagonal of 60 × 80 is 50.
    EXPECT_EQ(twirl->regionForFrame(0.3f, images.get()), Rect::makeXYWH(-20, -10, 100, 100));
}

TEST(KRXBuildArchivingTest, TwirlBuildsGainADirectionAndMovieStartsWarnOnOldDocuments)
{
    Ref<Dictionary> attributes = MutableDictionary::make();
    QString warning;
    KRXTwirlBuild::pluginClass().upgradeAttributes(&attributes, "vantor:spin", &warning, 1, 62005051800ULL);
    EXPECT_EQ(objectCast<Number>(attributes->objectForKey(QStringLiteral("direction")))->intValue(), 143);
    EXPECT_TRUE(warning.isEmpty());
    KRXTwirlBuild::pluginClass().upgradeAttributes(&attributes, "vantor:spin", &warning, 1, 62005051800ULL);
    EXPECT_EQ(warning, "Found unexpected twirl build direction attribute.");

    QString movieWarning;
    KRXBuildMovieStart::pluginClass().upgradeAttributes(&attributes, "vantor:movie-start", &movieWarning, 1, 69999999999ULL);
    EXPECT_EQ(movieWarning, "Unexpected Movie Start animation encountered.");
    // Under the tests' assertion handler the failure is raised.
    try {
        KRXBuildMovieStart::pluginClass().downgradeAttributes(&attributes, nullptr, &movieWarning, 1, 60000000000ULL);
        ADD_FAILURE() << "downgrading to an older version than movie starts passed";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("AssertionFailure"));
        EXPECT_TRUE(exception.reason().contains("Unexpected version"));
    }
    KRXBuildMovieStart::pluginClass().downgradeAttributes(&attributes, nullptr, &movieWarning, 1, 70000000000ULL);
    EXPECT_EQ(KRXBuildMovieStart::pluginClass().animationFilter(), "krx:movie");
}

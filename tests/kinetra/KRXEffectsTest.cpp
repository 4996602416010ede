// The built-in effects played through a host of the tests' own: pixels of framebuffer objects for
// what they draw, and recording drawables for where and how they draw each image.

#include "KRXBuildAppear.h"
#include "KRXDrop.h"
#include "KRXPivot.h"
#include "KRXPivot_Fancy.h"
#include "KRXDissolve.h"
#include "KRXFadeThroughBlack.h"
#include "KRXFlip.h"
#include "KRXMoveIn.h"
#include "KRXPush.h"
#include "KRXReveal.h"
#include "KRXRevealAndFadeOut.h"
#include "KRXRevolveCube.h"
#include "KRXRevolveCubeOpposite.h"
#include "KRXScaleUp.h"
#include "KRXTexturedRectangle.h"
#include "KRXTransition3DMosaicLarge.h"
#include "KRXTransition3DMosaicSmall.h"
#include "KRXTwirl.h"
#include "KRXTransitionCurve.h"

#include "GLTestSupport.h"
#include "KRXRecordingDrawable.h"
#include "KRXTestAnimationHost.h"

#include "KRXRectWrapper.h"

#include "Dictionary.h"
#include "MutableArray.h"
#include "Number.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

class KRXEffectsTest : public GLSessionTest {
protected:
    Ref<KRXTexturedRectangle> solid(QRgb colour, int width = kWidth, int height = kHeight)
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return KRXTexturedRectangle::createWithBitmap(image, false, 32, false, KRXAlphaTypePremultiplied, m_session.get());
    }
    Ref<MutableArray> images(std::initializer_list<Ref<Object>> drawables) { return MutableArray::make(drawables); }
    Rect slide() const { return Rect::makeXYWH(0, 0, kWidth, kHeight); }
    /// A playback drawn into a cleared framebuffer, the pixel at the point read back.
    unsigned frameAt(KRXAnimationPlugin& effect, float percent, Array* drawables, int x, int y)
    {
        clear();
        effect.renderFrame(percent, drawables);
        return pixels().pixel(x, y);
    }
    Ref<KRXRecordingDrawable> recording(const QString& name, float width = kWidth, float height = kHeight)
    {
        return makeRef<KRXRecordingDrawable>(name, Size::make(width, height), &draws);
    }

    std::vector<KRXRecordedDraw> draws;
};

bool channelsWithin(unsigned actual, unsigned expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

} // namespace

TEST_F(KRXEffectsTest, DissolveMixesTheSlidesOnTheEasedPercent)
{
    KRXTestAnimationHost host(m_session.get(), slide());
    Ref<KRXAnimationPlugin> dissolve = host.play(KRXDissolve::pluginClass());
    Ref<MutableArray> slides = images({solid(0xFFFF0000), solid(0xFF0000FF)});
    EXPECT_TRUE(pixelsClose(frameAt(*dissolve, 0, slides.get(), 512, 384), 0xFFFF0000));
    const unsigned middle = frameAt(*dissolve, 0.5f, slides.get(), 512, 384);
    EXPECT_TRUE(channelsWithin(middle, 0xFF800080, 2)) << std::hex << middle;
    EXPECT_TRUE(pixelsClose(frameAt(*dissolve, 1, slides.get(), 100, 700), 0xFF0000FF));
    EXPECT_EQ(dissolve->regionForFrame(0.3f, slides.get()), slide());
}

TEST_F(KRXEffectsTest, AppearDrawsTheObjectOnlyAtTheEnd)
{
    const Rect frame = Rect::makeXYWH(100, 50, 64, 32);
    KRXTestAnimationHost host(m_session.get(), frame, 0, 1);
    Ref<KRXAnimationPlugin> appear = host.play(KRXBuildAppear::pluginClass());
    Ref<MutableArray> object = images({solid(0xFF00FF00, 64, 32)});
    EXPECT_EQ(frameAt(*appear, 0.99f, object.get(), 120, 60), 0u);
    EXPECT_TRUE(pixelsClose(frameAt(*appear, 1, object.get(), 120, 60), 0xFF00FF00));
    EXPECT_EQ(pixels().pixel(99, 60), 0u);
}

TEST_F(KRXEffectsTest, FlatTransitionsPlaceAndFadeTheirImages)
{
    const Rect d = Rect::makeXYWH(10, 20, 200, 100);
    struct Row {
        const char* name;
        const KRXAnimationPluginClass& effect;
        int code;
        float percent;
        // The draws expected, in order: image, x, y, opacity.
        std::vector<std::tuple<const char*, float, float, float>> expected;
    };
    const Row rows[] = {
        {"push from the left at 0", KRXPush::pluginClass(), 10, 0, {{"in", -190, 20, 1}, {"out", 10, 20, 1}}},
        {"push from the left at 1", KRXPush::pluginClass(), 10, 1, {{"in", 10, 20, 1}, {"out", 210, 20, 1}}},
        {"push upward at 0", KRXPush::pluginClass(), 13, 0, {{"in", 10, 120, 1}, {"out", 10, 20, 1}}},
        {"move in from the right at 0", KRXMoveIn::pluginClass(), 11, 0, {{"out", 10, 20, 1}, {"in", 210, 20, 1}}},
        {"move in from the top left at 0", KRXMoveIn::pluginClass(), 14, 0, {{"out", 10, 20, 1}, {"in", -190, -80, 1}}},
        {"reveal to the right at 1", KRXReveal::pluginClass(), 10, 1, {{"in", 10, 20, 1}, {"out", 210, 20, 1}}},
        {"reveal with fade at 1", KRXRevealAndFadeOut::pluginClass(), 12, 1, {{"in", 10, 20, 1}, {"out", 10, 120, 0}}},
        {"fade through black at 0.25", KRXFadeThroughBlack::pluginClass(), 0, 0.25f, {{"out", 10, 20, 0.5f}}},
        {"fade through black at 0.5", KRXFadeThroughBlack::pluginClass(), 0, 0.5f, {{"in", 10, 20, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        draws.clear();
        KRXTestAnimationHost host(m_session.get(), d, row.code);
        Ref<KRXAnimationPlugin> effect = host.play(row.effect);
        Ref<MutableArray> slides = images({recording("out", 200, 100), recording("in", 200, 100)});
        effect->renderFrame(row.percent, slides.get());
        ASSERT_EQ(draws.size(), row.expected.size());
        for (std::size_t i = 0; i < draws.size(); ++i) {
            const auto& [image, x, y, opacity] = row.expected[i];
            EXPECT_EQ(draws[i].image, image) << i;
            EXPECT_EQ(draws[i].offset, Point::make(x, y)) << i;
            EXPECT_NEAR(draws[i].opacity, opacity, 1e-6) << i;
        }
    }
    EXPECT_FALSE(m_session->isClipped());
}

TEST_F(KRXEffectsTest, ScaleInDrawsTheIncomingSlideFiveTimesLargeAndTransparentAtFirst)
{
    KRXTestAnimationHost host(m_session.get(), slide(), 33);
    Ref<KRXAnimationPlugin> scale = host.play(KRXScaleUp::pluginClass());
    Ref<KRXRecordingDrawable> incoming = recording("in");
    Ref<MutableArray> slides = images({recording("out"), incoming});
    scale->renderFrame(0, slides.get());
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].image, "out");
    EXPECT_EQ(draws[1].image, "in");
    EXPECT_FLOAT_EQ(draws[1].opacity, 0);
    ASSERT_EQ(draws[1].transforms.size(), 1u);
    EXPECT_DOUBLE_EQ(draws[1].transforms[0]->scales()[0], 5);
    // The transform is the draw's alone.
    EXPECT_EQ(incoming->emphasisEffectTransforms()->count(), 0u);
}

TEST_F(KRXEffectsTest, CubeTurnsTheFacesAndPullsBackItsFrontEdge)
{
    KRXTestAnimationHost host(m_session.get(), slide(), 13);
    Ref<KRXAnimationPlugin> effect = host.play(KRXRevolveCube::pluginClass());
    auto& cube = static_cast<KRXRevolveCube&>(*effect);
    EXPECT_NEAR(cube._minPullForFrontEdge(0.5f), 159.058, 0.001);
    EXPECT_NEAR(cube._minPullForFrontEdge(0), 0, 1e-4);
    EXPECT_NEAR(cube._minPullForFrontEdge(1), 0, 1e-4);
    EXPECT_EQ(effect->regionForFrame(0.5f, nullptr), m_session->slideRect());

    Ref<MutableArray> two = images({recording("out"), recording("in")});
    effect->renderFrame(0, two.get());
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].image, "out");
    EXPECT_FLOAT_EQ(draws[0].opacity, 1);
    EXPECT_FLOAT_EQ(draws[1].opacity, 0.5f);

    // As a build with one image: nothing at 0, the face half turned at three quarters' opacity.
    draws.clear();
    Ref<MutableArray> one = images({recording("object")});
    effect->renderFrame(0, one.get());
    EXPECT_TRUE(draws.empty());
    effect->renderFrame(0.5f, one.get());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].opacity, 0.75f);
    ASSERT_EQ(draws[0].transforms.size(), 1u);
    EXPECT_TRUE(draws[0].transforms[0]->isRotated());

    // The tumbler shows only the arriving face from the middle on.
    draws.clear();
    Ref<KRXAnimationPlugin> tumbler = host.play(KRXRevolveCubeOpposite::pluginClass());
    tumbler->renderFrame(0.5f, two.get());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].image, "in");
}

TEST_F(KRXEffectsTest, FlipShowsTheFaceTurnedMoreTowardTheViewer)
{
    KRXTestAnimationHost host(m_session.get(), slide(), 11);
    Ref<KRXAnimationPlugin> flip = host.play(KRXFlip::pluginClass());
    Ref<MutableArray> slides = images({recording("out"), recording("in")});
    // e = 0.5 falls between these percents.
    flip->renderFrame(0.49f, slides.get());
    flip->renderFrame(0.51f, slides.get());
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].image, "out");
    EXPECT_GT(draws[0].opacity, 0.5f);
    EXPECT_EQ(draws[1].image, "in");
    EXPECT_GT(draws[1].opacity, 0.5f);
}

TEST_F(KRXEffectsTest, MosaicCutsTheSlideIntoCentredSquareTiles)
{
    KRXTestAnimationHost host(m_session.get(), slide(), 12);
    Ref<KRXAnimationPlugin> small = host.play(KRXTransition3DMosaicSmall::pluginClass());
    Array* tiles = static_cast<KRXTransition3DMosaicSmall&>(*small).particles();
    ASSERT_EQ(tiles->count(), 63u);
    Rect bounds = objectCast<KRXRectWrapper>(tiles->objectAtIndex(0))->rect();
    for (std::size_t i = 0; i < tiles->count(); ++i) {
        const Rect tile = objectCast<KRXRectWrapper>(tiles->objectAtIndex(i))->rect();
        EXPECT_EQ(tile.size, Size::make(126, 126));
        bounds = unionRect(bounds, tile);
    }
    EXPECT_EQ(bounds, Rect::makeXYWH(-55, -57, 9 * 126, 7 * 126));

    Ref<KRXAnimationPlugin> large = host.play(KRXTransition3DMosaicLarge::pluginClass());
    Array* largeTiles = static_cast<KRXTransition3DMosaicSmall&>(*large).particles();
    ASSERT_EQ(largeTiles->count(), 12u);
    EXPECT_EQ(objectCast<KRXRectWrapper>(largeTiles->objectAtIndex(0))->rect().size, Size::make(281, 281));

    // The last tile in play order starts at 0.6: still black-backed and unturned there.
    Ref<MutableArray> slides = images({recording("out"), recording("in")});
    large->renderFrame(0.6f, slides.get());
    ASSERT_EQ(draws.size(), 24u);
    const Rect last = objectCast<KRXRectWrapper>(largeTiles->objectAtIndex(11))->rect();
    bool lastAtRest = false;
    for (const KRXRecordedDraw& draw : draws)
        lastAtRest = lastAtRest || (draw.image == "out" && draw.part.origin == last.origin && draw.opacity == 1);
    EXPECT_TRUE(lastAtRest);
}

TEST_F(KRXEffectsTest, MosaicOfOneTileTurnsItOverTheWholeRun)
{
    KRXTestAnimationHost host(m_session.get(), Rect::makeXYWH(0, 0, 1, 1), 12);
    Ref<KRXAnimationPlugin> mosaic = host.play(KRXTransition3DMosaicLarge::pluginClass());
    ASSERT_EQ(static_cast<KRXTransition3DMosaicSmall&>(*mosaic).particles()->count(), 1u);
    Ref<MutableArray> slides = images({recording("out", 1, 1), recording("in", 1, 1)});
    mosaic->renderFrame(0.5f, slides.get());
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].opacity, 0.5f);
    EXPECT_FLOAT_EQ(draws[1].opacity, 0.5f);
}

TEST(KRXTwirlTest, UpgradesAndDowngradesTheStoredDirection)
{
    const KRXAnimationPluginClass& twirl = KRXTwirl::pluginClass();
    ASSERT_TRUE(twirl.adoptsArchiving());
    struct Row {
        const char* name;
        bool hasDirection;
        std::uint64_t version;
        int direction;
        const char* warning;
    };
    const Row rows[] = {
        {"older without a direction", false, 62005051899ULL, 143, ""},
        {"newer without a direction", false, 62005051900ULL, 143, "Did not find expected twirl transition direction attribute."},
        {"older with a direction", true, 62005051899ULL, 144, "Found unexpected twirl transition direction attribute."},
        {"newer with a direction", true, 70000000000ULL, 144, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<MutableDictionary> stored = MutableDictionary::make();
        if (row.hasDirection)
            stored->setObject(Number::fromInt(144), QStringLiteral("direction"));
        Ref<Dictionary> attributes = stored;
        QString warning;
        twirl.upgradeAttributes(&attributes, "vantor:twirl", &warning, 3, row.version);
        EXPECT_EQ(objectCast<Number>(attributes->objectForKey(QStringLiteral("direction")))->intValue(), row.direction);
        EXPECT_EQ(warning, row.warning);
    }
    EXPECT_FALSE(KRXDissolve::pluginClass().adoptsArchiving());
}

TEST_F(KRXEffectsTest, PivotCompositesDrawFadedCopiesWithoutTheOutgoingSlide)
{
    KRXTestAnimationHost host(m_session.get(), slide(), 30);
    Ref<KRXAnimationPlugin> pivot = host.play(KRXPivot_Fancy::pluginClass());
    Ref<MutableArray> slides = images({recording("out"), recording("in")});
    pivot->renderFrame(1, slides.get());
    ASSERT_EQ(draws.size(), 4u);
    for (const KRXRecordedDraw& draw : draws) {
        EXPECT_EQ(draw.image, "in");
        EXPECT_FLOAT_EQ(draw.opacity, 0.25f);
    }
    EXPECT_TRUE(KRXPivot::drawBackgroundSlide());

    // A single code draws the outgoing slide under the turning one.
    draws.clear();
    host.setDirection(14);
    pivot->renderFrame(0, slides.get());
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].image, "out");
    EXPECT_EQ(draws[1].image, "in");
    const KRXPivotGeometry corner = KRXPivotGeometry::forCode(14, slide());
    EXPECT_EQ(corner.pivot, Point::make(kWidth, kHeight));
    EXPECT_FLOAT_EQ(corner.baseAngle + corner.sign * corner.sweep * 0, 270);
    EXPECT_FLOAT_EQ(corner.baseAngle + corner.sign * corner.sweep * 1, 360);
}

TEST_F(KRXEffectsTest, PivotTurnsTheIncomingSlideInPlaceByTheEnd)
{
    KRXTestAnimationHost host(m_session.get(), slide(), 14);
    Ref<KRXAnimationPlugin> pivot = host.play(KRXPivot::pluginClass());
    Ref<MutableArray> slides = images({solid(0xFFFF0000), solid(0xFF0000FF)});
    // At the start the incoming slide lies turned away beyond the corner: the outgoing one shows.
    EXPECT_TRUE(pixelsClose(frameAt(*pivot, 0, slides.get(), 512, 384), 0xFFFF0000));
    EXPECT_TRUE(pixelsClose(frameAt(*pivot, 1, slides.get(), 512, 384), 0xFF0000FF));
    EXPECT_TRUE(pixelsClose(pixels().pixel(3, 3), 0xFF0000FF));
}

TEST_F(KRXEffectsTest, DropPicksItsBouncesByDurationAndLandsInPlace)
{
    EXPECT_EQ(KRXDrop::curveForDuration(0.5), KRXDrop::_yCurve_2());
    EXPECT_EQ(KRXDrop::curveForDuration(0.5001), KRXDrop::_yCurve_3());
    EXPECT_EQ(KRXDrop::curveForDuration(1.0), KRXDrop::_yCurve_4());
    EXPECT_EQ(KRXDrop::curveForDuration(9), KRXDrop::_yCurve_8());
    const Rect d = Rect::makeXYWH(10, 20, 200, 100);
    KRXTestAnimationHost host(m_session.get(), d, 0, 3, 0.5);
    Ref<KRXAnimationPlugin> drop = host.play(KRXDrop::pluginClass());
    Ref<MutableArray> slides = images({recording("out", 200, 100), recording("in", 200, 100)});
    drop->renderFrame(0, slides.get());
    drop->renderFrame(1, slides.get());
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[1].offset, Point::make(10, -80));
    EXPECT_EQ(draws[3].offset, Point::make(10, 20));
}

TEST_F(KRXEffectsTest, TwirlSpinsBothSlidesAndFadesBetweenThem)
{
    KRXTestAnimationHost host(m_session.get(), slide(), 143);
    Ref<KRXAnimationPlugin> twirl = host.play(KRXTwirl::pluginClass());
    Ref<MutableArray> slides = images({recording("out"), recording("in")});
    twirl->renderFrame(0, slides.get());
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].opacity, 1);
    EXPECT_FLOAT_EQ(draws[1].opacity, 0);
    EXPECT_EQ(static_cast<KRXTwirl&>(*twirl).lastOption(), 140);
    twirl->renderFrame(1, slides.get());
    EXPECT_FLOAT_EQ(draws[2].opacity, 0);
    EXPECT_FLOAT_EQ(draws[3].opacity, 1);
    // Two turns over the run with option 140; none with 141.
    EXPECT_FLOAT_EQ(KRXTwirl::_spinCurve()->YgivenX(1), 2);
    static_cast<KRXTwirl&>(*twirl)._reInitCurves(141);
    EXPECT_FLOAT_EQ(KRXTwirl::_spinCurve()->YgivenX(0.5f), 0);
    static_cast<KRXTwirl&>(*twirl)._reInitCurves(140);
}

#include "KRREffectGroupRenderable.h"

#include "KRRBitmapRenderingQualityInfo.h"
#include "KRRCompositorLayer.h"
#include "KRRFilterInfo.h"
#include "KRRIXFilterDescriptor.h"
#include "KRRRenderableRef.h"
#include "KRRShadow.h"
#include "PigmaraTestSupport.h"

#include "TestSupport.h"

#include "Array.h"
#include "Color.h"
#include "Exception.h"
#include "FilterImage.h"
#include "GraphicsContext.h"
#include "MutableArray.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>

using pigmaratest::FilledRenderable;
using pigmaratest::MovingFilterRep;
using pigmaratest::NothingFilterRep;
using pigmaratest::RecordingCanvas;
using pigmaratest::TestEffectGroupOwner;

namespace {

/// A group of two overlapping squares on a canvas that draws straight into bitmaps.
class EffectGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 100, 80));
        canvas->setUsesCompositor(false);
        group = KRREffectGroupRenderable::create(&owner);
        back = FilledRenderable::make(Rect::makeXYWH(10, 10, 40, 30));
        back->color = Color::calibratedRGB(1, 0.5f, 0.25f, 1);
        front = FilledRenderable::make(Rect::makeXYWH(30, 20, 40, 30));
        front->color = Color::calibratedRGB(0.5f, 1, 0.5f, 1);
        group->setRenderables(Array::make({back, front}).get());
        group->setCanvas(canvas.get());
        canvas->objects->addObject(group);
        canvas->reset();
    }
    void TearDown() override
    {
        group->setCanvas(nullptr);
        group->setRenderables(nullptr);
    }

    /// The canvas drawn straight into a bitmap of its size over its background colour.
    QImage drawDirect()
    {
        QImage image(100, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, 80);
        context->scaleCTM(1, -1);
        {
            CurrentGraphicsContextScope current(context.get(), true);
            canvas->drawRect(canvas->bounds());
        }
        context->flush();
        return image;
    }

    /// Draws the group's tile for a canvas rectangle into a scratch context, as the compositor does.
    void drawTile(const Rect& rect)
    {
        QImage scratch(100, 80, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&scratch);
        CurrentGraphicsContextScope current(context.get(), true);
        group->drawRect(rect);
    }

    TestEffectGroupOwner owner;
    Ref<RecordingCanvas> canvas;
    Ref<KRREffectGroupRenderable> group;
    Ref<FilledRenderable> back;
    Ref<FilledRenderable> front;
};

/// A member that is composited against what lies behind it.
class SubcompositedMember : public FilledRenderable {
public:
    static Ref<SubcompositedMember> make(const Rect& rect)
    {
        Ref<SubcompositedMember> member = Ref<SubcompositedMember>::adopt(new SubcompositedMember);
        member->placeAt(rect);
        return member;
    }
    bool needsSubcomposite() const override { return true; }

protected:
    SubcompositedMember() = default;
    ~SubcompositedMember() override = default;
};

/// The reason of the assertion the call raises in the test harness, or "" when it raised none.
template <class Function>
QString reportedReason(Function&& function)
{
    try {
        function();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return {};
}

int multiplied(float background, float source)
{
    return int(std::lround(background * source * 255.0f));
}

} // namespace

TEST_F(EffectGroupTest, MembersPointAtTheGroupWhileTheyBelongToIt)
{
    EXPECT_EQ(back->effectGroupRenderable(), group.get());
    EXPECT_EQ(front->effectGroupRenderable(), group.get());
    EXPECT_EQ(back->canvas(), canvas.get()) << "the canvas is passed on";

    // An equal array changes nothing: no redisplay.
    group->setRenderables(Array::make({back, front}).get());
    EXPECT_TRUE(canvas->erasedRects.empty());
    EXPECT_EQ(canvas->invalidations, 0);

    group->setRenderables(Array::make({front}).get());
    EXPECT_EQ(back->effectGroupRenderable(), nullptr);
    EXPECT_EQ(front->effectGroupRenderable(), group.get());
    EXPECT_GT(canvas->invalidations, 0);

    {
        Ref<KRREffectGroupRenderable> passing = KRREffectGroupRenderable::create(&owner);
        passing->setRenderables(Array::make({back}).get());
        EXPECT_EQ(back->effectGroupRenderable(), passing.get());
    }
    EXPECT_EQ(back->effectGroupRenderable(), nullptr) << "a group that goes lets its members go";

    EXPECT_TRUE(reportedReason([] { KRREffectGroupRenderable::create(nullptr); }).contains("owner"));
}

TEST_F(EffectGroupTest, TheSameBlendModeOrFilterListDoesNothing)
{
    group->setBlendMode(1);
    EXPECT_EQ(canvas->invalidations, 1);
    group->setBlendMode(1);
    EXPECT_EQ(canvas->invalidations, 1);

    Ref<Array> reps = Array::make({MovingFilterRep::make(Point::make(1, 0))});
    group->setFilterReps(reps.get());
    const int afterFirst = canvas->invalidations;
    EXPECT_GT(afterFirst, 1);
    group->setFilterReps(reps.get());
    EXPECT_EQ(canvas->invalidations, afterFirst);
}

TEST_F(EffectGroupTest, OpacityIsAppliedOnceByWhoeverDrawsTheGroup)
{
    struct Case {
        const char* name;
        int blend;
        bool filter;
        bool independent;
        bool reflection;
        bool handles;
        float layerOpacity;
        float printOpacity;
    };
    const Case cases[] = {
        {"nothing", 0, false, false, false, false, 0.5f, 0.5f},
        {"blend", 1, false, false, false, true, 1.0f, 1.0f},
        {"filter", 0, true, false, false, true, 0.5f, 0.5f},
        {"hidden filter", 0, false, false, false, false, 0.5f, 0.5f},
        {"independent", 1, true, true, false, false, 1.0f, 1.0f},
        {"reflection", 0, true, false, true, false, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->setBlendMode(c.blend);
        const bool hidden = std::string(c.name) == "hidden filter";
        group->setFilterReps(c.filter || hidden ? Array::make({MovingFilterRep::make(Point::zero(), !hidden)}).get()
                                                : Array::make().get());
        group->setHasIndependentOpacity(c.independent);
        group->setActsAsReflectionOfUnshadowed(c.reflection);
        group->setOpacity(0.5f);
        EXPECT_EQ(group->hasVisibleFilters(), c.filter);
        EXPECT_EQ(group->handlesOpacityForRenderables(), c.handles);
        EXPECT_EQ(back->opacityForCompositorLayer(), c.handles ? 1.0f : 1.0f * back->opacity());
        EXPECT_EQ(group->opacityForCompositorLayer(), c.layerOpacity);
        EXPECT_EQ(group->opacityForPrint(), c.printOpacity);
    }

    // With a blend the group draws the opacity itself, so a change redraws it; without one the
    // compositor applies the new value and nothing is drawn again.
    group->setActsAsReflectionOfUnshadowed(false);
    group->setHasIndependentOpacity(false);
    group->setBlendMode(1);
    canvas->reset();
    group->setOpacity(0.75f);
    EXPECT_EQ(canvas->invalidations, 1);
    group->setBlendMode(0);
    canvas->reset();
    group->setOpacity(0.25f);
    EXPECT_EQ(canvas->invalidations, 0);
}

TEST_F(EffectGroupTest, OnlyMembersAndTheirReferencesInvalidateTheGroup)
{
    Ref<FilledRenderable> stranger = FilledRenderable::make(Rect::makeXYWH(0, 0, 5, 5));
    EXPECT_TRUE(reportedReason([&] { group->renderable(stranger.get(), Rect::makeXYWH(0, 0, 5, 5), true); })
                    .contains(QStringLiteral("KRREffectGroupRenderable invalidated by an incorrect renderable")));
    {
        testsupport::AssertionsAsInProgram asInProgram;
        group->renderable(stranger.get(), Rect::makeXYWH(0, 0, 5, 5), true);
    }
    EXPECT_TRUE(canvas->erasedRects.empty()) << "nothing is marked";

    Ref<KRREffectGroupRenderable> empty = KRREffectGroupRenderable::create(&owner);
    EXPECT_FALSE(reportedReason([&] { empty->renderable(back.get(), Rect::makeXYWH(0, 0, 5, 5), true); }).isEmpty());
    EXPECT_EQ(empty->alignmentBounds(), Rect::zero());
    EXPECT_EQ(empty->geometricBounds(), Rect::zero());
    EXPECT_EQ(empty->effectedBounds(), Rect::zero());

    // A member standing as a reference counts as its renderable.
    Ref<FilledRenderable> shown = FilledRenderable::make(Rect::makeXYWH(0, 0, 5, 5));
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(shown.get());
    group->setRenderables(Array::make({back, ref}).get());
    canvas->reset();
    EXPECT_TRUE(reportedReason([&] { group->renderable(shown.get(), Rect::makeXYWH(1, 2, 3, 4), true); }).isEmpty());
    ASSERT_EQ(canvas->erasedRects.size(), 1u);
    EXPECT_EQ(canvas->erasedRects[0], Rect::makeXYWH(1, 2, 3, 4));
}

TEST_F(EffectGroupTest, AChangeBeneathASubcompositedMemberGrowsByWhatThatMemberRepaints)
{
    Ref<SubcompositedMember> above = SubcompositedMember::make(Rect::makeXYWH(30, 20, 40, 30));
    above->setShadow(KRRShadow::create(0, 0, 5, 1.0f, Color::black().get()).get());
    group->setRenderables(Array::make({back, above}).get());
    struct Case {
        const char* name;
        Rect changed;
        Rect marked;
    };
    const Case cases[] = {
        {"under the member above", Rect::makeXYWH(30, 20, 5, 5), Rect::makeXYWH(25, 15, 15, 15)},
        {"beside it", Rect::makeXYWH(10, 10, 5, 5), Rect::makeXYWH(10, 10, 5, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->reset();
        group->renderable(back.get(), c.changed, false);
        // The member above tells the group of its own repaint too; the group's answer comes last.
        ASSERT_FALSE(canvas->erasedRects.empty());
        EXPECT_EQ(canvas->erasedRects.back(), c.marked);
    }
    canvas->reset();
    group->renderable(above.get(), Rect::makeXYWH(30, 20, 5, 5), false);
    ASSERT_EQ(canvas->erasedRects.size(), 1u);
    EXPECT_EQ(canvas->erasedRects[0], Rect::makeXYWH(30, 20, 5, 5)) << "only members above the one that changed";
}

TEST_F(EffectGroupTest, AnEraseKeepsThePictureAndAnInvalidationRenewsIt)
{
    group->setFilterReps(Array::make({MovingFilterRep::make(Point::zero())}).get());
    drawTile(group->erasableBounds());
    ASSERT_TRUE(group->hasCachedPreBlendImage());
    group->renderable(back.get(), Rect::makeXYWH(10, 10, 5, 5), false);
    EXPECT_TRUE(group->hasCachedPreBlendImage());
    group->renderable(back.get(), Rect::makeXYWH(10, 10, 5, 5), true);
    EXPECT_FALSE(group->hasCachedPreBlendImage());

    // A group of drawables renews its picture on an erase too.
    drawTile(group->erasableBounds());
    owner.group = true;
    group->renderable(back.get(), Rect::makeXYWH(10, 10, 5, 5), false);
    EXPECT_FALSE(group->hasCachedPreBlendImage());
}

TEST_F(EffectGroupTest, TheFiltersSpreadTheAlignmentBounds)
{
    const Rect members = Rect::makeXYWH(10, 10, 60, 40);
    EXPECT_EQ(group->alignmentBounds(), members);
    EXPECT_EQ(group->geometricBounds(), members);

    group->setFilterReps(Array::make({MovingFilterRep::make(Point::make(10, 0))}).get());
    EXPECT_EQ(group->alignmentBounds(), Rect::makeXYWH(10, 10, 70, 40)) << "10 wider";
    EXPECT_EQ(group->effectedBounds(), members) << "the spread enters through the alignment bounds only";
    canvas->reset();
    group->renderable(back.get(), Rect::makeXYWH(10, 10, 5, 5), true);
    ASSERT_EQ(canvas->erasedRects.size(), 1u);
    EXPECT_EQ(canvas->erasedRects[0], Rect::makeXYWH(10, 10, 15, 5)) << "a change is marked where the filter spreads it";

    // Hidden filters, nothing or an unbounded output leave the bounds as the members give them.
    group->setFilterReps(Array::make({MovingFilterRep::make(Point::make(10, 0), false)}).get());
    EXPECT_EQ(group->alignmentBounds(), members);
    EXPECT_TRUE(reportedReason([&] { group->setFilterReps(Array::make({NothingFilterRep::make()}).get()); })
                    .contains(QStringLiteral("invalid nil value for variable/parameter result")));
    {
        testsupport::AssertionsAsInProgram asInProgram;
        group->setFilterReps(Array::make({NothingFilterRep::make()}).get());
        EXPECT_EQ(group->alignmentBounds(), members);
    }
}

TEST_F(EffectGroupTest, TileRequestsAtOneZoomFilterOnceWhenTheFirstAskedForTheWholeGroup)
{
    Ref<MovingFilterRep> rep = MovingFilterRep::make(Point::zero());
    group->setFilterReps(Array::make({rep}).get());
    const Rect whole = group->erasableBounds();
    const int afterBounds = rep->runs;

    drawTile(whole);
    drawTile(Rect::makeXYWH(10, 10, 20, 20));
    EXPECT_EQ(rep->runs - afterBounds, 1) << "the second tile is a crop of the kept picture";

    group->flushCompositorLayer();
    EXPECT_FALSE(group->hasCachedPreBlendImage());
    const int before = rep->runs;
    drawTile(Rect::makeXYWH(10, 10, 20, 20));
    drawTile(whole);
    EXPECT_EQ(rep->runs - before, 2) << "a part is never kept";
    EXPECT_TRUE(group->hasCachedPreBlendImage());
}

TEST_F(EffectGroupTest, AMultiplyGroupDrawnStraightIntoABitmapMultipliesWhatLiesBeneath)
{
    group->setBlendMode(int(BlendMode::Multiply));
    const float bg[3] = {0.8f, 0.6f, 0.4f};
    canvas->setBackgroundColor(Color::calibratedRGB(bg[0], bg[1], bg[2], 1));
    const QImage image = drawDirect();
    struct Probe {
        const char* name;
        int x, y;
        float r, g, b;
    };
    const Probe probes[] = {
        {"background", 5, 5, 1, 1, 1},
        {"back square", 15, 15, 1, 0.5f, 0.25f},
        {"front over back", 40, 30, 0.5f, 1, 0.5f},
        {"front alone", 65, 45, 0.5f, 1, 0.5f},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        const QRgb pixel = image.pixel(p.x, p.y);
        EXPECT_NEAR(qRed(pixel), multiplied(bg[0], p.r), 2);
        EXPECT_NEAR(qGreen(pixel), multiplied(bg[1], p.g), 2);
        EXPECT_NEAR(qBlue(pixel), multiplied(bg[2], p.b), 2);
    }
}

TEST_F(EffectGroupTest, PrintingFiltersAPrivateBitmapAtTheContextsResolution)
{
    Ref<MovingFilterRep> rep = MovingFilterRep::make(Point::make(20, 0));
    group->setFilterReps(Array::make({rep}).get());
    // The members' erasable bounds, not the group's (which the filter widens).
    const float width = unionRect(back->erasableBounds(), front->erasableBounds()).width();
    ASSERT_EQ(width, 60);
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        QImage page(int(100 * scale), int(80 * scale), QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        {
            Ref<GraphicsContext> context = GraphicsContext::makeForImage(&page, scale);
            EXPECT_EQ(context->renderingResolution(), 72 * scale);
            context->translateCTM(0, 80);
            context->scaleCTM(1, -1);
            group->renderLayeredIntoContext(*context);
            context->flush();
        }
        EXPECT_EQ(rep->lastInputExtent.width(), width * scale) << "the private bitmap grows with the resolution";
        // The filtered picture is moved by 20 device pixels of the private bitmap: 20 / scale units.
        const int shifted = int(std::lround((10 + 20 / scale + 2) * scale));
        EXPECT_EQ(qRed(page.pixel(shifted, int(15 * scale))), 255) << "the back square, moved";
        EXPECT_EQ(qGreen(page.pixel(shifted, int(15 * scale))), 128);
        EXPECT_EQ(page.pixel(int(11 * scale), int(15 * scale)), qRgb(255, 255, 255)) << "not at its own place";
    }
}

TEST_F(EffectGroupTest, InReflectionModeThePictureIsTheMembersThenWhatTheFiltersAdd)
{
    front->setShadow(KRRShadow::create(315, 4, 2, 1.0f, Color::black().get()).get());
    group->setActsAsReflectionOfUnshadowed(true);
    Ref<MovingFilterRep> rep = MovingFilterRep::make(Point::make(0, 60));
    group->setFilterReps(Array::make({rep}).get());
    QImage page(100, 160, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&page);
        context->translateCTM(0, 160);
        context->scaleCTM(1, -1);
        group->renderLayeredIntoContext(*context);
        context->flush();
    }
    EXPECT_EQ(page.pixel(15, 15), qRgb(255, 128, 64)) << "the member itself, unfiltered";
    EXPECT_EQ(page.pixel(15, 75), qRgb(255, 128, 64)) << "its filtered copy";
    EXPECT_NE(page.pixel(72, 35), qRgb(255, 255, 255)) << "the member's shadow";
    EXPECT_EQ(page.pixel(72, 95), qRgb(255, 255, 255)) << "the copy is made without the shadow";
    EXPECT_TRUE(front->shadow()) << "the shadow is back afterwards";

    Ref<MutableArray> layers = MutableArray::make();
    group->addLayersToArray(layers.get());
    Ref<MutableArray> expected = MutableArray::make();
    static_cast<KRRRenderable*>(group.get())->KRRRenderable::addLayersToArray(expected.get());
    front->addLayersToArray(expected.get());
    back->addLayersToArray(expected.get());
    EXPECT_TRUE(layers->isEqual(expected.get())) << "the group's own first, then the members front to back";
}

TEST_F(EffectGroupTest, MessagesForTheWholeGroupReachEveryMember)
{
    group->viewScaleDidChange();
    EXPECT_EQ(back->viewScaleChanges, 1);
    EXPECT_EQ(front->viewScaleChanges, 1);

    Ref<KRRBitmapRenderingQualityInfo> info = KRRBitmapRenderingQualityInfo::create(2, 1.0f);
    group->addBitmapsToRenderingQualityInfo(*info);
    EXPECT_EQ(back->qualityInfos, 1);
    EXPECT_EQ(front->qualityInfos, 1);

    const Rect clip = Rect::makeXYWH(0, 0, 30, 30);
    group->setClipRect(clip);
    EXPECT_EQ(group->clipRect(), clip);
    EXPECT_EQ(back->clipRect(), clip);
    EXPECT_EQ(front->clipRect(), clip);

    // A member that cannot be subcomposited makes the group unable to; an empty group answers as
    // any renderable.
    EXPECT_TRUE(group->canSubcomposite());
    EXPECT_TRUE(KRREffectGroupRenderable::create(&owner)->canSubcomposite());
    EXPECT_FALSE(group->dynamicallyTranslating());
}

TEST_F(EffectGroupTest, UnboundedMemberEffectedBoundsAreReportedAndKept)
{
    const float inf = std::numeric_limits<float>::infinity();
    back->setOverriddenEffectedBounds(Rect::makeXYWH(0, 0, inf, 10));
    group->invalidateBoundingBox();
    EXPECT_TRUE(reportedReason([&] { group->effectedBounds(); }).contains("computed invalid renderable effected bounds"));
    testsupport::AssertionsAsInProgram asInProgram;
    group->invalidateBoundingBox();
    EXPECT_TRUE(std::isinf(group->effectedBounds().width())) << "the value is kept all the same";
}

TEST_F(EffectGroupTest, TheDescriptionNamesTheMembers)
{
    const QString text = group->description();
    EXPECT_TRUE(text.contains(" renderables:")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1Char('>')) || text.endsWith(QLatin1Char(')'))) << "inserted before the last character";
}

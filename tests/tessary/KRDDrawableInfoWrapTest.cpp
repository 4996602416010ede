#include "KRDDrawableInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableAttachment.h"

#include "TessaryTestDrawable.h"

#include "KRRShadow.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"
#include "KRRWrapPolygon.h"
#include "KRWPExternalTextWrap.h"

#include "BezierPath.h"

#include <gtest/gtest.h>

namespace {

/// A 100 × 50 drawable at (20, 30).
Ref<TessaryTestDrawable> wrapTestDrawable()
{
    return TessaryTestDrawable::make(KRDAffineGeometry::create(Size::make(100, 50), Size::make(100, 50), true, false,
        Point::make(20, 30), 0, false, false, 0, 0).get());
}

Ref<KRWPExternalTextWrap> wrapTestSettings(std::int32_t style, bool floating, float margin, float alphaThreshold = 0)
{
    return KRWPExternalTextWrap::make(style, floating, false, 0, 0, 0, margin, alphaThreshold);
}

Ref<KRRStroke> wrapTestStroke(float width)
{
    Ref<KRRStroke> stroke = KRRStroke::make();
    stroke->setWidth(width);
    return stroke;
}

void expectWrapRect(const Rect& actual, float x, float y, float width, float height, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.minX(), x, tolerance);
    EXPECT_NEAR(actual.minY(), y, tolerance);
    EXPECT_NEAR(actual.width(), width, tolerance);
    EXPECT_NEAR(actual.height(), height, tolerance);
}

} // namespace

TEST(KRDDrawableInfoWrapTest, MovingTranslatesTheOutlinesWithoutARebuild)
{
    const Ref<TessaryTestDrawable> drawable = wrapTestDrawable();
    drawable->setStyleValue(KRWPExternalTextWrapProperty(), wrapTestSettings(0, true, 6));
    BezierPath* first = drawable->exteriorWrapPath();
    ASSERT_TRUE(first);
    EXPECT_EQ(drawable->exteriorWrapPath(), first) << "asked twice without changes: the same path";
    EXPECT_EQ(drawable->builds, 1);
    const Rect wrapBefore = first->bounds();
    const Rect connectionBefore = drawable->exteriorConnectionPath()->bounds();
    const Rect influenceBefore = drawable->boundsInfluencingExteriorWrap();
    const Rect polygonBefore = drawable->exteriorWrapPolygon()->bounds();
    const int builds = drawable->builds;

    drawable->setPosition(Point::make(30, 35));
    const Rect wrapAfter = drawable->exteriorWrapPath()->bounds();
    EXPECT_EQ(drawable->builds, builds) << "a move is no rebuild";
    expectWrapRect(wrapAfter, wrapBefore.minX() + 10, wrapBefore.minY() + 5, wrapBefore.width(), wrapBefore.height());
    expectWrapRect(drawable->exteriorConnectionPath()->bounds(), connectionBefore.minX() + 10, connectionBefore.minY() + 5,
        connectionBefore.width(), connectionBefore.height());
    expectWrapRect(drawable->boundsInfluencingExteriorWrap(), influenceBefore.minX() + 10, influenceBefore.minY() + 5,
        influenceBefore.width(), influenceBefore.height());
    expectWrapRect(drawable->exteriorWrapPolygon()->bounds(), polygonBefore.minX() + 10, polygonBefore.minY() + 5,
        polygonBefore.width(), polygonBefore.height());
    EXPECT_EQ(drawable->builds, builds);

    drawable->setAngleInDegrees(90);
    const Rect turned = drawable->exteriorConnectionPath()->bounds();
    EXPECT_GT(drawable->builds, builds) << "turning rebuilds";
    EXPECT_NEAR(turned.width(), 50, 1e-3);
    EXPECT_NEAR(turned.height(), 100, 1e-3);
}

TEST(KRDDrawableInfoWrapTest, AShadowAddsItsCopyAndTheMarginGrowsTheOutline)
{
    const Ref<TessaryTestDrawable> drawable = wrapTestDrawable();
    drawable->setStyleValue(KRDShadowProperty, KRRShadow::create(0, 10, 0, 0.5f, nullptr));
    BezierPath* connection = drawable->exteriorConnectionPath();
    expectWrapRect(connection->bounds(), 20, 30, 110, 50);
    EXPECT_TRUE(connection->containsPoint(Point::make(25, 55))) << "the rectangle";
    EXPECT_TRUE(connection->containsPoint(Point::make(125, 55))) << "its copy 10 along x";
    EXPECT_FALSE(connection->containsPoint(Point::make(135, 55)));

    // Below the settings' alpha threshold the shadow takes no room.
    drawable->setStyleValue(KRWPExternalTextWrapProperty(), wrapTestSettings(1, true, 0, 0.6f));
    expectWrapRect(drawable->exteriorWrapPath()->bounds(), 20, 30, 100, 50);
    drawable->setStyleValue(KRWPExternalTextWrapProperty(), wrapTestSettings(1, true, 0, 0.2f));
    expectWrapRect(drawable->exteriorWrapPath()->bounds(), 20, 30, 110, 50);

    drawable->setStyleValue(KRDShadowProperty, nullptr);
    drawable->setStyleValue(KRWPExternalTextWrapProperty(), wrapTestSettings(1, true, 6));
    BezierPath* offset = drawable->exteriorWrapPath();
    expectWrapRect(offset->bounds(), 14, 24, 112, 62, 0.02f);
    EXPECT_FALSE(offset->containsPoint(Point::make(14.5f, 24.5f))) << "the corners are round";
    // With wrap style 1 the outline holds the margin already; without it the margin comes off.
    expectWrapRect(drawable->boundsInfluencingExteriorWrap(), 14, 24, 112, 62, 0.02f);
    expectWrapRect(drawable->boundsInfluencingExteriorWrapWithMargin(false), 20, 30, 100, 50, 0.02f);
    {
        SCOPED_TRACE("no margin for connections");
        expectWrapRect(drawable->exteriorConnectionPath()->bounds(), 20, 30, 100, 50);
    }
}

TEST(KRDDrawableInfoWrapTest, RegularWrapBoundsGrowByTheGutterAndTheMargin)
{
    struct Case {
        const char* what;
        std::int32_t style;
        bool floating;
        bool attached;
        float stroke;
        bool emptyPattern;
        bool includeMargin;
        Rect expected;
    };
    const Rect bounds = Rect::makeXYWH(20, 30, 100, 50);
    const std::vector<Case> cases = {
        {"stroke 4, margin 6", 0, true, false, 4, false, true, insetRect(bounds, -8, -8)},
        {"without the margin", 0, true, false, 4, false, false, insetRect(bounds, -2, -2)},
        {"a stroke that draws nothing", 0, true, false, 4, true, true, insetRect(bounds, -6, -6)},
        {"floating without floating wrap", 0, false, false, 4, false, true, Rect()},
        {"in text without floating wrap", 0, false, true, 4, false, true, insetRect(bounds, -8, -8)},
        {"another wrap style", 2, true, false, 4, false, true, Rect()},
    };
    for (const Case& c : cases) {
        const Ref<TessaryTestDrawable> drawable = wrapTestDrawable();
        const Ref<KRDDrawableAttachment> attachment = c.attached ? KRDDrawableAttachment::create(drawable.get()) : nullptr;
        drawable->setStyleValue(KRWPExternalTextWrapProperty(), wrapTestSettings(c.style, c.floating, 6));
        Ref<KRRStroke> stroke = wrapTestStroke(c.stroke);
        if (c.emptyPattern)
            stroke->setPattern(KRRStrokePattern::emptyPattern().get());
        drawable->setStyleValue(KRDStrokeProperty, stroke);
        const Rect actual = drawable->boundsInfluencingExteriorWrapWithMargin(c.includeMargin);
        EXPECT_EQ(actual, c.expected) << c.what;
    }

    const Ref<TessaryTestDrawable> plain = wrapTestDrawable();
    EXPECT_EQ(plain->boundsInfluencingExteriorWrap(), Rect()) << "no settings";
    EXPECT_EQ(plain->gutterForRegularTextWrap(), 0);
    {
        SCOPED_TRACE("the transformed rectangle");
        expectWrapRect(plain->exteriorWrapPath()->bounds(), 20, 30, 100, 50);
    }
}

TEST(KRDDrawableInfoWrapTest, AChangedStrokeOrWrapSettingRebuildsAndTheCachedBoundsFollow)
{
    const Ref<TessaryTestDrawable> drawable = wrapTestDrawable();
    drawable->setStyleValue(KRWPExternalTextWrapProperty(), wrapTestSettings(0, true, 6));
    drawable->setStyleValue(KRDStrokeProperty, wrapTestStroke(4));
    EXPECT_EQ(drawable->boundsInfluencingExteriorWrap(), insetRect(Rect::makeXYWH(20, 30, 100, 50), -8, -8));
    const int builds = drawable->builds;
    drawable->setStyleValue(KRDStrokeProperty, wrapTestStroke(10));
    EXPECT_EQ(drawable->boundsInfluencingExteriorWrap(), insetRect(Rect::makeXYWH(20, 30, 100, 50), -11, -11))
        << "a new stroke drops the cached bounds";
    EXPECT_EQ(drawable->builds, builds + 1);
    drawable->setStyleValue(KRWPExternalTextWrapProperty(), wrapTestSettings(0, true, 0));
    EXPECT_EQ(drawable->boundsInfluencingExteriorWrap(), insetRect(Rect::makeXYWH(20, 30, 100, 50), -5, -5));
}

TEST(KRDDrawableInfoWrapTest, AChangedShadowRebuildsTheOutlinesThatHoldIt)
{
    const Ref<TessaryTestDrawable> drawable = wrapTestDrawable();
    expectWrapRect(drawable->exteriorConnectionPath()->bounds(), 20, 30, 100, 50);
    drawable->setStyleValue(KRDShadowProperty, KRRShadow::create(0, 10, 0, 0.5f, nullptr));
    {
        SCOPED_TRACE("the outline holds the new shadow");
        expectWrapRect(drawable->exteriorConnectionPath()->bounds(), 20, 30, 110, 50);
    }
    drawable->setStyleValue(KRDShadowProperty, nullptr);
    {
        SCOPED_TRACE("and loses it again");
        expectWrapRect(drawable->exteriorWrapPath()->bounds(), 20, 30, 100, 50);
    }
}

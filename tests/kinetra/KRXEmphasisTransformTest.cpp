#include "KRXEmphasisTransform.h"

#include "KRXChunkName.h"
#include "KRXGeometry.h"
#include "KRXNullTexturedDrawable.h"
#include "KRXRectCollection.h"
#include "KRXRectWrapper.h"

#include "GLTestSupport.h"

#include "Exception.h"
#include "MutableArray.h"

#include <QOpenGLFunctions_2_1>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(KRXEmphasisTransformTest, OrderHintCountsRotationThenScale)
{
    Ref<KRXEmphasisTransform> rotated = KRXEmphasisTransform::transform();
    rotated->rotateByDegrees(90, 0, 0, 1);
    rotated->scaleBy(2);
    Ref<KRXEmphasisTransform> scaled = KRXEmphasisTransform::transform();
    scaled->scaleBy(2);
    Ref<KRXEmphasisTransform> moved = KRXEmphasisTransform::transform();
    moved->translateXBy(5, 5, 0);
    moved->setEmphasisOpacityMultiplier(0.5f);
    EXPECT_EQ(rotated->orderHint(), 4);
    EXPECT_EQ(scaled->orderHint(), 2);
    EXPECT_EQ(moved->orderHint(), 0);
    EXPECT_EQ(moved->transformCompare(*scaled), -1);
    rotated->modifyOrderHint(10);
    scaled->modifyOrderHint(10);
    EXPECT_EQ(rotated->orderHint(), 14);
    EXPECT_EQ(scaled->orderHint(), 12);
    EXPECT_EQ(rotated->transformCompare(*scaled), 1);
    EXPECT_EQ(scaled->transformCompare(*scaled), 0);
}

TEST(KRXEmphasisTransformTest, MatrixMultipliesOnTheRightAsGLDoes)
{
    Ref<KRXEmphasisTransform> transform = KRXEmphasisTransform::transform();
    transform->translateXBy(10, 20, 0);
    transform->rotateByDegrees(90, 0, 0, 1);
    transform->scaleXBy(2, 3, 1);
    // The point (1, 1): scaled to (2, 3), rotated to (−3, 2), moved to (7, 22).
    const double* m = transform->matrix();
    const double x = m[0] * 1 + m[4] * 1 + m[12];
    const double y = m[1] * 1 + m[5] * 1 + m[13];
    EXPECT_NEAR(x, 7, 1e-5);
    EXPECT_NEAR(y, 22, 1e-5);
    const Point p = transformPoint(transform->simpleTransform(), Point::make(1, 1));
    EXPECT_NEAR(p.x, 7, 1e-4);
    EXPECT_NEAR(p.y, 22, 1e-4);
    EXPECT_TRUE(transform->isRotated());
    EXPECT_TRUE(transform->isScaled());
    EXPECT_TRUE(transform->isTranslated());
    EXPECT_FALSE(transform->isColored());
    EXPECT_TRUE(transform->description().contains(QStringLiteral("scaled: 1  rotated: 1  translated: 1  colored: 0")));

    double a[16];
    krx_setIdentity(a);
    const double b[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    krx_multiplyMatrices(a, b);
    krx_multiplyMatrices(a, a); // squaring reads a copy of the operand
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(a[12], 3); // 2 × 1 + 1
    EXPECT_EQ(a[14], 9);
}

TEST(KRXEmphasisTransformTest, VisibilityNeedsOpacityAlphaAndNonZeroScales)
{
    struct Case {
        const char* name;
        void (*change)(KRXEmphasisTransform&);
        bool visible;
    };
    const Case cases[] = {
        {"new", [](KRXEmphasisTransform&) {}, true},
        {"scaled (1, 0, 1)", [](KRXEmphasisTransform& t) { t.scaleXBy(1, 0, 1); }, false},
        {"colour alpha 0", [](KRXEmphasisTransform& t) { t.setEmphasisColor(Color::deviceRGB(1, 0, 0, 0)); }, false},
        {"opacity 0", [](KRXEmphasisTransform& t) { t.setEmphasisOpacityMultiplier(0); }, false},
        {"hidden", [](KRXEmphasisTransform& t) { t.setIsVisible(false); }, false},
        {"half transparent", [](KRXEmphasisTransform& t) { t.setEmphasisColor(Color::deviceWhite(1, 0.5f)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRXEmphasisTransform> transform = KRXEmphasisTransform::transform();
        c.change(*transform);
        EXPECT_EQ(transform->isVisible(), c.visible);
    }
    Ref<KRXEmphasisTransform> grey = KRXEmphasisTransform::transform();
    grey->setEmphasisColor(Color::deviceWhite(0.5f, 1));
    EXPECT_EQ(grey->emphasisColor()->space(), Color::Space::DeviceRGB);
    EXPECT_TRUE(grey->isColored());
}

using KRXEmphasisTransformGLTest = GLSessionTest;

TEST_F(KRXEmphasisTransformGLTest, AppliesItsMatrixToTheCurrentGLMatrix)
{
    Ref<KRXEmphasisTransform> transform = KRXEmphasisTransform::transform();
    transform->translateXBy(3, 4, 5);
    transform->scaleBy(2);
    gl()->glMatrixMode(GL_MODELVIEW);
    gl()->glLoadIdentity();
    transform->applyTransformToCurrentMatrix();
    GLdouble current[16];
    gl()->glGetDoublev(GL_MODELVIEW_MATRIX, current);
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(current[i], transform->matrix()[i]) << i;
}

TEST(KRXRectCollectionTest, CollapsesToTheUnion)
{
    Ref<KRXRectCollection> collection = KRXRectCollection::rectCollection();
    EXPECT_EQ(collection->collapse(), Rect::zero());
    EXPECT_EQ(collection->count(), 0u);
    collection->addRect(Rect::makeXYWH(0, 0, 10, 10));
    collection->addRect(Rect::makeXYWH(20, 20, 5, 5));
    collection->addRect(Rect::makeXYWH(100, 100, 0, 50)); // no area, adds nothing
    Ref<Enumerator> walk = collection->objectEnumerator();
    int walked = 0;
    while (Ref<Object> member = walk->nextObject())
        walked += objectCast<KRXRectWrapper>(member) ? 1 : 0;
    EXPECT_EQ(walked, 3);
    EXPECT_EQ(collection->collapse(), Rect::makeXYWH(0, 0, 25, 25));
    EXPECT_EQ(collection->count(), 1u);
    EXPECT_EQ(collection->collapse(), Rect::makeXYWH(0, 0, 25, 25));
    EXPECT_EQ(collection->unionWith(nullptr), Rect::makeXYWH(0, 0, 25, 25));
    Ref<KRXRectCollection> other = KRXRectCollection::rectCollection();
    other->addRect(Rect::makeXYWH(-5, 0, 5, 5));
    EXPECT_EQ(collection->unionWith(other.get()), Rect::makeXYWH(-5, 0, 30, 25));
    EXPECT_EQ(KRXRectWrapper::createWithRect(Rect::makeXYWH(1, 2, 3, 4))->description(),
              QStringLiteral("(1.000000,2.000000,3.000000,4.000000)"));
}

TEST(KRXChunkNameTest, RangeStartsAtTheIndex)
{
    Ref<KRXChunkName> name = KRXChunkName::chunkNameWithStage(1, 2, 7, nullptr);
    EXPECT_EQ(name->range(), Range::make(7, 1));
    name->setRange(Range::make(3, 4));
    EXPECT_EQ(name->range(), Range::make(3, 4));
    EXPECT_EQ(name->description(), QStringLiteral("KRXChunkName (stage: 1, zOrder: 2, index: 7, attributes: (null))"));
}

TEST(KRXNullTexturedDrawableTest, IsAnInvisiblePlaceholder)
{
    Ref<KRXNullTexturedDrawable> placeholder = KRXNullTexturedDrawable::createWithSize(Size::make(40, 20));
    placeholder->setOpacity(1);
    EXPECT_FLOAT_EQ(placeholder->opacity(), 0.01f);
    placeholder->setOffset(Point::make(10, 10));
    EXPECT_EQ(placeholder->boundingRect(), Rect::makeXYWH(10, 10, 40, 20));
    EXPECT_EQ(placeholder->center(), Point::make(30, 20));
    EXPECT_EQ(placeholder->tdUniqueID(), -1);
    EXPECT_EQ(placeholder->alphaType(), 12);
    EXPECT_FALSE(placeholder->hasSingleTexture());
    placeholder->appendEmphasisEffectTransform(KRXEmphasisTransform::transform());
    EXPECT_FALSE(placeholder->emphasisEffectTransforms());
    try {
        placeholder->singleTextureName();
        ADD_FAILURE() << "a placeholder has no texture";
    } catch (const Exception& exception) {
        EXPECT_TRUE(exception.reason().endsWith(QStringLiteral(": -singleTextureName called when -hasSingleTexture == NO")));
    }
    EXPECT_THROW(placeholder->singleTextureTarget(), Exception);
}

TEST(KRXGeometryTest, PointAndRectFunctions)
{
    EXPECT_EQ(KRXAddPoints({1, 2}, {3, 4}), Point::make(4, 6));
    EXPECT_EQ(KRXSubtractPoints({1, 2}, {3, 5}), Point::make(-2, -3));
    EXPECT_EQ(KRXMultiplyPointScalar({1, 2}, 3), Point::make(3, 6));
    EXPECT_EQ(KRXMixPoints({0, 10}, {10, 20}, 0.25f), Point::make(2.5f, 12.5f));
    EXPECT_EQ(KRXMultiplyRectScalar(Rect::makeXYWH(1, 2, 3, 4), 2), Rect::makeXYWH(2, 4, 6, 8));
    EXPECT_EQ(KRXGrowRectToPoint(Rect::makeXYWH(0, 0, 10, 10), {-5, 20}), Rect::makeXYWH(-5, 0, 15, 20));
    // An empty rectangle's origin still counts.
    EXPECT_EQ(KRXGrowRectToPoint(Rect::makeXYWH(5, 5, 0, 0), {10, 10}), Rect::makeXYWH(5, 5, 5, 5));
    EXPECT_EQ(offsetRect(10.5f, 3, 2), Point::make(8.5f, 1));
}

} // namespace

#include "KRRAffineTransformAdditions.h"
#include "KRRCOWAffineTransform.h"

#include "BezierPath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Ref<AffineTransformObject> rotation(float degrees)
{
    Ref<AffineTransformObject> t = AffineTransformObject::make();
    t->rotateByDegrees(degrees);
    return t;
}

/// Keeps a transform as a renderable does: before an in-place change it takes a private copy of
/// the unchanged value and lets the changed object go.
class TransformHolder : public KRRCOWAffineTransformDelegate {
public:
    TransformHolder() : transform(KRRCOWAffineTransform::make()) { transform->setDelegate(this); }
    ~TransformHolder() override
    {
        if (transform)
            transform->setDelegate(nullptr);
    }

    void affineTransformWillBeModified(KRRCOWAffineTransform* changing) override
    {
        ++notifications;
        if (changing == transform.get()) {
            transform = KRRCOWAffineTransform::makeWithTransform(*changing);
            transform->setDelegate(this);
        }
        changing->setDelegate(nullptr);
    }

    Ref<KRRCOWAffineTransform> transform;
    int notifications = 0;
};

} // namespace

TEST(KRRAffineTransformAdditionsTest, CornersAndBoundsOfTransformedRects)
{
    const Rect rect = Rect::makeXYWH(0, 0, 10, 20);
    const Rect bounds = boundsOfTransformedRect(*rotation(90), rect);
    EXPECT_NEAR(bounds.minX(), -20, 1e-5);
    EXPECT_NEAR(bounds.minY(), 0, 1e-5);
    EXPECT_NEAR(bounds.width(), 20, 1e-5);
    EXPECT_NEAR(bounds.height(), 10, 1e-5);

    Point ul, ll, lr, ur;
    transformRect(*AffineTransformObject::make(), Rect::makeXYWH(1, 2, 3, 4), &ul, &ll, &lr, &ur);
    EXPECT_EQ(ul, (Point{1, 2}));
    EXPECT_EQ(ll, (Point{1, 6}));
    EXPECT_EQ(lr, (Point{4, 6}));
    EXPECT_EQ(ur, (Point{4, 2}));

    // An empty rectangle gives the box of its corners.
    EXPECT_EQ(boundsOfTransformedRect(*AffineTransformObject::make(AffineTransform::translation(5, 5)),
                                      Rect::makeXYWH(1, 1, 0, 3)),
              Rect::makeXYWH(6, 6, 0, 3));

    Ref<BezierPath> path = transformedRectAsPath(*rotation(90), rect);
    EXPECT_EQ(path->elementCount(), 5u);
    EXPECT_NEAR(path->elementAtIndex(2).points[0].x, -20, 1e-5);
}

TEST(KRRAffineTransformAdditionsTest, ComparisonsAreExactAndLenientTowardNull)
{
    Ref<AffineTransformObject> a = AffineTransformObject::make(AffineTransform::translation(1, 2));
    Ref<AffineTransformObject> b = AffineTransformObject::make(AffineTransform::translation(1, 2));
    Ref<AffineTransformObject> c = AffineTransformObject::make(AffineTransform::translation(7, 2));
    EXPECT_FALSE(differsFrom(*a, b.get()));
    EXPECT_TRUE(differsFrom(*a, c.get()));
    EXPECT_FALSE(differsFrom(*a, nullptr));
    EXPECT_TRUE(differOnlyByTranslation(*a, c.get()));
    EXPECT_TRUE(differOnlyByTranslation(*a, nullptr));
    EXPECT_FALSE(differOnlyByTranslation(*a, rotation(1).get()));
}

TEST(KRRAffineTransformAdditionsTest, AngleTakesTheMirrorOut)
{
    const float mirrorAngle = angle(*AffineTransformObject::make(AffineTransform::scale(-1, 1)));
    EXPECT_EQ(mirrorAngle, 0.0f);
    EXPECT_TRUE(std::signbit(mirrorAngle));
    EXPECT_NEAR(angle(*rotation(30)), 30, 1e-4);
    EXPECT_NEAR(angle(*rotation(180)), 180, 1e-4);
}

TEST(KRRAffineTransformAdditionsTest, AxisAlignmentAllowsAThousandthOfADegree)
{
    const struct {
        float degrees;
        bool aligned;
    } cases[] = {{0, true},       {90, true},       {180, true},     {-90, true}, {-90.0005f, true},
                 {89.9995f, true}, {0.0009f, true}, {45, false},     {0.002f, false}, {89.99f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Built from the angle directly so the rotation's own rounding does not blur the bounds.
        const double r = double(c.degrees) * M_PI / 180.0;
        Ref<AffineTransformObject> t = AffineTransformObject::make(
            AffineTransform{float(std::cos(r)), float(std::sin(r)), float(-std::sin(r)), float(std::cos(r)), 0, 0});
        EXPECT_EQ(isAxisAligned(*t), c.aligned);
    }
}

TEST(KRRAffineTransformAdditionsTest, ShearAndTheGraphicsLibrarysTransform)
{
    Ref<AffineTransformObject> t = transformWithCGAffineTransform(AffineTransform{1, 0, 0, 1, 10, 0});
    shearXBy(*t, 0.5f, 0);
    EXPECT_EQ(t->transformPoint({2, 0}), (Point{12, 1}));
    EXPECT_EQ(cgAffineTransform(*t), (AffineTransform{1, 0.5f, 0, 1, 10, 0}));
    EXPECT_EQ(t->description(), QStringLiteral("{1.000000, 0.500000, 0.000000, 1.000000, 10.000000, 0.000000}"));
}

TEST(KRRAffineTransformAdditionsTest, ChangingAHandedOutTransformLeavesTheHolderItsValue)
{
    TransformHolder holder;
    Ref<KRRCOWAffineTransform> handedOut = holder.transform;
    handedOut->translateXBy(5, 0);
    EXPECT_EQ(handedOut->transformStruct(), AffineTransform::translation(5, 0));
    EXPECT_EQ(holder.transform->transformStruct(), AffineTransform::identity());
    EXPECT_NE(holder.transform.get(), handedOut.get());
    EXPECT_EQ(holder.notifications, 1);
    handedOut->scaleBy(2);
    EXPECT_EQ(holder.notifications, 1);
    // Shearing goes through prepending, so the holder's own transform notifies too.
    shearXBy(*holder.transform, 1, 0);
    EXPECT_EQ(holder.notifications, 2);
    EXPECT_EQ(holder.transform->transformStruct(), AffineTransform::identity());
}

TEST(KRRAffineTransformAdditionsTest, EveryMutatorNotifiesBeforeTheChange)
{
    struct Recorder : KRRCOWAffineTransformDelegate {
        std::vector<AffineTransform> seen;
        void affineTransformWillBeModified(KRRCOWAffineTransform* t) override { seen.push_back(t->transformStruct()); }
    } recorder;
    Ref<KRRCOWAffineTransform> t = KRRCOWAffineTransform::make();
    t->setDelegate(&recorder);
    t->translateXBy(1, 0);
    t->rotateByDegrees(90);
    t->rotateByRadians(0.5f);
    t->scaleBy(2);
    t->scaleXBy(1, 3);
    t->appendTransform(AffineTransform::translation(0, 1));
    t->prependTransform(AffineTransform::translation(0, 1));
    t->invert();
    t->setTransformStruct(AffineTransform::identity());
    ASSERT_EQ(recorder.seen.size(), 9u);
    EXPECT_EQ(recorder.seen[0], AffineTransform::identity());
    EXPECT_EQ(recorder.seen[1], AffineTransform::translation(1, 0));
    t->setDelegate(nullptr);
    t->translateXBy(1, 1);
    EXPECT_EQ(recorder.seen.size(), 9u);
}

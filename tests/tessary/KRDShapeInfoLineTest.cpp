#include "KRDShapeInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierPathSource.h"
#include "KRDDrawableStorage.h"
#include "KRDGraphicStyle.h"
#include "KRDObsoleteLineInfo.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KRSStyle.h"
#include "KRUUndoManager.h"
#include "KRWPFrame.h"

#include "BezierPath.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "TessaryArchiveTestSupport.h"

#include "TessaryShapeTestSupport.h"

#include <gtest/gtest.h>

namespace {

class LineTestStorage : public KRDDrawableStorage {
public:
    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override { return undo.get(); }
    KRSStylesheet* stylesheet() const override { return nullptr; }
    NotificationCenter* notificationCenter() const override { return center.get(); }

    Ref<KRUUndoManager> undo = KRUUndoManager::make();
    Ref<NotificationCenter> center = NotificationCenter::make();
};

Ref<KRSStyle> lineTestStyle()
{
    return tessarytest::shapeTestGraphicStyle();
}

void expectLinePointNear(Point actual, Point expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace

TEST(KRDShapeInfoLineTest, TheDefaultLineRunsFromItsTailArgument)
{
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(147, 0), Point(), lineTestStyle().get());
    ASSERT_TRUE(line);
    Ref<BezierPath> path = line->path();
    ASSERT_EQ(path->elementCount(), 2u);
    EXPECT_EQ(path->elementAtIndex(0).points[0], Point::make(0, 0));
    EXPECT_EQ(path->elementAtIndex(1).points[0], Point::make(147, 0));
    EXPECT_EQ(line->naturalSize(), Size::make(147, 0));
    EXPECT_EQ(line->position(), Point::make(0, 0));
    EXPECT_EQ(line->head(), Point::make(0, 0));
    EXPECT_EQ(line->tail(), Point::make(147, 0));
    EXPECT_TRUE(line->isLineShape());
    EXPECT_TRUE(line->isStraightLineShape());
    EXPECT_TRUE(line->canDowngradeAsLine());
    EXPECT_EQ(line->lineLength(), 147);

    Ref<KRDShapeInfo> swapped = KRDShapeInfo::lineInfoWithHead(Point::make(147, 0), Point(), lineTestStyle().get(), true);
    EXPECT_EQ(swapped->head(), Point::make(147, 0));
    EXPECT_EQ(swapped->tail(), Point::make(0, 0));
}

TEST(KRDShapeInfoLineTest, ABowedCurveIsALineButNotAStraightOne)
{
    struct Case {
        const char* name;
        Point control1, control2;
        bool straight;
    } const cases[] = {
        {"bowed", Point::make(30, 40), Point::make(70, 40), false},
        {"flat", Point::make(30, 0), Point::make(70, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<BezierPath> curve = BezierPath::make();
        curve->moveToPoint(Point::make(0, 0));
        curve->curveToPoint(Point::make(100, 0), c.control1, c.control2);
        const Rect bounds = curve->bounds();
        curve->transformUsingAffineTransform(AffineTransform::translation(-bounds.origin.x, -bounds.origin.y));
        Ref<KRDBezierPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(curve);
        const Size size = source->naturalSize();
        Ref<KRDShapeInfo> shape = KRDShapeInfo::shapeInfoWithPathSource(source.get(),
            KRDAffineGeometry::create(size, size, true, false, Point(), 0, false, false).get(), lineTestStyle().get(),
            KRWPFrame::make());
        ASSERT_TRUE(shape);
        EXPECT_TRUE(shape->isLineShape());
        EXPECT_EQ(shape->isStraightLineShape(), c.straight);
        EXPECT_EQ(shape->canDowngradeAsLine(), c.straight);
    }
}

TEST(KRDShapeInfoLineTest, MovingAnEndTurnsAndScalesThePathUndoably)
{
    LineTestStorage storage;
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(100, 0), Point(), lineTestStyle().get());
    ASSERT_TRUE(line);
    line->setStorage(&storage);
    line->setTail(Point::make(0, 50));
    expectLinePointNear(line->head(), Point::make(0, 0));
    expectLinePointNear(line->tail(), Point::make(0, 50));
    EXPECT_NEAR(line->lineLength(), 50, 1e-3);
    EXPECT_NEAR(line->size().width, 0, 1e-4) << "a vertical line has no width";
    EXPECT_NEAR(objectCast<Number>(line->valueForProperty(KRDTailYProperty))->floatValue(), 50, 1e-3);

    line->setValue(Number::fromFloat(30), KRDHeadXProperty);
    expectLinePointNear(line->head(), Point::make(30, 0));
    expectLinePointNear(line->tail(), Point::make(0, 50));

    storage.undo->undo();
    expectLinePointNear(line->head(), Point::make(0, 0));
    expectLinePointNear(line->tail(), Point::make(100, 0));
}

TEST(KRDShapeInfoLineTest, EndsThatWouldCoincideChangeNothing)
{
    LineTestStorage storage;
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(40, 30), Point::make(10, 10), lineTestStyle().get());
    ASSERT_TRUE(line);
    line->setStorage(&storage);
    const Ref<KRDPathSource> before = Ref<KRDPathSource>::retain(line->pathSource());
    line->setHead(line->tail());
    EXPECT_EQ(line->pathSource(), before.get());
    EXPECT_FALSE(storage.undo->canUndo());
}

TEST(KRDShapeInfoLineTest, Angles)
{
    struct Case {
        const char* name;
        Point head, tail;
        float angle;
    } const cases[] = {
        {"to the right", Point::make(0, 0), Point::make(10, 0), 0},
        {"down", Point::make(0, 0), Point::make(0, 10), 270},
        {"to the left", Point::make(10, 0), Point::make(0, 0), 180},
        {"up", Point::make(0, 10), Point::make(0, 0), 90},
        {"no length", Point::make(5, 5), Point::make(5, 5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shape's head is where its path starts: the tail argument.
        Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(c.tail, c.head, lineTestStyle().get());
        ASSERT_TRUE(line);
        EXPECT_NEAR(line->lineUntransformedAngle(), c.angle, 1e-3);
        EXPECT_NEAR(line->lineAngle(), c.angle, 1e-3);
    }
}

TEST(KRDShapeInfoLineTest, TheAngleOfALineIncludesItsOwnDirection)
{
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(0, 10), Point(), lineTestStyle().get());
    ASSERT_TRUE(line);
    EXPECT_NEAR(objectCast<Number>(line->valueForProperty(KRDAngleProperty))->floatValue(), 270, 1e-3);
    line->setValue(Number::fromFloat(300), KRDAngleProperty);
    EXPECT_NEAR(line->angleInDegrees(), 30, 1e-3) << "the geometry takes what the path does not give";
    EXPECT_NEAR(objectCast<Number>(line->valueForProperty(KRDAngleProperty))->floatValue(), 300, 1e-3);
}

TEST(KRDShapeInfoLineTest, AnOldHorizontalLineReadsAsAShapeWithoutZeroExtents)
{
    tessarytest::ensureTessaryArchiving();
    Ref<KRDObsoleteLineInfo> old = KRDObsoleteLineInfo::lineWithHead(Point::make(100, 0), Point(), lineTestStyle().get());
    ASSERT_TRUE(old);
    // The drawable part alone, without a stylesheet to home a style in.
    old->setStyle(nullptr);
    const KRAVersion version = 92008050000ULL;
    const QByteArray text = tessarytest::writeArchivedObject(*old, "line", version, [](KRAXMLArchiver& archiver) {
        archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    });

    Ref<KRDShapeInfo> shape = KRDShapeInfo::makeForUnarchiving();
    Ref<Object> read;
    tessarytest::readArchivedObject(text, KRDObsoleteLineInfo::staticClass(), [&](KRAXMLUnarchiver& unarchiver) {
        unarchiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
        read = shape->lineWithXMLUnarchiver(unarchiver, unarchiver.rootNode(), version);
    });
    ASSERT_EQ(read.get(), shape.get());
    EXPECT_TRUE(shape->isLineUpgrade());
    EXPECT_TRUE(shape->textFrame());
    Ref<BezierPath> path = shape->path();
    ASSERT_EQ(path->elementCount(), 2u);
    expectLinePointNear(path->elementAtIndex(0).points[0], Point::make(0, 0), 1e-5f);
    expectLinePointNear(path->elementAtIndex(1).points[0], Point::make(100, 0.01f), 1e-5f);
    EXPECT_NEAR(shape->size().width, 100, 1e-4);
    EXPECT_NEAR(shape->size().height, 0.01, 1e-6);
    EXPECT_TRUE(shape->sizesLocked());
}

TEST(KRDShapeInfoLineTest, AStraightLineDowngradesToAnOldLineFromItsTailToItsHead)
{
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(60, 0), Point::make(10, 0), lineTestStyle().get());
    ASSERT_TRUE(line);
    line->setIsLocked(true, false);
    Ref<KRDObsoleteLineInfo> old = line->obsoleteLineForDowngrade();
    ASSERT_TRUE(old);
    expectLinePointNear(old->head(), line->tail());
    expectLinePointNear(old->tail(), line->head());
    EXPECT_TRUE(old->isLocked());
}

#include "KRDShapeInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierPathSource.h"
#include "KRDDrawableStorage.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDGraphicStyle.h"
#include "KRDPointPathSource.h"
#include "KRDScalarPathSource.h"

#include "KRRFilteredImage.h"
#include "KRRFrame.h"
#include "KRRLineEnd.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRUUndoManager.h"
#include "KRWPColumns.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "Array.h"
#include "Dictionary.h"
#include "BezierPath.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "MutableArray.h"
#include "Number.h"
#include "String.h"
#include "TestSupport.h"
#include "Value.h"

#include "TessaryShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

/// The storage a test's shapes live in, recording the keys each change announces.
class ShapeInfoTestStorage : public KRDDrawableStorage {
public:
    ShapeInfoTestStorage() : undo(KRUUndoManager::make()), center(NotificationCenter::make())
    {
        token = center->addObserver(KRDPropertiesChangedNotification, nullptr, [this](Notification& notification) {
            if (Dictionary* info = notification.userInfo()) {
                if (Ref<Set> keys = info->objectForKeyAs<Set>(KRDPropertiesChangedNotificationPropertiesKey)) {
                    QStringList names;
                    for (Object* key : *keys)
                        names << key->description();
                    names.sort();
                    changedKeys << names.join(',');
                }
            }
        });
    }
    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override { return undo.get(); }
    KRSStylesheet* stylesheet() const override { return nullptr; }
    NotificationCenter* notificationCenter() const override { return center.get(); }

    Ref<KRUUndoManager> undo;
    Ref<NotificationCenter> center;
    NotificationToken token;
    QStringList changedKeys;
};

Ref<KRSStyle> shapeTestStyle()
{
    return tessarytest::shapeTestGraphicStyle();
}

Ref<KRDAffineGeometry> shapeTestGeometry(Size size, Point position = Point())
{
    return KRDAffineGeometry::create(size, size, true, false, position, 0, false, false);
}

Ref<KRDShapeInfo> shapeWithSource(KRDPathSource& source, KRSStyle* style = nullptr)
{
    Ref<KRSStyle> own = style ? Ref<KRSStyle>::retain(style) : shapeTestStyle();
    return KRDShapeInfo::shapeInfoWithPathSource(&source, shapeTestGeometry(source.naturalSize()).get(), own.get(),
        KRWPFrame::make());
}

bool hasKey(const Set* keys, const QString& key)
{
    return keys && keys->containsObject(str(key).get());
}

QString exceptionReason(const std::function<void()>& action, QString* name = nullptr)
{
    try {
        action();
    } catch (const Exception& exception) {
        if (name)
            *name = exception.name();
        return exception.reason();
    }
    return QString();
}

/// A line end whose path reaches `reach` above its end point (line-end units).
Ref<KRRLineEnd> lineEndReaching(float reach, bool filled)
{
    Ref<BezierPath> path = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 4, reach));
    return KRRLineEnd::create(path, Point::make(2, 0), filled, QString());
}

void setStrokeWidth(KRSStyle& style, float width)
{
    Ref<KRRStroke> stroke = KRRStroke::make();
    stroke->setWidth(width);
    style.setValue(stroke, KRDStrokeProperty);
}

/// A picture frame without pictures: enough for a stroke that only closed shapes take.
class ShapeTestPictureFrame : public KRRFrame {
    TV_OBJECT(ShapeTestPictureFrame)
public:
    static Ref<ShapeTestPictureFrame> make() { return Ref<ShapeTestPictureFrame>::adopt(new ShapeTestPictureFrame); }

protected:
    ShapeTestPictureFrame() = default;
    ~ShapeTestPictureFrame() override = default;
};

} // namespace

TV_DEFINE_CLASS(ShapeTestPictureFrame, KRRFrame)

TEST(KRDShapeInfoTest, StarListsItsPointsAndSetsThemUndoably)
{
    ShapeInfoTestStorage storage;
    Ref<KRDPointPathSource> star = KRDPointPathSource::starWithPoint(Point::make(5.8f, 0.5f), Size::make(100, 100));
    Ref<KRDShapeInfo> shape = shapeWithSource(*star);
    ASSERT_TRUE(shape);
    shape->setStorage(&storage);
    EXPECT_TRUE(hasKey(shape->inspectableProperties().get(), KRDStarPointsProperty));
    EXPECT_TRUE(hasKey(shape->mutableProperties().get(), KRDStarPointsProperty));
    EXPECT_FALSE(hasKey(shape->inspectableProperties().get(), KRDPolygonSidesProperty));
    EXPECT_EQ(objectCast<Number>(shape->valueForProperty(KRDStarPointsProperty))->intValue(), 5) << "truncated toward zero";

    shape->setValue(Number::fromInt(7), KRDStarPointsProperty);
    EXPECT_EQ(star->point(), Point::make(7, 0.5f)) << "the source is changed in place, y kept";
    ASSERT_EQ(storage.changedKeys.size(), 1);
    EXPECT_EQ(storage.changedKeys.first(), KRDShapePathSourceProperty);

    storage.changedKeys.clear();
    shape->setValue(Number::fromInt(7), KRDStarPointsProperty);
    EXPECT_TRUE(storage.changedKeys.isEmpty()) << "an unchanged value registers and announces nothing";

    storage.undo->undo();
    EXPECT_EQ(star->point(), Point::make(5.8f, 0.5f));
}

TEST(KRDShapeInfoTest, OnlyRegularPolygonsListTheirSides)
{
    struct Case {
        std::int32_t type;
        bool listsSides;
    } const cases[] = {{1, true}, {0, false}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Ref<KRDScalarPathSource> source = KRDScalarPathSource::pathSourceWithType(c.type, 5.9f, Size::make(80, 60));
        Ref<KRDShapeInfo> shape = shapeWithSource(*source);
        ASSERT_TRUE(shape);
        EXPECT_EQ(hasKey(shape->inspectableProperties().get(), KRDPolygonSidesProperty), c.listsSides);
        EXPECT_FALSE(hasKey(shape->inspectableProperties().get(), KRDStarPointsProperty));
        if (c.listsSides) {
            EXPECT_EQ(objectCast<Number>(shape->valueForProperty(KRDPolygonSidesProperty))->intValue(), 5);
            shape->setValue(Number::fromFloat(8), KRDPolygonSidesProperty);
            EXPECT_EQ(source->scalar(), 8);
        }
    }
}

TEST(KRDShapeInfoTest, LinesLoseTheExtentTheyHaveNotAndTheirMinimumFollows)
{
    struct Case {
        const char* name;
        Point tail;
        const QString* missing;
        const QString* kept;
        Size minimum;
    } const cases[] = {
        {"horizontal", Point::make(100, 0), &KRDHeightProperty, &KRDWidthProperty, Size::make(1, 0)},
        {"vertical", Point::make(0, 100), &KRDWidthProperty, &KRDHeightProperty, Size::make(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(c.tail, Point(), shapeTestStyle().get());
        ASSERT_TRUE(line);
        Ref<Set> mutableKeys = line->mutableProperties();
        EXPECT_FALSE(hasKey(mutableKeys.get(), *c.missing));
        EXPECT_TRUE(hasKey(mutableKeys.get(), *c.kept));
        EXPECT_EQ(line->minimumSize(), c.minimum);
        EXPECT_EQ(line->supportedStrokeTypes(), 1);
        EXPECT_EQ(line->formatBarMode(), KRD_FBLineMode);
    }
}

TEST(KRDShapeInfoTest, OpenShapesListLineEndsAndEndsUntilTheirPathCloses)
{
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(60, 40), Point::make(10, 10), shapeTestStyle().get());
    ASSERT_TRUE(line);
    const QString openKeys[] = {KRDHeadLineEndProperty, KRDTailLineEndProperty, KRDHeadXProperty, KRDHeadYProperty,
        KRDTailXProperty, KRDTailYProperty};
    for (const QString& key : openKeys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(hasKey(line->inspectableProperties().get(), key));
        EXPECT_TRUE(hasKey(line->mutableProperties().get(), key));
    }
    EXPECT_TRUE(hasKey(line->styleProperties().get(), KRDHeadLineEndProperty));

    Ref<BezierPath> triangle = BezierPath::make();
    triangle->moveToPoint(Point::make(0, 0));
    triangle->lineToPoint(Point::make(50, 0));
    triangle->lineToPoint(Point::make(50, 30));
    triangle->closePath();
    line->setPathSource(KRDBezierPathSource::pathSourceWithBezierPath(triangle).get());
    for (const QString& key : openKeys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(hasKey(line->inspectableProperties().get(), key));
        EXPECT_FALSE(hasKey(line->styleProperties().get(), key));
    }
    EXPECT_EQ(line->formatBarMode(), KRD_FBShapeMode);
    EXPECT_EQ(line->supportedStrokeTypes(), 2);
}

TEST(KRDShapeInfoTest, FilteredImageKeysAreNeverInspectableAndRaiseWhenSet)
{
    Ref<KRDScalarPathSource> source = KRDScalarPathSource::roundedRectangleWithScalar(5, Size::make(50, 50));
    Ref<KRDShapeInfo> shape = shapeWithSource(*source);
    ASSERT_TRUE(shape);
    const QString key = QString::fromLatin1(kKRRLeveledProperty);
    ASSERT_TRUE(KRRFilteredImage::filteredImageProperties()->containsObject(str(key).get()));
    EXPECT_FALSE(hasKey(shape->inspectableProperties().get(), key));
    EXPECT_FALSE(shape->valueForProperty(key));

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    QString name;
    EXPECT_EQ(exceptionReason([&] { shape->setValue(Number::fromBool(true), key); }, &name),
        QStringLiteral("Attempted to set an image filter property on a shape without an image fill."));
    EXPECT_EQ(name, ExceptionName::Generic);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Attempt to set value for immutable property kKRRLeveled.")));
}

TEST(KRDShapeInfoTest, RefusedKeysAndValuesAreReportedAndTheChangeGoesOn)
{
    // A shape reports a key it may not change or a value it refuses and goes on with the change
    // instead of raising as other drawables do.
    testsupport::AssertionsAsInProgram inProgram;
    struct Case {
        const char* name;
        QString key;
        Ref<Object> value;
        const char* report;
        Size size;
        Point position;
    } const cases[] = {
        {"immutable height of a horizontal line", KRDHeightProperty, Number::fromFloat(20),
            "Attempt to set value for immutable property height.", Size::make(100, 20), Point()},
        {"a width that is no number", KRDWidthProperty, str(QStringLiteral("wide")),
            "Attempt to set invalid value wide for property width.", Size::make(100, 0), Point()},
        {"a position that is no number", KRDPositionXProperty, str(QStringLiteral("left")),
            "Attempt to set invalid value left for property positionX.", Size::make(100, 0), Point()},
        {"a valid change", KRDPositionYProperty, Number::fromFloat(7), nullptr, Size::make(100, 0), Point::make(0, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(100, 0), Point(), shapeTestStyle().get());
        ASSERT_TRUE(line);
        testsupport::CapturedLog log;
        EXPECT_NO_THROW(line->setValue(c.value, c.key));
        const QString messages = log.messages().join('\n');
        if (c.report)
            EXPECT_TRUE(messages.contains(QString::fromLatin1(c.report))) << messages.toStdString();
        else
            EXPECT_FALSE(messages.contains(QStringLiteral("Attempt to set"))) << messages.toStdString();
        EXPECT_EQ(line->size(), c.size);
        EXPECT_EQ(line->position(), c.position);
    }
}

TEST(KRDShapeInfoTest, WideningALineAnnouncesItsPathEndsAndAngle)
{
    ShapeInfoTestStorage storage;
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(100, 0), Point(), shapeTestStyle().get());
    ASSERT_TRUE(line);
    line->setStorage(&storage);
    line->setValue(Number::fromFloat(200), KRDWidthProperty);
    ASSERT_EQ(storage.changedKeys.size(), 1);
    EXPECT_EQ(storage.changedKeys.first(), QStringLiteral("angle,headX,headY,pathSource,tailX,tailY,width"));
    EXPECT_EQ(line->pathSource()->naturalSize(), Size::make(200, 0)) << "the outline follows the size";
    EXPECT_EQ(line->tail(), Point::make(200, 0));

    storage.changedKeys.clear();
    line->setPosition(Point::make(10, 0));
    ASSERT_EQ(storage.changedKeys.size(), 1);
    EXPECT_EQ(storage.changedKeys.first(), QStringLiteral("headX,headY,positionX,tailX,tailY"));
}

TEST(KRDShapeInfoTest, AnEqualGeometryChangesNothing)
{
    ShapeInfoTestStorage storage;
    Ref<KRDScalarPathSource> source = KRDScalarPathSource::chevronWithScalar(0.5f, Size::make(100, 40));
    Ref<KRDShapeInfo> shape = shapeWithSource(*source);
    ASSERT_TRUE(shape);
    shape->setStorage(&storage);
    shape->setRelativeGeometry(*shape->relativeGeometry(), true);
    EXPECT_TRUE(storage.changedKeys.isEmpty());
    EXPECT_FALSE(storage.undo->canUndo());
}

TEST(KRDShapeInfoTest, ChangingTheWidthOfAGrowingShapeStopsItGrowingInTheSameStep)
{
    ShapeInfoTestStorage storage;
    Ref<KRDScalarPathSource> source = KRDScalarPathSource::roundedRectangleWithScalar(0, Size::make(100, 50));
    Ref<KRDShapeInfo> shape = shapeWithSource(*source);
    ASSERT_TRUE(shape);
    shape->setStorage(&storage);
    shape->setCanAutoSizeHorizontally(true);
    storage.undo->removeAllActions();

    shape->setValue(Number::fromFloat(150), KRDWidthProperty);
    EXPECT_FALSE(shape->canAutoSizeHorizontally());
    EXPECT_EQ(shape->size(), Size::make(150, 50));
    storage.undo->undo();
    EXPECT_TRUE(shape->canAutoSizeHorizontally());
    EXPECT_EQ(shape->size(), Size::make(100, 50));
}

TEST(KRDShapeInfoTest, CreationRefusesInconsistentParts)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRDScalarPathSource> source = KRDScalarPathSource::roundedRectangleWithScalar(5, Size::make(100, 50));
    Ref<KRDAffineGeometry> unlocked = KRDAffineGeometry::create(Size::make(100, 50), Size::make(100, 50), false, false,
        Point(), 0, false, false);
    Ref<KRSStyle> wrongStyle = KRSStyle::createOfClass(KRSStyle::staticClass(), QString(), QString(), QString(), nullptr, false);
    struct Case {
        const char* message;
        std::function<Ref<KRDShapeInfo>()> make;
    } const cases[] = {
        {"Path source is nil.",
            [&] { return KRDShapeInfo::shapeInfoWithPathSource(nullptr, shapeTestGeometry(Size::make(100, 50)).get(),
                      shapeTestStyle().get(), KRWPFrame::make()); }},
        {"Geometry natural size does not match the pathSource natural size.",
            [&] { return KRDShapeInfo::shapeInfoWithPathSource(source.get(), shapeTestGeometry(Size::make(90, 50)).get(),
                      shapeTestStyle().get(), KRWPFrame::make()); }},
        {"Shape geometry must have locked sizes.",
            [&] { return KRDShapeInfo::shapeInfoWithPathSource(source.get(), unlocked.get(), shapeTestStyle().get(),
                      KRWPFrame::make()); }},
        {"Style is not an KRDGraphicStyle.",
            [&] { return KRDShapeInfo::shapeInfoWithPathSource(source.get(), shapeTestGeometry(Size::make(100, 50)).get(),
                      wrongStyle.get(), KRWPFrame::make()); }},
        {"Text frame is nil.",
            [&] { return KRDShapeInfo::shapeInfoWithPathSource(source.get(), shapeTestGeometry(Size::make(100, 50)).get(),
                      shapeTestStyle().get(), nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(c.make());
        EXPECT_TRUE(log.messages().join('\n').contains(QString::fromLatin1(c.message)));
    }
}

TEST(KRDShapeInfoTest, AParameterSetterTheSourceLacksRaises)
{
    Ref<KRDScalarPathSource> source = KRDScalarPathSource::roundedRectangleWithScalar(5, Size::make(100, 50));
    Ref<KRDShapeInfo> shape = shapeWithSource(*source);
    ASSERT_TRUE(shape);
    QString name;
    EXPECT_EQ(exceptionReason([&] { shape->setPathSourceValue(Value::fromPoint(Point()), Selector("setPointValue:")); }, &name),
        QStringLiteral("[KRDShapeInfo setPointValue:] -- incompatible path source type"));
    EXPECT_EQ(name, ExceptionName::InternalInconsistency);
}

TEST(KRDShapeInfoTest, ExteriorWrapOfAStraightLine)
{
    struct Case {
        const char* name;
        float strokeWidth; // 0: no stroke
        Rect bounds;
        int flag;
    } const cases[] = {
        {"stroked", 4, Rect::makeXYWH(0, -2, 100, 4), 0},
        {"unstroked", 0, Rect::makeXYWH(0, 0, 100, 0), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRSStyle> style = shapeTestStyle();
        if (c.strokeWidth > 0)
            setStrokeWidth(*style, c.strokeWidth);
        else
            style->setValue(KRRStroke::emptyStroke(), KRDStrokeProperty);
        Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(100, 0), Point(), style.get());
        ASSERT_TRUE(line);
        int flag = -1;
        Ref<BezierPath> wrap = line->buildExteriorWrapPathWithParameters(nullptr, &flag);
        ASSERT_TRUE(wrap);
        EXPECT_EQ(flag, c.flag);
        const Rect bounds = wrap->bounds();
        EXPECT_NEAR(bounds.origin.x, c.bounds.origin.x, 1e-4);
        EXPECT_NEAR(bounds.origin.y, c.bounds.origin.y, 1e-4);
        EXPECT_NEAR(bounds.size.width, c.bounds.size.width, 1e-4);
        EXPECT_NEAR(bounds.size.height, c.bounds.size.height, 1e-4);
        if (c.strokeWidth > 0) {
            EXPECT_EQ(wrap->elementCount(), 5u) << "a closed quadrilateral";
        } else {
            EXPECT_EQ(wrap->elementCount(), 2u) << "the line's own path";
        }
    }
}

TEST(KRDShapeInfoTest, LineEndsShortenTheLineByTheirScaledReach)
{
    struct Case {
        const char* name;
        float strokeWidth;
        bool filled;
        float inset;
    } const cases[] = {
        {"filled, width 1", 1, true, 3},
        {"open, width 1", 1, false, 3.75f},
        {"filled, width 3", 3, true, 3 * 2.2f},
        {"filled, width 0.5", 0.5f, true, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRSStyle> style = shapeTestStyle();
        setStrokeWidth(*style, c.strokeWidth);
        style->setValue(lineEndReaching(3, c.filled), KRDHeadLineEndProperty);
        style->setValue(lineEndReaching(3, c.filled), KRDTailLineEndProperty);
        // The path runs from the tail argument: (0, 0) is the shape's head, (100, 0) its tail.
        Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(100, 0), Point(), style.get());
        ASSERT_TRUE(line);
        Point tailPoint, headPoint;
        line->lineEndPositions(&tailPoint, &headPoint);
        EXPECT_NEAR(tailPoint.x, c.inset, 1e-4);
        EXPECT_NEAR(headPoint.x, 100 - c.inset, 1e-4);
        EXPECT_EQ(tailPoint.y, 0);
        EXPECT_EQ(headPoint.y, 0);
    }
}

TEST(KRDShapeInfoTest, LineEndScale)
{
    struct Case {
        float width;
        float scale;
    } const cases[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {3, 2.2f}, {11, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_NEAR(KRDLineEndScale(c.width), c.scale, 1e-5);
    }
    EXPECT_TRUE(std::isnan(KRDLineEndScale(NAN)));
}

TEST(KRDShapeInfoTest, ALineWithoutLengthIsNotInsetAndWrapsWithoutNaN)
{
    Ref<KRSStyle> style = shapeTestStyle();
    setStrokeWidth(*style, 4);
    style->setValue(lineEndReaching(3, true), KRDHeadLineEndProperty);
    style->setValue(lineEndReaching(3, false), KRDTailLineEndProperty);
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(20, 30), Point::make(20, 30), style.get());
    ASSERT_TRUE(line);
    Point tailPoint, headPoint;
    line->lineEndPositions(&tailPoint, &headPoint);
    EXPECT_EQ(tailPoint, Point::make(20, 30));
    EXPECT_EQ(headPoint, Point::make(20, 30));
    Ref<BezierPath> wrap = line->buildExteriorWrapPathWithParameters(nullptr, nullptr);
    ASSERT_TRUE(wrap);
    for (const BezierPath::Element& element : wrap->elements()) {
        for (const Point& point : element.points) {
            EXPECT_TRUE(std::isfinite(point.x));
            EXPECT_TRUE(std::isfinite(point.y));
        }
    }
}

TEST(KRDShapeInfoTest, TheEmptyDashPatternCountsAsNoStroke)
{
    Ref<KRSStyle> style = shapeTestStyle();
    Ref<KRRStroke> stroke = KRRStroke::make();
    stroke->setWidth(5);
    style->setValue(stroke, KRDStrokeProperty);
    Ref<KRDScalarPathSource> source = KRDScalarPathSource::roundedRectangleWithScalar(0, Size::make(40, 40));
    Ref<KRDShapeInfo> shape = shapeWithSource(*source, style.get());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->effectiveStrokeWidth(), 5);
    EXPECT_FALSE(shape->repDrawsDropHighlight());

    Ref<KRRStroke> empty = KRRStroke::make();
    empty->setWidth(5);
    empty->setPattern(KRRStrokePattern::emptyPattern().get());
    style->setValue(empty, KRDStrokeProperty);
    EXPECT_EQ(shape->effectiveStrokeWidth(), 0);
    EXPECT_TRUE(shape->repDrawsDropHighlight());
}

TEST(KRDShapeInfoTest, ResettingTheBoundingBoxBakesTheRotationIntoThePath)
{
    Ref<BezierPath> square = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 100, 100));
    Ref<KRDShapeInfo> shape = shapeWithSource(*KRDBezierPathSource::pathSourceWithBezierPath(square));
    ASSERT_TRUE(shape);
    shape->setAngleAboutFixedPointInDegrees(45);
    Ref<BezierPath> before = shape->path();
    before->transformUsingAffineTransform(shape->transform()->transformStruct());
    const Rect placed = before->bounds();

    shape->resetBoundingBox();
    EXPECT_EQ(shape->angleInDegrees(), 0);
    EXPECT_FALSE(shape->horizontalFlip());
    EXPECT_NEAR(shape->size().width, 100 * std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(shape->size().height, 100 * std::sqrt(2.0), 1e-3);
    Ref<BezierPath> after = shape->path();
    after->transformUsingAffineTransform(shape->transform()->transformStruct());
    EXPECT_NEAR(after->bounds().origin.x, placed.origin.x, 1e-3);
    EXPECT_NEAR(after->bounds().origin.y, placed.origin.y, 1e-3);
    EXPECT_EQ(after->elementCount(), before->elementCount()) << "the same outline, now in the path";
    const Point corner = after->elementAtIndex(0).points[0];
    const Point was = before->elementAtIndex(0).points[0];
    EXPECT_NEAR(corner.x, was.x, 1e-3);
    EXPECT_NEAR(corner.y, was.y, 1e-3);
}

TEST(KRDShapeInfoTest, MakingThePathEditableKeepsTheOutlineAndClosesMeetingEnds)
{
    Ref<KRDScalarPathSource> source = KRDScalarPathSource::chevronWithScalar(0.5f, Size::make(100, 40));
    Ref<KRDShapeInfo> shape = shapeWithSource(*source);
    ASSERT_TRUE(shape);
    const Ref<BezierPath> before = shape->path();
    shape->makePathEditable();
    ASSERT_TRUE(shape->isPathEditable());
    auto* editable = objectCast<KRDEditableBezierPathSource>(shape->pathSource());
    EXPECT_TRUE(editable->isClosed());
    EXPECT_EQ(editable->nodes()->count(), 6u) << "the duplicate end node is gone";
    EXPECT_EQ(shape->path()->bounds(), before->bounds());
}

TEST(KRDShapeInfoTest, AShapeThatBecomesALineGivesUpItsPictureFrame)
{
    const QString lineStyleIdentifier = QStringLiteral("shape-test-default-line");
    Ref<KRSStyle> lineStyle = tessarytest::shapeTestStylesheet().createStyleOfClass(KRDGraphicStyle::staticClass(),
        QStringLiteral("Default Line"), lineStyleIdentifier, QString(), nullptr, false);
    setStrokeWidth(*lineStyle, 7);
    struct Case {
        const char* name;
        bool hook;
        float width;
    } const cases[] = {{"the default line style's stroke", true, 7}, {"a plain stroke", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KRDGraphicStyle::setDefaultGraphicStyleIdentifierHook([&](int kind) {
            return c.hook && kind == KRDLineGraphicStyleKind ? lineStyleIdentifier : QString();
        });
        Ref<KRSStyle> style = shapeTestStyle();
        style->setValue(ShapeTestPictureFrame::make(), KRDStrokeProperty);
        Ref<KRDShapeInfo> shape = shapeWithSource(
            *KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 50, 50))),
            style.get());
        ASSERT_TRUE(shape);
        EXPECT_TRUE(objectCast<KRRFrame>(style->valueForProperty(KRDStrokeProperty)));

        Ref<BezierPath> line = BezierPath::make();
        line->moveToPoint(Point::make(0, 0));
        line->lineToPoint(Point::make(50, 0));
        shape->setPathSource(KRDBezierPathSource::pathSourceWithBezierPath(line).get());
        Ref<Object> stroke = style->valueForProperty(KRDStrokeProperty);
        EXPECT_FALSE(objectCast<KRRFrame>(stroke.get()));
        ASSERT_TRUE(objectCast<KRRStroke>(stroke.get()));
        EXPECT_EQ(objectCast<KRRStroke>(stroke.get())->width(), c.width);
    }
    KRDGraphicStyle::setDefaultGraphicStyleIdentifierHook(nullptr);
}

TEST(KRDShapeInfoTest, ANewOutlineOffTheOriginMovesIntoPlaceAndUndoesInOneStep)
{
    ShapeInfoTestStorage storage;
    Ref<KRDScalarPathSource> source = KRDScalarPathSource::roundedRectangleWithScalar(0, Size::make(100, 100));
    Ref<KRDShapeInfo> shape = KRDShapeInfo::shapeInfoWithPathSource(source.get(),
        shapeTestGeometry(Size::make(100, 100), Point::make(200, 300)).get(), shapeTestStyle().get(), KRWPFrame::make());
    ASSERT_TRUE(shape);
    shape->setStorage(&storage);

    // An edited outline that drifted to (10, 20) inside the shape's natural space.
    Ref<BezierPath> drifted = BezierPath::bezierPathWithRect(Rect::makeXYWH(10, 20, 30, 40));
    Ref<KRDEditableBezierPathSource> editable = KRDEditableBezierPathSource::editableBezierPathSourceWithBezierPath(drifted);
    shape->setPathSource(editable.get());
    EXPECT_EQ(shape->position(), Point::make(210, 320)) << "nothing moved on the page";
    EXPECT_EQ(shape->size(), Size::make(30, 40));
    EXPECT_EQ(editable->pathWithoutFlips()->bounds(), Rect::makeXYWH(0, 0, 30, 40));
    EXPECT_FALSE(shape->pathSourceNaturalSizeSyncDisabled());

    storage.undo->undo();
    EXPECT_EQ(shape->pathSource(), source.get());
    EXPECT_EQ(shape->position(), Point::make(200, 300));
    EXPECT_EQ(shape->size(), Size::make(100, 100));
    EXPECT_EQ(source->naturalSize(), Size::make(100, 100)) << "the size came back with the sync off";
    EXPECT_FALSE(shape->pathSourceNaturalSizeSyncDisabled());
}

TEST(KRDShapeInfoTest, FlippingThePathIsAnnouncedAndUndone)
{
    ShapeInfoTestStorage storage;
    Ref<KRDPointPathSource> arrow = KRDPointPathSource::rightSingleArrowWithPoint(Point::make(30, 0.3f), Size::make(100, 50));
    Ref<KRDShapeInfo> shape = shapeWithSource(*arrow);
    ASSERT_TRUE(shape);
    shape->setStorage(&storage);
    shape->setHasHorizontalFlip(false);
    EXPECT_TRUE(storage.changedKeys.isEmpty()) << "no change, no announcement";
    shape->setHasHorizontalFlip(true);
    EXPECT_TRUE(arrow->hasHorizontalFlip());
    EXPECT_TRUE(shape->hasHorizontalFlip());
    EXPECT_EQ(storage.changedKeys, QStringList{KRDShapePathSourceProperty});
    storage.undo->undo();
    EXPECT_FALSE(arrow->hasHorizontalFlip());
}

TEST(KRDShapeInfoTest, PresentationAnswers)
{
    Ref<KRDScalarPathSource> source = KRDScalarPathSource::roundedRectangleWithScalar(4, Size::make(60, 40));
    Ref<KRDShapeInfo> shape = shapeWithSource(*source);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->elementKind(), 2);
    EXPECT_TRUE(shape->reverseChunkingIsSupported());
    Ref<Set> filters = shape->krxFilters();
    EXPECT_EQ(filters->count(), 4u);
    EXPECT_TRUE(filters->containsObject(str(QStringLiteral("krx:byword")).get()));
    Ref<Array> options = objectCast<Array>(shape->krxLocalizedDeliveryOptionsForFilter(nullptr));
    ASSERT_TRUE(options);
    ASSERT_EQ(options->count(), 2u);
    EXPECT_EQ(options->objectAtIndex(0)->description(), QStringLiteral("All at Once"));
    EXPECT_EQ(options->objectAtIndex(1)->description(), QStringLiteral("By Paragraph"));
    EXPECT_TRUE(shape->canMask());
    EXPECT_TRUE(shape->description().contains(QStringLiteral("; pathSource=")));
    EXPECT_TRUE(shape->description().endsWith(QLatin1Char('>')));
}

TEST(KRDShapeInfoTest, OnlyRectangularShapesKeepSeveralTextColumns)
{
    Ref<KRWPColumns> two = KRWPColumns::columnsWithColumnCount(2, true);
    ASSERT_TRUE(two);
    Ref<KRSStyle> twoColumns = tessarytest::shapeTestStylesheet().createStyleOfClass(KRWPLayoutStyle::staticClass(),
        QString(), QString(), KRWPLayoutStyle::defaultStyleIdentifier(),
        Dictionary::make({{str(KRWPColumnsProperty()), two}}).get(), false);
    ASSERT_TRUE(objectCast<KRWPLayoutStyle>(twoColumns.get()));
    auto columnsOf = [](const KRDShapeInfo& shape) {
        Ref<KRWPColumns> columns = objectCast<KRWPColumns>(
            shape.textFrame()->getLayoutStyle()->valueForProperty(KRWPColumnsProperty()));
        return columns ? columns->columnCount() : 0u;
    };
    Ref<KRDBezierPathSource> rectangle
        = KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 100, 60)));
    Ref<KRDShapeInfo> shape = KRDShapeInfo::shapeInfoWithPathSource(rectangle.get(),
        shapeTestGeometry(Size::make(100, 60)).get(), shapeTestStyle().get(),
        KRWPFrame::create(objectCast<KRWPLayoutStyle>(twoColumns.get()), nullptr, KRWPStorageKindTextBox));
    ASSERT_TRUE(shape);
    ASSERT_EQ(columnsOf(*shape), 2u);

    Ref<KRDBezierPathSource> wider
        = KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 100, 60)));
    shape->setPathSource(wider.get());
    EXPECT_EQ(columnsOf(*shape), 2u) << "a rectangle for a rectangle keeps the columns";

    Ref<KRDBezierPathSource> oval = KRDBezierPathSource::pathSourceWithBezierPath(
        BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 100, 60)));
    shape->setPathSource(oval.get());
    EXPECT_EQ(columnsOf(*shape), 1u);
}

TEST(KRDShapeInfoTest, TheWrapOfALineTakesInItsLineEnds)
{
    Ref<KRSStyle> style = shapeTestStyle();
    setStrokeWidth(*style, 1);
    style->setValue(lineEndReaching(3, true), KRDHeadLineEndProperty);
    // From (0, 0) to (100, 0): the head line end sits at the far end, its tip on the end point.
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point::make(100, 0), Point(), style.get());
    ASSERT_TRUE(line);
    int flag = -1;
    Ref<BezierPath> wrap = line->buildExteriorWrapPathWithParameters(nullptr, &flag);
    ASSERT_TRUE(wrap);
    EXPECT_EQ(flag, 0);
    const Rect bounds = wrap->bounds();
    EXPECT_NEAR(bounds.origin.x, 0, 1e-3);
    EXPECT_NEAR(bounds.origin.x + bounds.size.width, 100, 1e-3) << "the line end's tip ends where the line did";
    EXPECT_NEAR(bounds.origin.y, -2, 1e-3) << "the line end is wider than the stroke";
    EXPECT_NEAR(bounds.size.height, 4, 1e-3);
}

#include "KRDConnectionPathSource.h"

#include "KRDConnectionStorage.h"

#include "KRDAffineGeometry.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineInfo.h"
#include "KRDConnectionLineStyle.h"
#include "KRDConnectionPathController.h"
#include "KRDDisplayCanvas.h"
#include "KRDDrawableRep.h"
#include "KRDHelpTipController.h"

#include "KRRBezierSegment.h"
#include "KRRCOWAffineTransform.h"

#include "KRUPair.h"
#include "KRUPointerKeyDictionary.h"
#include "KRUUndoManager.h"
#include "KRAXMLUnarchiver.h"

#include "TessaryArchiveTestSupport.h"
#include "TessaryConnectionTestSupport.h"
#include "TessaryTestDrawable.h"

#include "BezierPath.h"
#include "Event.h"
#include "Number.h"
#include "GraphicsContext.h"
#include "TestSupport.h"
#include "Value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RoutingFixture {
    Ref<TessaryConnectionTestHost> host = TessaryConnectionTestHost::make();
    Ref<TessaryTestDrawable> left = host->addDrawable(Rect::makeXYWH(0, 0, 100, 50));
    Ref<TessaryTestDrawable> right = host->addDrawable(Rect::makeXYWH(300, 0, 100, 50));
    Ref<KRDConnectionInfo> record = host->connect(*left, *right);
    KRDConnectionLineInfo& line = *record->lineInfo();
    KRDConnectionPathSource& source = *line.connectionPathSource();

    AffineTransform toPage() const { return line.geometry()->transform()->transformStruct(); }
    Point pageHead() const { return transformPoint(toPage(), source.headPoint()); }
    Point pageTail() const { return transformPoint(toPage(), source.tailPoint()); }
    void setOffsets(float head, float tail)
    {
        line.setOffset(head, KRDHeadOffsetProperty);
        line.setOffset(tail, KRDTailOffsetProperty);
    }
};

void expectNear(Point actual, Point expected, float tolerance = 0.05f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace

TEST(KRDConnectionPathSourceTest, TheLineEndsOnTheOutlinesGrownByTheOffsets)
{
    const struct {
        float head, tail;
        Point headPoint, tailPoint;
    } cases[] = {
        {0, 0, {100, 25}, {300, 25}},
        {10, 20, {110, 25}, {280, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.head << ", " << c.tail);
        RoutingFixture f;
        f.setOffsets(c.head, c.tail);
        expectNear(f.pageHead(), c.headPoint);
        expectNear(f.pageTail(), c.tailPoint);
        EXPECT_FALSE(f.source.fellBackToCenters());
        SCOPED_TRACE("the knob sits on the curve");
        expectNear(transformPoint(f.toPage(), f.source.pointForDisplay()), Point{200, 25});
    }
}

TEST(KRDConnectionPathSourceTest, OffsetsTooLargeForTheGapAreShrunkByWholePercentagesAndKept)
{
    RoutingFixture f;
    f.setOffsets(150, 150);
    const Point head = f.pageHead();
    const Point tail = f.pageTail();
    // 200 points between the outlines: 65 % of 150 at each end leaves 5 points, 66 % about 2.
    EXPECT_GT(head.x, 100 + 150 * 0.64f);
    EXPECT_LT(head.x, tail.x);
    EXPECT_GE(tail.x - head.x, 2.0f - 0.05f);
    EXPECT_LE(tail.x - head.x, 5.1f);
    EXPECT_NEAR(head.x - 100, 300 - tail.x, 0.05f) << "both shrink by the same percentage";
    EXPECT_FALSE(f.source.fellBackToCenters());
    EXPECT_EQ(f.line.offsetForProperty(KRDHeadOffsetProperty), 150) << "the style keeps what the user set";
}

TEST(KRDConnectionPathSourceTest, OverlappingDrawablesRunAnchorToAnchor)
{
    RoutingFixture f;
    f.right->setPosition(Point{50, 0});
    f.record->update();
    expectNear(f.pageHead(), f.left->connectionAnchorPoint());
    expectNear(f.pageTail(), f.right->connectionAnchorPoint());
    EXPECT_TRUE(f.source.fellBackToCenters());

    // Dragging an offset knob then only shows the offset.
    const Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(f.line);
    const Ref<KRDConnectionPathController> knobs = objectCast<KRDConnectionPathController>(
        KRDAdjustablePathController::controllerWithRep(KRDConnectionPathController::staticClass(), rep.get()));
    ASSERT_TRUE(knobs);
    knobs->moveControlKnob(KRDConnectionPathController::HeadOffsetKnob, Point{90, 25}, 0);
    EXPECT_EQ(f.line.offsetForProperty(KRDHeadOffsetProperty), 0);
}

TEST(KRDConnectionPathSourceTest, DrawablesSharingAnAnchorGiveALineOfLengthOneAlongX)
{
    RoutingFixture f;
    f.right->setPosition(Point{0, 0});
    f.record->update();
    const Point anchor = f.left->connectionAnchorPoint();
    EXPECT_EQ(f.line.naturalSize(), (Size{0, 1}));
    expectNear(transformPoint(f.toPage(), Point{0, 0}), anchor, 0.001f);
    expectNear(transformPoint(f.toPage(), Point{0, 1}), Point{anchor.x + 1, anchor.y}, 0.001f);
}

TEST(KRDConnectionPathSourceTest, TheControlPointKeepsItsPlaceAlongTheLineWhenItsLengthChanges)
{
    const struct {
        const char* name;
        float fromHeight, toHeight, y, expectedY;
    } cases[] = {
        {"inside the line", 100, 200, 25, 50},
        {"before the head", 100, 200, -5, -5},
        {"past the tail", 100, 200, 120, 120},
        {"from a height below 1", 0.5f, 200, 0.25f, 0.25f},
        {"to a height below 1", 100, 0.5f, 25, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<KRDConnectionPathSource> source
            = KRDConnectionPathSource::connectionPathSourceWithPoint(Point{3, c.y}, Size{0, c.fromHeight});
        source->setNaturalSize(Size{0, c.toHeight});
        EXPECT_EQ(source->point(), (Point{3, c.expectedY}));
        EXPECT_EQ(source->naturalSize(), (Size{0, c.toHeight}));
    }

    // The line's own length changes reach its source the same way.
    RoutingFixture f;
    const float length = f.line.naturalSize().height;
    f.source.setPoint(Point{10, length / 4});
    f.right->setPosition(Point{700, 0});
    f.record->update();
    EXPECT_NEAR(f.source.point().y, f.line.naturalSize().height / 4, 0.01f);
}

TEST(KRDConnectionPathSourceTest, TheCurvePassesThroughTheControlPointAndIsStraightInTheMiddle)
{
    const Ref<KRDConnectionPathSource> source = KRDConnectionPathSource::connectionPathSourceWithPoint(Point{0, 50}, Size{0, 100});
    const Ref<BezierPath> straight = source->p_pathThroughPoints();
    ASSERT_EQ(straight->elementCount(), 2u);
    EXPECT_NEAR(straight->elementAtIndex(1).points[0].x, 0, 1e-6);
    EXPECT_NEAR(straight->elementAtIndex(1).points[1].x, 0, 1e-6);

    source->setPoint(Point{40, 30});
    const Ref<KRRBezierSegment> curve = KRDConnectionPathSource::p_segmentForPath(*source->p_pathThroughPoints());
    ASSERT_TRUE(curve);
    expectNear(curve->pointAtParameter(0.5f), Point{40, 30}, 0.001f);
}

TEST(KRDConnectionPathSourceTest, DraggingAnOffsetKnobSetsThatEndAndKeepsOrMatchesTheOther)
{
    const struct {
        const char* name;
        float dragToX;
        unsigned flags;
        float head, tail;
    } cases[] = {
        {"30 points out", 130, 0, 30, 5},
        {"with the option key", 130, KRDConnectionPathController::kOptionKeyMask, 30, 30},
        {"beyond 100 points", 250, 0, 100, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingFixture f;
        f.setOffsets(0, 5);
        const Ref<KRDDisplayCanvas> canvas = KRDDisplayCanvas::initWithFrame(Rect::makeXYWH(0, 0, 600, 400));
        const Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(f.line);
        canvas->addDrawableRep(rep.get());
        const Ref<KRDConnectionPathController> knobs = objectCast<KRDConnectionPathController>(
            KRDAdjustablePathController::controllerWithRep(KRDConnectionPathController::staticClass(), rep.get()));
        ASSERT_TRUE(knobs);
        const Point headKnob = knobs->positionOfKnob(KRDConnectionPathController::HeadOffsetKnob, true);
        expectNear(headKnob, Point{100, 25});
        EXPECT_EQ(knobs->knobUnderPoint(headKnob), KRDConnectionPathController::HeadOffsetKnob);
        EXPECT_EQ(knobs->knobUnderPoint(Point{200, 200}), 0);

        const Ref<Event> press = Event::makeMouseEvent(EventType::LeftMouseDown, headKnob, 0, 0, 0, 0, 1);
        knobs->mouseDown(press.get(), KRDConnectionPathController::HeadOffsetKnob);
        EXPECT_TRUE(KRDHelpTipController::instance().isVisible());
        EXPECT_TRUE(KRDHelpTipController::instance().automoves());
        EXPECT_EQ(KRDHelpTipController::instance().offset(), 0) << "the tip starts at the current offset";
        knobs->moveControlKnob(KRDConnectionPathController::HeadOffsetKnob, Point{c.dragToX, 25}, c.flags);
        EXPECT_NEAR(f.line.offsetForProperty(KRDHeadOffsetProperty), c.head, 0.05f);
        EXPECT_NEAR(f.line.offsetForProperty(KRDTailOffsetProperty), c.tail, 0.05f);
        EXPECT_NEAR(KRDHelpTipController::instance().offset(), c.head, 0.05f);
        SCOPED_TRACE("the line follows its offset");
        expectNear(f.pageHead(), Point{100 + c.head, 25}, 0.1f);
    }
}

TEST(KRDConnectionPathSourceTest, DoubleClickingTheControlPointStraightensTheLineUndoably)
{
    RoutingFixture f;
    f.host->undo().removeAllActions();
    const float length = f.line.naturalSize().height;
    f.source.setPoint(Point{40, length / 3});
    const Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(f.line);
    const Ref<KRDConnectionPathController> knobs = objectCast<KRDConnectionPathController>(
        KRDAdjustablePathController::controllerWithRep(KRDConnectionPathController::staticClass(), rep.get()));
    ASSERT_TRUE(knobs);
    const Ref<Event> doubleClick = Event::makeMouseEvent(EventType::LeftMouseDown, Point{}, 0, 0, 0, 0, 2);
    knobs->mouseDown(doubleClick.get(), KRDConnectionPathController::ControlPointKnob);
    EXPECT_EQ(f.source.point(), (Point{0, length * 0.5f}));
    f.host->undo().undo();
    EXPECT_EQ(f.source.point(), (Point{40, length / 3}));
}

TEST(KRDConnectionPathSourceTest, OffsetsKeptOnOldPathSourcesAreHandedToTheLineReader)
{
    const Ref<KRDConnectionPathSource> written = KRDConnectionPathSource::connectionPathSourceWithPoint(Point{0, 40}, Size{0, 80});
    const QByteArray current = tessarytest::writeArchivedObject(*written, "connection-path", kConnectionLinesCorrectlyAvoidCentersVersion);
    ASSERT_TRUE(current.contains("kr:version=\"92008102400\""));
    const auto document = [&](const char* version, const char* attributes) {
        QByteArray text = current;
        text.replace("kr:version=\"92008102400\"", QByteArray("kr:version=\"") + version + "\" " + attributes);
        return text;
    };
    const struct {
        const char* name;
        const char* version;
        const char* attributes;
        bool paired;
        float to, from;
    } cases[] = {
        {"offset-to 12", "92008091000", "kr:offset-to=\"12\"", true, 12, 0},
        {"both offsets", "92008091000", "kr:offset-to=\"3\" kr:offset-from=\"4\"", true, 3, 4},
        {"zero offsets", "92008091000", "kr:offset-to=\"0\"", false, 0, 0},
        {"a current document", "92008091100", "kr:offset-to=\"12\"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRUPointerKeyDictionary> offsets;
        const Ref<KRDConnectionPathSource> source = objectCast<KRDConnectionPathSource>(tessarytest::readArchivedObject(
            document(c.version, c.attributes), KRDConnectionPathSource::staticClass(), {}, [&](KRAXMLUnarchiver& unarchiver) {
                offsets = objectCast<KRUPointerKeyDictionary>(unarchiver.metadataForKey(kKRDConnectionOffsetsByPathSource));
            }));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->point(), (Point{0, 40}));
        EXPECT_EQ(source->naturalSize(), (Size{0, 80}));
        const Ref<KRUPair> pair = offsets ? objectCast<KRUPair>(offsets->objectForKey(source.get())) : nullptr;
        ASSERT_EQ(bool(pair), c.paired);
        if (!pair)
            continue;
        EXPECT_EQ(objectCast<Number>(pair->first())->floatValue(), c.to);
        EXPECT_EQ(objectCast<Number>(pair->second())->floatValue(), c.from);
    }

    testsupport::CapturedLog log;
    QByteArray noPoint = current;
    noPoint.replace("<kr:point", "<kr:other");
    EXPECT_FALSE(tessarytest::readArchivedObject(noPoint, KRDConnectionPathSource::staticClass()));
    EXPECT_TRUE(log.messages().join('\n').contains("Couldn't get point for"));
}

namespace {

/// A drawable whose connection outline covers only the right part of its rectangle, so that its
/// anchor (the rectangle's centre) lies outside its own outline.
class ConnectionPathTestHollowDrawable : public TessaryTestDrawable {
    TV_OBJECT(ConnectionPathTestHollowDrawable)
public:
    static Ref<ConnectionPathTestHollowDrawable> make(const Rect& rect)
    {
        Ref<ConnectionPathTestHollowDrawable> drawable = Ref<ConnectionPathTestHollowDrawable>::adopt(new ConnectionPathTestHollowDrawable);
        const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(rect.size, rect.size, true, false, rect.origin, 0, false, false);
        drawable->initWithGeometry(geometry.get(), nullptr);
        return drawable;
    }
    Ref<BezierPath> buildExteriorWrapPathWithParameters(const KRWPExternalTextWrap*, int* selfIntersects) override
    {
        if (selfIntersects)
            *selfIntersects = 0;
        const Rect placed = bounds();
        return BezierPath::bezierPathWithRect(
            Rect::makeXYWH(placed.origin.x + placed.size.width * 0.6f, placed.origin.y, placed.size.width * 0.4f, placed.size.height));
    }

protected:
    ConnectionPathTestHollowDrawable() = default;
    ~ConnectionPathTestHollowDrawable() override = default;
};

} // namespace

TV_DEFINE_CLASS(ConnectionPathTestHollowDrawable, TessaryTestDrawable)

TEST(KRDConnectionPathSourceTest, AnAnchorOutsideItsOwnOutlineIsLeftWhereTheLineLeavesTheOutline)
{
    const Ref<TessaryConnectionTestHost> host = TessaryConnectionTestHost::make();
    const Ref<ConnectionPathTestHollowDrawable> hollow = ConnectionPathTestHollowDrawable::make(Rect::makeXYWH(0, 0, 100, 50));
    hollow->setStorage(host.get());
    const Ref<TessaryTestDrawable> right = host->addDrawable(Rect::makeXYWH(300, 0, 100, 50));
    ASSERT_FALSE(hollow->exteriorConnectionPath()->containsPoint(hollow->connectionAnchorPoint()));
    const Ref<KRDConnectionInfo> record = host->connect(*hollow, *right);
    KRDConnectionLineInfo& line = *record->lineInfo();
    const AffineTransform toPage = line.geometry()->transform()->transformStruct();
    // Entering the outline at x 60 is not leaving it; that happens at x 100.
    expectNear(transformPoint(toPage, line.connectionPathSource()->headPoint()), Point{100, 25});
    expectNear(transformPoint(toPage, line.connectionPathSource()->tailPoint()), Point{300, 25});
    host->connectionStorage()->removeConnectionInfo(record.get());
    hollow->setStorage(nullptr);
}

TEST(KRDConnectionPathSourceTest, TheKnobsAreDrawnWhereTheyAreHit)
{
    const Ref<TessaryConnectionTestHost> host = TessaryConnectionTestHost::make();
    const Ref<TessaryTestDrawable> left = host->addDrawable(Rect::makeXYWH(0, 25, 100, 50));
    const Ref<TessaryTestDrawable> right = host->addDrawable(Rect::makeXYWH(300, 25, 100, 50));
    const Ref<KRDConnectionInfo> record = host->connect(*left, *right);
    const Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(*record->lineInfo());
    const Ref<KRDConnectionPathController> knobs = objectCast<KRDConnectionPathController>(
        KRDAdjustablePathController::controllerWithRep(KRDConnectionPathController::staticClass(), rep.get()));
    ASSERT_TRUE(knobs);

    QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        const Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope scope(context.get(), false);
        knobs->drawHandles();
    }
    // The line runs along y 50, so the rows are the same however the image is turned.
    const struct {
        int knob;
        int x;
    } drawn[] = {{KRDConnectionPathController::HeadOffsetKnob, 100},
                 {KRDConnectionPathController::TailOffsetKnob, 300},
                 {KRDConnectionPathController::ControlPointKnob, 200}};
    for (const auto& d : drawn) {
        SCOPED_TRACE(d.knob);
        EXPECT_EQ(knobs->knobUnderPoint(Point{float(d.x), 50}), d.knob);
        EXPECT_GT(qAlpha(image.pixel(d.x, 50)), 0);
    }
    EXPECT_EQ(qAlpha(image.pixel(150, 50)), 0) << "nothing between the knobs";
    EXPECT_NE(image.pixel(100, 50), image.pixel(200, 50)) << "the control point looks unlike the offset knobs";

    record->lineInfo()->setIsLocked(true);
    EXPECT_EQ(knobs->knobUnderPoint(Point{100, 50}), 0) << "a locked line offers no knobs";
    host->connectionStorage()->removeConnectionInfo(record.get());
}

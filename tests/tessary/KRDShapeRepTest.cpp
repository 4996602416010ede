#include "KRDShapeRep.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierPathSource.h"
#include "KRDCanvas.h"
#include "KRDDisplayCanvas.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDGraphicStyle.h"
#include "KRDPageRep.h"
#include "KRDRepNotificationHandler.h"
#include "KRDShapeInfo.h"
#include "KRDTexturedImageFill.h"

#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"
#include "KRRStroke.h"
#include "KRSStylesheet.h"
#include "KRWPLayoutStyle.h"

#include "Array.h"
#include "BezierPath.h"
#include "Color.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Pasteboard.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ShapeRepFixture {
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    Ref<KRSStyle> style;
    Ref<KRDShapeInfo> line;

    ShapeRepFixture()
    {
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        Ref<Dictionary> values
            = Dictionary::make({{KRDStrokeProperty, KRRStroke::strokeWithColor(Color::black().get(), 4)}});
        style = sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), values.get(), false);
        line = KRDShapeInfo::lineInfoWithHead(Point{110, 20}, Point{10, 20}, style.get());
    }
};

/// Shapes 100 × 60 at (100, 50) under a style with a thin stroke, filled white or not filled.
struct ShapeRepBoxFixture : ShapeRepFixture {
    Ref<KRSStyle> filled = styleWith(Color::white());
    Ref<KRSStyle> unfilled = styleWith(nullptr);

    Ref<KRSStyle> styleWith(Ref<Color> fill)
    {
        Ref<MutableDictionary> values = MutableDictionary::make();
        values->setObject(KRRStroke::strokeWithColor(Color::black().get(), 1), KRDStrokeProperty);
        if (fill)
            values->setObject(fill, KRDFillProperty);
        return sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), values.get(),
                                         false);
    }

    static Ref<KRDAffineGeometry> place()
    {
        return KRDAffineGeometry::create(Size{100, 60}, Size{100, 60}, true, false, Point{100, 50}, 0, false, false);
    }

    Ref<KRDShapeInfo> box(KRSStyle* style) const { return KRDShapeInfo::shapeInfoWithGeometry(place().get(), style); }

    Ref<KRDShapeInfo> shapeOf(Ref<KRDPathSource> source, KRSStyle* style) const
    {
        return KRDShapeInfo::shapeInfoWithPathSource(source.get(), place().get(), style);
    }

    static Ref<KRDShapeRep> repOf(KRDShapeInfo& shape)
    {
        return objectCast<KRDShapeRep>(KRDDrawableRep::repWithDrawableInfo(shape.preferredRepClass(), shape));
    }
};

bool holds(const std::vector<KRDDrawableRep*>& reps, const KRDDrawableRep* rep)
{
    return std::find(reps.begin(), reps.end(), rep) != reps.end();
}

} // namespace

TEST(KRDShapeRepTest, AShapesViewsAreKnownToTheirHandlerWhileTheyLive)
{
    ShapeRepFixture fixture;
    ASSERT_TRUE(fixture.line);
    Ref<KRDDrawableRep> rep = fixture.line->createDrawableRep();
    auto* shapeRep = objectCast<KRDShapeRep>(rep.get());
    ASSERT_TRUE(shapeRep);
    const KRDDrawableRep* address = rep.get();
    EXPECT_TRUE(holds(KRDShapeRep::notificationHandler().repsForInfo(fixture.line.get()), address));
    EXPECT_FALSE(holds(KRDDrawableRep::notificationHandler().repsForInfo(fixture.line.get()), address))
        << "a rep talks to its own class's handler";

    NotificationCenter::defaultCenter().postNotificationName(KRDTextNeedsDisplayNotification, fixture.line.get());
    EXPECT_EQ(shapeRep->textDisplayRequests(), 1u);
    NotificationCenter::defaultCenter().postNotificationName(KRDTextNeedsDisplayNotification, fixture.style.get());
    EXPECT_EQ(shapeRep->textDisplayRequests(), 1u) << "only its own shape's text";

    rep = nullptr;
    EXPECT_FALSE(holds(KRDShapeRep::notificationHandler().repsForInfo(fixture.line.get()), address));
}

TEST(KRDShapeRepTest, AStrokedLineIsDrawnWithItsStroke)
{
    ShapeRepFixture fixture;
    ASSERT_TRUE(fixture.line);
    Ref<KRDDrawableRep> rep = fixture.line->createDrawableRep();
    // The area drawn holds the line with half the stroke to either side.
    const Rect covered = rep->erasableBounds();
    EXPECT_LE(covered.minX(), 10);
    EXPECT_GE(covered.maxX(), 110);
    EXPECT_NEAR(covered.minY(), 18, 0.01);
    EXPECT_NEAR(covered.maxY(), 22, 0.01);

    Ref<KRDDisplayCanvas> canvas = KRDDisplayCanvas::initWithFrame(Rect::makeXYWH(0, 0, 100, 100));
    canvas->addDrawableRep(rep.get());
    EXPECT_EQ(rep->canvas(), canvas.get());
    const QByteArray pdf = KRDCanvas::imageDataOfType(PasteboardType::PDF, {rep}, *canvas);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    QImage image = canvas->imageOfCanvasWithScale(1);
    ASSERT_EQ(image.size(), QSize(int(covered.size.width), 4));
    EXPECT_GT(qAlpha(image.pixel(image.width() / 2, 2)), 0) << "the stroke is drawn across the image";
    canvas = nullptr;
    EXPECT_FALSE(rep->canvas()) << "the canvas lets its reps go";
}

TEST(KRDShapeRepTest, AClickHitsTheShapeAsDrawnAndGoesThroughAnUnfilledOutline)
{
    ShapeRepBoxFixture fixture;
    Ref<KRDShapeInfo> filled = fixture.box(fixture.filled.get());
    Ref<KRDShapeInfo> unfilled = fixture.box(fixture.unfilled.get());
    ASSERT_TRUE(filled && unfilled);
    Ref<KRDShapeRep> filledRep = ShapeRepBoxFixture::repOf(*filled);
    Ref<KRDShapeRep> unfilledRep = ShapeRepBoxFixture::repOf(*unfilled);
    ASSERT_TRUE(filledRep && unfilledRep);

    const struct {
        const char* what;
        KRDShapeRep* rep;
        Point point;
        bool contains;
        bool clickedThrough;
    } cases[] = {
        {"the middle of a filled shape", filledRep.get(), {150, 80}, true, false},
        {"the middle of an unfilled shape", unfilledRep.get(), {150, 80}, false, true},
        {"on an unfilled outline", unfilledRep.get(), {101, 80}, true, false},
        {"just outside an unfilled outline", unfilledRep.get(), {95, 80}, true, false},
        {"far from an unfilled shape", unfilledRep.get(), {400, 400}, false, false},
        {"far from a filled shape", filledRep.get(), {400, 400}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.rep->containsPoint(c.point), c.contains);
        bool through = !c.clickedThrough;
        EXPECT_EQ(c.rep->containsPoint(c.point, &through), c.contains);
        EXPECT_EQ(through, c.clickedThrough);
        EXPECT_EQ(c.rep->containsPoint(c.point, nullptr), c.contains) << "the flag is optional";
    }

    EXPECT_TRUE(unfilledRep->intersectsRect(Rect::makeXYWH(190, 100, 30, 30))) << "over a corner";
    EXPECT_FALSE(unfilledRep->intersectsRect(Rect::makeXYWH(300, 300, 30, 30)));

    // On a page placed further along the canvas, the canvas point is moved onto the page first.
    Ref<KRDPageRep> page = KRDPageRep::create(nullptr, nullptr);
    page->setPageOrigin(Point{1000, 0});
    filledRep->setPage(page.get());
    EXPECT_TRUE(filledRep->containsPoint(Point{1150, 80}));
    EXPECT_FALSE(filledRep->containsPoint(Point{150, 80}));
    EXPECT_TRUE(filledRep->intersectsRect(Rect::makeXYWH(1140, 70, 5, 5)));
    EXPECT_FALSE(filledRep->intersectsRect(Rect::makeXYWH(140, 70, 5, 5)));
}

TEST(KRDShapeRepTest, AShapeViewMovesItsShapeByAnOffset)
{
    ShapeRepBoxFixture fixture;
    Ref<KRDShapeInfo> shape = fixture.box(fixture.filled.get());
    ASSERT_TRUE(shape);
    Ref<KRDShapeRep> rep = ShapeRepBoxFixture::repOf(*shape);
    ASSERT_TRUE(rep);
    rep->offsetBy(Size{30, -20});
    EXPECT_EQ(shape->position(), (Point{130, 30}));
    EXPECT_EQ(shape->size(), (Size{100, 60})) << "moving keeps the size";

    // The distance is the same on a page placed elsewhere on the canvas.
    Ref<KRDPageRep> page = KRDPageRep::create(nullptr, nullptr);
    page->setPageOrigin(Point{500, 40});
    rep->setPage(page.get());
    rep->offsetBy(Size{-10, 5});
    EXPECT_EQ(shape->position(), (Point{120, 35}));
    EXPECT_TRUE(rep->containsPoint(Point{500 + 170, 40 + 65})) << "and the view hits it where it went";
}

TEST(KRDShapeRepTest, AShapeViewIsEditableForItsTextOrFreeformPathWhileTheShapeMayChange)
{
    ShapeRepBoxFixture fixture;
    Ref<KRDShapeInfo> box = fixture.box(fixture.filled.get());
    Ref<KRDShapeInfo> locked = fixture.box(fixture.filled.get());
    ASSERT_TRUE(box && locked && fixture.line);
    locked->setIsLocked(true);
    Ref<KRDShapeInfo> freeform = fixture.shapeOf(
        KRDEditableBezierPathSource::editableBezierPathSourceWithBezierPath(
            BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 100, 60))),
        fixture.filled.get());
    ASSERT_TRUE(freeform);
    ASSERT_TRUE(fixture.line->isStraightLineShape());
    ASSERT_TRUE(fixture.line->textFrame()) << "the line has text, which is still not edited in place";
    ASSERT_FALSE(objectCast<KRDEditableBezierPathSource>(fixture.line->pathSource()));

    const struct {
        const char* what;
        KRDShapeInfo* shape;
        bool editable;
    } cases[] = {
        {"a shape with text", box.get(), true},
        {"a locked shape", locked.get(), false},
        {"a freeform shape", freeform.get(), true},
        {"a straight line, whose text is not edited in place", fixture.line.get(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<KRDShapeRep> rep = ShapeRepBoxFixture::repOf(*c.shape);
        ASSERT_TRUE(rep);
        EXPECT_EQ(rep->isEditable(), c.editable);
        EXPECT_TRUE(rep->shouldShowRelativeGuides());
        Ref<Array> guides = rep->dynamicGuides();
        ASSERT_TRUE(guides);
        EXPECT_EQ(guides->count(), 0u);
    }
}

TEST(KRDShapeRepTest, OnlyShapesThatAreNeitherLinesNorRectanglesOutlineTheirSelection)
{
    ShapeRepBoxFixture fixture;
    Ref<KRDShapeInfo> box = fixture.box(fixture.filled.get());
    Ref<KRDShapeInfo> oval = fixture.shapeOf(
        KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 100, 60))),
        fixture.filled.get());
    ASSERT_TRUE(box && oval && fixture.line);
    EXPECT_FALSE(ShapeRepBoxFixture::repOf(*box)->shouldDrawSelectionBorder());
    EXPECT_TRUE(ShapeRepBoxFixture::repOf(*oval)->shouldDrawSelectionBorder());
    EXPECT_FALSE(ShapeRepBoxFixture::repOf(*fixture.line)->shouldDrawSelectionBorder());
}

TEST(KRDShapeRepTest, ADroppedColourFillsAShapeAndColoursALinesStroke)
{
    ShapeRepBoxFixture fixture;
    Ref<Color> blue = Color::calibratedRGB(0, 0, 1);

    Ref<KRDShapeInfo> box = fixture.box(fixture.filled.get());
    ASSERT_TRUE(box);
    Ref<KRDShapeRep> boxRep = ShapeRepBoxFixture::repOf(*box);
    EXPECT_TRUE(boxRep->canSetColor());
    boxRep->setColor(blue.get());
    Ref<Color> fill = objectCast<Color>(box->valueForProperty(KRDFillProperty));
    ASSERT_TRUE(fill);
    EXPECT_TRUE(fill->isEqual(blue.get()));
    box->setIsLocked(true);
    EXPECT_FALSE(boxRep->canSetColor()) << "a locked shape takes no colour";

    Ref<KRDShapeRep> lineRep = ShapeRepBoxFixture::repOf(*fixture.line);
    EXPECT_TRUE(lineRep->canSetColor());
    lineRep->setColor(blue.get());
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(fixture.line->valueForProperty(KRDStrokeProperty));
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(stroke->color()->isEqual(blue.get()));
    EXPECT_EQ(stroke->width(), 4.0f) << "only the colour of the stroke changes";
    EXPECT_FALSE(fixture.line->valueForProperty(KRDFillProperty)) << "a line gets no fill";

    Ref<KRDShapeInfo> bare = KRDShapeInfo::lineInfoWithHead(Point{110, 20}, Point{10, 20}, fixture.unfilled.get());
    ASSERT_TRUE(bare);
    bare->setValue(nullptr, KRDStrokeProperty);
    ASSERT_FALSE(bare->valueForProperty(KRDStrokeProperty));
    Ref<KRDShapeRep> bareRep = ShapeRepBoxFixture::repOf(*bare);
    EXPECT_FALSE(bareRep->canSetColor()) << "a line without a stroke has nothing to colour";
    bareRep->setColor(blue.get());
    EXPECT_FALSE(bare->valueForProperty(KRDStrokeProperty));
    EXPECT_FALSE(bare->valueForProperty(KRDFillProperty));
}

TEST(KRDShapeRepTest, AColourDroppedOnAPictureFillTintsItAndLetsThePictureShowThrough)
{
    ShapeRepBoxFixture fixture;
    QImage picture(3, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    Ref<KRRImageBinary> binary
        = KRRImageBinary::unsharedImageBinaryWithData(buffer.data(), QStringLiteral("picture"), 0, nullptr);

    const struct {
        const char* what;
        Ref<Color> tint;
        Ref<Color> dropped;
        float alpha;
    } cases[] = {
        {"an opaque colour on an untinted picture", nullptr, Color::calibratedRGB(1, 0, 0), 0.5f},
        {"a translucent colour on an untinted picture", nullptr, Color::calibratedRGB(1, 0, 0, 0.25f), 0.25f},
        {"any colour on a tinted picture", Color::calibratedRGB(0, 1, 0, 0.75f), Color::calibratedRGB(1, 0, 0), 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<KRDShapeInfo> box = fixture.box(fixture.filled.get());
        ASSERT_TRUE(box);
        Ref<KRRFilteredImage> image = KRRFilteredImage::create(binary.get(), nullptr);
        Ref<KRDTexturedImageFill> original = KRDTexturedImageFill::create(image.get(), 0, c.tint.get());
        box->setValue(Ref<Object>(original), KRDFillProperty);
        Ref<KRDShapeRep> rep = ShapeRepBoxFixture::repOf(*box);
        ASSERT_TRUE(rep->canSetColor());
        rep->setColor(c.dropped.get());
        Ref<KRDTexturedImageFill> tinted = objectCast<KRDTexturedImageFill>(box->valueForProperty(KRDFillProperty));
        ASSERT_TRUE(tinted);
        EXPECT_NE(tinted.get(), original.get()) << "the fill is copied, not changed in place";
        ASSERT_TRUE(tinted->color());
        EXPECT_FLOAT_EQ(tinted->color()->alphaComponent(), c.alpha);
        EXPECT_FLOAT_EQ(tinted->color()->redComponent(), 1);
    }
}

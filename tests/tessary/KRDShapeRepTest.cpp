#include "KRDShapeRep.h"

#include "KRDAffineGeometry.h"
#include "KRDCanvas.h"
#include "KRDDisplayCanvas.h"
#include "KRDGraphicStyle.h"
#include "KRDRepNotificationHandler.h"
#include "KRDShapeInfo.h"

#include "KRRStroke.h"
#include "KRSStylesheet.h"
#include "KRWPLayoutStyle.h"

#include "Color.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Pasteboard.h"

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

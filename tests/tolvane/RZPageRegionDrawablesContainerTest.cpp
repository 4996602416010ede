#include "RZPageRegionDrawablesContainer.h"

#include "RZGridBagTestSupport.h"
#include "RZPageInfo.h"
#include "RZPageLayoutTestSupport.h"
#include "RZPageModelLayoutEngine.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageStyle.h"
#include "RZCanvas.h"
#include "RZPageRep.h"
#include "RZWidgetInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableRep.h"

#include "Array.h"
#include "Number.h"

#include <gtest/gtest.h>

using gridbagtest::reportsDuring;
using pagelayouttest::makePage;
using pagelayouttest::Page;

namespace {

const QString kHeaderKey = QStringLiteral("generic-header-attribute");
const QString kBodyKey = QStringLiteral("generic-body-attributes");

/// A laid-out default page whose header holds one tagged drawable at `rect` (relative to it).
struct HeaderPage {
    Page page;
    Ref<RZPageTestDrawable> drawable;
};

HeaderPage headerPageWith(const Rect& rect)
{
    Page page = makePage();
    Ref<RZPageTestDrawable> drawable = page.makeTagged(rect, kHeaderKey);
    HeaderPage made {std::move(page), std::move(drawable)};
    made.page.layer(RZHeaderLayerType).addDrawable(*made.drawable);
    made.page.engine->autoLayoutPageToFitRegions();
    return made;
}

} // namespace

TEST(RZPageRegionDrawablesContainerTest, FilesTaggedDrawablesAndForgetsThemOnRemoval)
{
    Page page = makePage();
    RZPageRegionDrawablesContainer& header = page.region(RZHeaderLayerType);
    Ref<RZPageTestDrawable> tagged = page.makeTagged(Rect::makeXYWH(0, 0, 50, 20), kHeaderKey);
    Ref<RZPageTestDrawable> plain = RZPageTestDrawable::make(Rect::makeXYWH(0, 0, 50, 20));
    page.layer(RZHeaderLayerType).addDrawable(*tagged);
    page.layer(RZHeaderLayerType).addDrawable(*plain);
    EXPECT_EQ(header.numberOfTaggedDrawables(), 1);
    EXPECT_TRUE(header.holdsPermanentDrawable(*tagged));
    EXPECT_TRUE(header.holdsPermanentFittedDrawable(*tagged));
    EXPECT_FALSE(header.holdsPermanentDrawable(*plain));
    EXPECT_FALSE(header.holdsNonPermanentFittedDrawable(*plain));
    EXPECT_EQ(tagged->drawableContainer(), &header);

    page.layer(RZHeaderLayerType).removeDrawable(*tagged);
    EXPECT_EQ(header.numberOfTaggedDrawables(), 0);
    EXPECT_FALSE(header.holdsPermanentDrawable(*tagged));
    EXPECT_FALSE(header.holdsPermanentFittedDrawable(*tagged));
    EXPECT_EQ(tagged->drawableContainer(), nullptr);

    // Adding a drawable twice is the layer's mistake; the region does not count it twice.
    const QStringList reports = reportsDuring([&] { page.layer(RZHeaderLayerType).addDrawable(*plain); });
    EXPECT_FALSE(reports.isEmpty());
    EXPECT_EQ(page.layer(RZHeaderLayerType).maxDrawableZOrder(), 1u);
}

TEST(RZPageRegionDrawablesContainerTest, PreferredSizeFitsTheFittedDrawables)
{
    HeaderPage made = headerPageWith(Rect::makeXYWH(10, 5, 300, 60));
    RZPageRegionDrawablesContainer& header = made.page.region(RZHeaderLayerType);
    EXPECT_EQ(header.frame().size.height, 65);
    EXPECT_EQ(header.preferredSize(), Size::make(310, 65));
    const std::vector<KRDDrawableInfo*> ignored = {made.drawable.get()};
    EXPECT_EQ(header.calculatePreferredSizeIgnoringDrawables(&ignored), Size::zero());
}

TEST(RZPageRegionDrawablesContainerTest, AutohideTracksTaggedDrawables)
{
    Page page = makePage();
    RZPageRegionDrawablesContainer& footer = page.region(RZFooterLayerType);
    footer.setPreferredSize(Size::make(100, 40));
    footer.setAutohideTracksTaggedDrawableVisibility(true);
    EXPECT_FALSE(footer.isVisible());
    EXPECT_EQ(footer.preferredSize(), Size::zero());
    Ref<RZPageTestDrawable> tagged
        = page.makeTagged(Rect::makeXYWH(0, 0, 50, 20), QStringLiteral("generic-footer-attribute"));
    page.layer(RZFooterLayerType).addDrawable(*tagged);
    EXPECT_TRUE(footer.isVisible());
}

TEST(RZPageRegionDrawablesContainerTest, APermanentDrawableDragStopsAtTheRegionEdges)
{
    struct Drag {
        const char* name;
        Rect drawable;
        Point offset;
        Point allowed;
    };
    // The header is 700 wide once laid out (the body fixes the page's width).
    const Drag drags[] = {
        {"past the right edge: stops at it", Rect::makeXYWH(10, 0, 100, 40), Point::make(700, 0), Point::make(590, 0)},
        {"inside: as asked", Rect::makeXYWH(10, 0, 100, 40), Point::make(-5, 0), Point::make(-5, 0)},
        {"past the left edge: stops at it", Rect::makeXYWH(10, 0, 100, 40), Point::make(-50, 0), Point::make(-10, 0)},
        // Laying the region out has already pulled it back to the left edge, where it stays.
        {"wider than the region: held at its left edge", Rect::makeXYWH(10, 0, 800, 40), Point::make(50, 0),
         Point::make(0, 0)},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        HeaderPage made = headerPageWith(drag.drawable);
        const RZPageRegionDrawablesContainer& header = made.page.region(RZHeaderLayerType);
        ASSERT_EQ(header.frame().size.width, 700);
        Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(*made.drawable);
        EXPECT_EQ(header.boundaryConstrainedOffsetForMovingDrawableRep(*rep, drag.offset), drag.allowed);
    }
}

TEST(RZPageRegionDrawablesContainerTest, ADrawableOfAnotherRegionOrNoneDragsAsAsked)
{
    HeaderPage made = headerPageWith(Rect::makeXYWH(10, 0, 100, 40));
    Ref<RZPageTestDrawable> loose = RZPageTestDrawable::make(Rect::makeXYWH(0, 0, 30, 30));
    made.page.layer(RZMainBodyLayerType).addDrawable(*loose);
    Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(*loose);
    EXPECT_EQ(made.page.region(RZHeaderLayerType).boundaryConstrainedOffsetForMovingDrawableRep(*rep, Point::make(5000, 9)),
              Point::make(5000, 9));
}

TEST(RZPageRegionDrawablesContainerTest, ABodyDrawableBelowTheRegionStaysOnlyWhereTheBodyMayGrow)
{
    struct Case {
        const char* name;
        bool heightResizable;
        float expectedY;
    };
    const Case cases[] = {{"height resizable: stays below", true, 2000}, {"fixed height: pulled up inside", false, 480 - 40}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Page page = makePage([&](RZPageStyle& style) {
            style.setValue(Number::fromBool(testCase.heightResizable), RZPageStyleBodyRegionHeightResizableProperty);
        });
        Ref<RZPageTestDrawable> body = page.makeTagged(Rect::makeXYWH(0, 0, 100, 40), kBodyKey);
        page.layer(RZMainBodyLayerType).addDrawable(*body);
        page.engine->autoLayoutPageToFitRegions();
        ASSERT_EQ(page.region(RZMainBodyLayerType).frame().size.height, 480);

        Ref<KRDAffineGeometry> geometry = body->relativeGeometry();
        geometry->setPosition(Point::make(0, 2000));
        body->setRelativeGeometry(*geometry, false);
        EXPECT_EQ(body->relativeGeometry()->position().y, testCase.expectedY);
    }
}

TEST(RZPageRegionDrawablesContainerTest, MovingTheRegionMovesItsDrawablesAndKeepsThemInside)
{
    HeaderPage made = headerPageWith(Rect::makeXYWH(600, 0, 100, 40));
    RZPageRegionDrawablesContainer& header = made.page.region(RZHeaderLayerType);
    const Rect before = made.drawable->bounds();
    header.setFrame(offsetRect(header.frame(), 0, 10));
    EXPECT_EQ(made.drawable->bounds(), offsetRect(before, 0, 10)) << "drawables are placed relative to their region";

    header.setFrame(Rect::make(header.frame().origin, Size::make(300, 50)));
    EXPECT_EQ(made.drawable->relativeGeometry()->position(), Point::make(200, 0));
}

TEST(RZPageRegionDrawablesContainerTest, NamesFramePropertyChanges)
{
    Page page = makePage();
    const RZPageRegionDrawablesContainer& body = page.region(RZMainBodyLayerType);
    const Rect frame = Rect::makeXYWH(1, 2, 3, 4);
    EXPECT_EQ(body.geometryPropertiesForChangingFromFrame(frame, frame)->count(), 0u);
    EXPECT_EQ(body.geometryPropertiesForChangingFromFrame(frame, Rect::makeXYWH(1, 2, 5, 4))->count(), 2u);
    EXPECT_EQ(body.geometryPropertiesForChangingFromFrame(frame, Rect::makeXYWH(0, 2, 3, 4))->count(), 2u);
    EXPECT_EQ(body.geometryPropertiesForChangingFromFrame(frame, Rect::makeXYWH(0, 2, 5, 4))->count(), 4u);
    EXPECT_EQ(body.geometryProperties()->count(), 10u);
    EXPECT_EQ(body.geometryPropertiesAffectingTransform()->count(), 9u);
}

namespace {

Ref<RZWidgetInfo> widgetAt(const Rect& rect)
{
    Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create();
    geometry->setSizesLocked(false);
    geometry->setNaturalSize(rect.size);
    geometry->setSize(rect.size);
    geometry->setPosition(rect.origin);
    return RZWidgetInfo::create(QStringLiteral("com.example.widget"), geometry.get(), nullptr);
}

} // namespace

TEST(RZPageRegionDrawablesContainerTest, AWidgetMakesItsRegionFitItAndADragSnapshotFreezesThatSet)
{
    Page page = makePage();
    page.engine->autoLayoutPageToFitRegions();
    RZPageRegionDrawablesContainer& body = page.region(RZMainBodyLayerType);
    const Rect frame = body.frame();
    Ref<RZWidgetInfo> first = widgetAt(Rect::makeXYWH(0, 600, 100, 20));
    Ref<RZWidgetInfo> second = widgetAt(Rect::makeXYWH(0, 900, 100, 20));
    page.layer(RZMainBodyLayerType).addDrawable(*first);
    EXPECT_TRUE(body.holdsNonPermanentFittedDrawable(*first));
    EXPECT_FALSE(body.holdsPermanentDrawable(*first));
    EXPECT_EQ(body.calculatePreferredSizeIgnoringDrawables(nullptr), Size::make(700, 620));

    body.markFittedRegionInfoSnapshot();
    page.layer(RZMainBodyLayerType).addDrawable(*second);
    EXPECT_EQ(body.calculatePreferredSizeIgnoringDrawables(nullptr).height, 620) << "the snapshot holds the first only";
    body.remarkFittedRegionSnapshotForDrawables({second.get()});
    EXPECT_EQ(body.calculatePreferredSizeIgnoringDrawables(nullptr).height, 920);
    body.remarkFittedRegionSnapshotForDrawables({first.get(), second.get()});
    page.layer(RZMainBodyLayerType).removeDrawable(*second);
    EXPECT_EQ(body.calculatePreferredSizeIgnoringDrawables(nullptr).height, 620) << "a drawable that left counts no more";
    body.clearFittedRegionInfoSnapshot();
    EXPECT_FALSE(body.hasFittedRegionInfoSnapshot());
    EXPECT_EQ(body.frame(), frame);
}

TEST(RZPageRegionDrawablesContainerTest, AFittedDrawableIsNotDraggedBelowThePageContentWhileRegionsCannotGrow)
{
    Page page = makePage();
    page.engine->autoLayoutPageToFitRegions();
    Ref<RZWidgetInfo> widget = widgetAt(Rect::makeXYWH(0, 400, 100, 20));
    page.layer(RZMainBodyLayerType).addDrawable(*widget);
    const RZPageRegionDrawablesContainer& body = page.region(RZMainBodyLayerType);
    const float bottom = widget->bounds().maxY();

    Ref<RZCanvas> canvas = RZCanvas::create(Rect::makeXYWH(0, 0, 1000, 1000));
    Ref<RZPageRep> pageRep = RZPageRep::create(page.info.get(), canvas.get());
    pageRep->setPageOrigin(Point::make(40, 40));
    pageRep->setContentBounds(Rect::makeXYWH(0, 0, 800, bottom + 30));
    Ref<KRDDrawableRep> rep = KRDDrawableRep::repWithDrawableInfo(*widget);
    rep->setPage(pageRep.get());

    EXPECT_EQ(body.boundaryConstrainedOffsetForMovingDrawableRep(*rep, Point::make(-7, 100)), Point::make(-7, 100))
        << "regions can grow";
    page.engine->disableRegionResizing();
    EXPECT_EQ(body.boundaryConstrainedOffsetForMovingDrawableRep(*rep, Point::make(-7, 100)), Point::make(-7, 30));
    EXPECT_EQ(body.boundaryConstrainedOffsetForMovingDrawableRep(*rep, Point::make(3, -50)), Point::make(3, -50));
    page.engine->enableRegionResizing();
}

TEST(RZPageRegionDrawablesContainerTest, ReplacingTheLayersDrawablesRefilesThem)
{
    Page page = makePage();
    RZPageRegionDrawablesContainer& header = page.region(RZHeaderLayerType);
    // A key has one drawable: the one leaving plays another role.
    Ref<RZPageTestDrawable> leaving
        = page.makeTagged(Rect::makeXYWH(0, 0, 50, 20), QStringLiteral("generic-footer-attribute"));
    Ref<RZPageTestDrawable> staying = RZPageTestDrawable::make(Rect::makeXYWH(0, 0, 50, 20));
    Ref<RZPageTestDrawable> coming = page.makeTagged(Rect::makeXYWH(0, 0, 50, 20), kHeaderKey);
    page.layer(RZHeaderLayerType).addDrawable(*leaving);
    page.layer(RZHeaderLayerType).addDrawable(*staying);
    page.layer(RZHeaderLayerType).setDrawables(*Array::make({staying, coming}));
    EXPECT_FALSE(header.holdsPermanentDrawable(*leaving));
    EXPECT_EQ(leaving->drawableContainer(), nullptr);
    EXPECT_TRUE(header.holdsPermanentDrawable(*coming));
    EXPECT_EQ(coming->drawableContainer(), &header);
    EXPECT_EQ(staying->drawableContainer(), &header);
    EXPECT_EQ(header.numberOfTaggedDrawables(), 1);
}

TEST(RZPageRegionDrawablesContainerTest, ARegionOutlivingItsLayerLetsGoOfItAndItsDrawables)
{
    Ref<RZPageRegionLayerInfo> layer = RZPageRegionLayerInfo::initWithType(RZFooterLayerType);
    Ref<RZPageRegionDrawablesContainer> region = Ref<RZPageRegionDrawablesContainer>::retain(layer->pageRegionDrawablesContainer());
    Ref<RZPageTestDrawable> drawable = RZPageTestDrawable::make(Rect::makeXYWH(0, 0, 10, 10));
    layer->addDrawable(*drawable);
    EXPECT_EQ(region->layer(), layer.get());
    EXPECT_EQ(drawable->drawableContainer(), region.get());
    EXPECT_TRUE(layer->description().contains(QStringLiteral(" : container = ")));
    layer.reset();
    EXPECT_EQ(region->layer(), nullptr);
    EXPECT_EQ(drawable->drawableContainer(), nullptr);
    EXPECT_EQ(region->regionTag(), RZPageRegionTagUndefined);
}

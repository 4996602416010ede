#include "RZPageRegionLayerRep.h"

#include "KRDLayerRegionAdditions.h"
#include "RZCanvas.h"
#include "RZPageLayoutTestSupport.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageRep.h"

#include "KRDLayerInfo.h"
#include "KRRShape.h"

#include "BezierPath.h"
#include "MutableArray.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

#include <vector>

using pagelayouttest::makePage;
using pagelayouttest::Page;

namespace {

class RZCountingCanvas : public RZCanvas {
    TV_OBJECT(RZCountingCanvas)
public:
    static Ref<RZCountingCanvas> make() { return Ref<RZCountingCanvas>::adopt(new RZCountingCanvas); }
    void setNeedsDisplayInRect(const Rect& rect) override
    {
        redrawn.push_back(rect);
        RZCanvas::setNeedsDisplayInRect(rect);
    }
    std::vector<Rect> redrawn;

protected:
    RZCountingCanvas()
        : RZCanvas(Rect::makeXYWH(0, 0, 1200, 900))
    {
    }
    ~RZCountingCanvas() override = default;
};

TV_DEFINE_CLASS(RZCountingCanvas, RZCanvas)

/// A laid-out page shown on a canvas at (20, 30), with the layer reps of its regions.
struct ShownPage {
    Page page;
    Ref<RZCountingCanvas> canvas;
    Ref<RZPageRep> pageRep;

    Ref<RZPageRegionLayerRep> repFor(const QString& layerType) const
    {
        return RZPageRegionLayerRep::create(page.layer(layerType), pageRep.get());
    }
};

ShownPage showPage(int layoutStyle)
{
    ShownPage shown {makePage([&](RZPageStyle& style) { style.setValue(Number::fromInt(layoutStyle), RZPageStyleLayoutStyleProperty); }),
                     RZCountingCanvas::make(), nullptr};
    shown.page.region(RZNavigationBarLayerType).setPreferredSize(Size::make(100, 300));
    shown.page.region(RZHeaderLayerType).setPreferredSize(Size::make(500, 50));
    shown.page.region(RZFooterLayerType).setPreferredSize(Size::make(400, 40));
    shown.page.engine->autoLayoutPageToFitRegions();
    shown.pageRep = RZPageRep::create(shown.page.info.get(), shown.canvas.get());
    shown.pageRep->setPageOrigin(Point::make(20, 30));
    shown.canvas->setShowsRegionOutlines(true);
    return shown;
}

std::vector<Point> pointsOf(const BezierPath* path)
{
    std::vector<Point> points;
    if (!path)
        return points;
    for (const BezierPath::Element& element : path->elements())
        points.push_back(element.points[0]);
    return points;
}

} // namespace

TEST(RZPageRegionLayerRepTest, DrawsTheLineThatSeparatesEachRegionFromTheBody)
{
    struct Case {
        const char* name;
        int layoutStyle;
        const QString* region;
        std::vector<Point> line;
    };
    // Style 9 frames on the canvas (page at (20, 30)): bar (20, 30, 100, 570), header (120, 30,
    // 700, 50), footer (120, 560, 700, 40). Style 1: bar (20, 80, 700, 300).
    const Case cases[] = {
        {"body: none", 9, &RZMainBodyLayerType, {}},
        {"header: its bottom", 9, &RZHeaderLayerType, {Point::make(120, 80), Point::make(820, 80)}},
        {"footer: its top", 9, &RZFooterLayerType, {Point::make(120, 560), Point::make(820, 560)}},
        {"column bar: its right side", 9, &RZNavigationBarLayerType, {Point::make(120, 30), Point::make(120, 600)}},
        {"row bar of style 1: its bottom", 1, &RZNavigationBarLayerType, {Point::make(20, 380), Point::make(720, 380)}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const ShownPage shown = showPage(testCase.layoutStyle);
        const Ref<RZPageRegionLayerRep> rep = shown.repFor(*testCase.region);
        const Ref<BezierPath> path = rep->pOutlinePath();
        EXPECT_EQ(pointsOf(path.get()), testCase.line);
        Ref<MutableArray> renderables = MutableArray::make();
        rep->addBorderRenderablesToArray(*renderables);
        EXPECT_EQ(renderables->count(), testCase.line.empty() ? 0u : 1u);
    }
}

TEST(RZPageRegionLayerRepTest, KeepsItsBorderShapeUntilTheRegionMoves)
{
    const ShownPage shown = showPage(9);
    const Ref<RZPageRegionLayerRep> rep = shown.repFor(RZHeaderLayerType);
    Ref<MutableArray> renderables = MutableArray::make();
    rep->addBorderRenderablesToArray(*renderables);
    KRRShape* first = rep->outlineShape();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(renderables->objectAtIndex(0).get(), first);

    rep->addBorderRenderablesToArray(*MutableArray::make());
    EXPECT_EQ(rep->outlineShape(), first);

    RZPageRegionDrawablesContainer& header = shown.page.region(RZHeaderLayerType);
    header.setFrame(offsetRect(header.frame(), 0, 5));
    rep->addBorderRenderablesToArray(*MutableArray::make());
    EXPECT_NE(rep->outlineShape(), first);
    EXPECT_NE(rep->outlineShape(), nullptr);

    shown.canvas->setShowsRegionOutlines(false);
    rep->addBorderRenderablesToArray(*MutableArray::make());
    EXPECT_EQ(rep->outlineShape(), nullptr);
    shown.canvas->setShowsLayoutMarks(true);
    rep->addBorderRenderablesToArray(*MutableArray::make());
    EXPECT_NE(rep->outlineShape(), nullptr);
}

TEST(RZPageRegionLayerRepTest, HighlightsARegionUnderADrop)
{
    const ShownPage shown = showPage(9);
    shown.canvas->setShowsRegionOutlines(false);
    const Ref<RZPageRegionLayerRep> rep = shown.repFor(RZMainBodyLayerType);
    rep->setDrawsRegionHilite(true);
    rep->setDrawsRegionHilite(true);
    ASSERT_EQ(shown.canvas->redrawn.size(), 1u) << "a second switch on changes nothing";
    EXPECT_EQ(shown.canvas->redrawn[0], Rect::makeXYWH(120, 80, 700, 480));

    Ref<MutableArray> renderables = MutableArray::make();
    rep->addBorderRenderablesToArray(*renderables);
    ASSERT_EQ(renderables->count(), 1u);
    ASSERT_NE(rep->hiliteShape(), nullptr);
    EXPECT_EQ(renderables->objectAtIndex(0).get(), rep->hiliteShape());
    EXPECT_EQ(rep->hiliteShape()->path()->bounds().size, Size::make(699, 479));

    rep->setDrawsRegionHilite(false);
    EXPECT_EQ(shown.canvas->redrawn.size(), 2u);
    renderables = MutableArray::make();
    rep->addBorderRenderablesToArray(*renderables);
    EXPECT_EQ(renderables->count(), 0u);
    EXPECT_EQ(rep->hiliteShape(), nullptr);
}

TEST(RZPageRegionLayerRepTest, OnlyRegionRepsContainPoints)
{
    const ShownPage shown = showPage(9);
    const Ref<RZPageRegionLayerRep> body = shown.repFor(RZMainBodyLayerType);
    EXPECT_TRUE(pageRegionContainsPoint(*body, Point::make(121, 81)));
    EXPECT_FALSE(pageRegionContainsPoint(*body, Point::make(101, 61)));

    const Ref<KRDLayerInfo> plain = KRDLayerInfo::make(String::make(RZStickyLayerType));
    const Ref<KRDLayerRep> plainRep = KRDLayerRep::create(*plain, shown.pageRep.get());
    for (const Point point : {Point::make(121, 81), Point::make(0, 0), Point::make(-5, 4000)})
        EXPECT_FALSE(pageRegionContainsPoint(*plainRep, point));
    EXPECT_EQ(pageRegionDrawablesContainer(*plain), nullptr);
    EXPECT_EQ(pageRegionDrawablesContainer(shown.page.layer(RZHeaderLayerType)), &shown.page.region(RZHeaderLayerType));
    Ref<MutableArray> renderables = MutableArray::make();
    addBorderRenderablesToArray(*plainRep, *renderables);
    EXPECT_EQ(renderables->count(), 0u);
}

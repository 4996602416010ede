#include "RZPageModelLayoutEngine.h"

#include "RZGridBagLayoutConstraints.h"
#include "RZGridBagTestSupport.h"
#include "RZPageInfo.h"
#include "RZPageModel.h"
#include "RZPageLayoutTestSupport.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageStyle.h"

#include "KRSStylesheet.h"

#include "Number.h"

#include <gtest/gtest.h>

using gridbagtest::reportsDuring;
using pagelayouttest::makePage;
using pagelayouttest::Page;

namespace {

/// Preferred sizes of the four regions that the tables below lay out.
void givePreferredSizes(const Page& page)
{
    page.region(RZNavigationBarLayerType).setPreferredSize(Size::make(100, 300));
    page.region(RZHeaderLayerType).setPreferredSize(Size::make(500, 50));
    page.region(RZFooterLayerType).setPreferredSize(Size::make(400, 40));
    // The body's width is not resizable in the default style: it is always 700 wide, at least
    // 480 high.
}

struct Frames {
    Rect navigationBar;
    Rect header;
    Rect body;
    Rect footer;
};

void expectFrames(const Page& page, const Frames& frames)
{
    EXPECT_EQ(page.region(RZNavigationBarLayerType).frame(), frames.navigationBar);
    EXPECT_EQ(page.region(RZHeaderLayerType).frame(), frames.header);
    EXPECT_EQ(page.region(RZMainBodyLayerType).frame(), frames.body);
    EXPECT_EQ(page.region(RZFooterLayerType).frame(), frames.footer);
}

const Frames kStyle9Frames = {Rect::makeXYWH(0, 0, 100, 570), Rect::makeXYWH(100, 0, 700, 50),
                              Rect::makeXYWH(100, 50, 700, 480), Rect::makeXYWH(100, 530, 700, 40)};

} // namespace

TEST(RZPageModelLayoutEngineTest, StyleNineIsTheDefaultAndPutsTheNavigationBarLeftOfAllRows)
{
    struct Case {
        const char* name;
        std::function<void(RZPageStyle&)> adjust;
    };
    const Case cases[] = {
        {"the default style's 9", {}},
        {"a style without \"page-layout-style\"",
         [](RZPageStyle& style) { style.removeValueForProperty(RZPageStyleLayoutStyleProperty); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Page page = makePage(testCase.adjust);
        givePreferredSizes(page);
        page.engine->autoLayoutPageToFitRegions();
        EXPECT_EQ(page.engine->layoutStyle(), 9);
        const RZGridBagLayoutConstraints* bar = page.engine->constraintsForLayoutRegion(page.region(RZNavigationBarLayerType));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->dimensions(), (RZGridBagIntPair {1, 4}));
        // The page is the bar's width plus the widest of header (500), body (700) and footer (400).
        EXPECT_EQ(page.info->size(), Size::make(800, 570));
        expectFrames(page, kStyle9Frames);
    }
}

TEST(RZPageModelLayoutEngineTest, StyleOneGivesEveryRegionTheFullWidth)
{
    Page page = makePage([](RZPageStyle& style) { style.setValue(Number::fromInt(1), RZPageStyleLayoutStyleProperty); });
    givePreferredSizes(page);
    page.engine->autoLayoutPageToFitRegions();
    EXPECT_EQ(page.engine->layoutStyle(), 1);
    EXPECT_EQ(page.info->size(), Size::make(700, 870));
    expectFrames(page, {Rect::makeXYWH(0, 50, 700, 300), Rect::makeXYWH(0, 0, 700, 50), Rect::makeXYWH(0, 350, 700, 480),
                        Rect::makeXYWH(0, 830, 700, 40)});
}

TEST(RZPageModelLayoutEngineTest, AStyleChangeLoadsTheConstraintsOfTheNewStyle)
{
    Page page = makePage();
    givePreferredSizes(page);
    page.engine->autoLayoutPageToFitRegions();
    page.style->setValue(Number::fromInt(18), RZPageStyleLayoutStyleProperty);
    page.engine->autoLayoutPageToFitRegions();
    EXPECT_EQ(page.engine->layoutStyle(), 9) << "a plain fit keeps the loaded style";
    page.engine->autoLayoutForPageLayoutStyleChange();
    EXPECT_EQ(page.engine->layoutStyle(), 18);
    EXPECT_EQ(page.region(RZNavigationBarLayerType).frame(), Rect::makeXYWH(0, 0, 700, 300));
}

TEST(RZPageModelLayoutEngineTest, AnUnsupportedStyleIsReportedAndLoadsNoConstraints)
{
    Page page = makePage([](RZPageStyle& style) { style.setValue(Number::fromInt(5), RZPageStyleLayoutStyleProperty); });
    const QStringList reports = reportsDuring([&] { page.engine->autoLayoutPageToFitRegions(); });
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("ERROR: Unsupported RZPageLayoutStyle 5")));
    EXPECT_EQ(page.engine->layoutRegions()->count(), 0u);
    EXPECT_EQ(page.region(RZMainBodyLayerType).frame(), Rect::zero());
}

TEST(RZPageModelLayoutEngineTest, TheTableNeedsExactlyTheFourRegions)
{
    const QStringList reports = reportsDuring([] {
        const auto table = RZPageModelLayoutEngine::constraintsForRegionIdentifiers(
            {RZNavigationBarLayerType, RZMainBodyLayerType, RZHeaderLayerType}, 9);
        EXPECT_EQ(table.size(), 3u);
    });
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("Missing regions")));
}

TEST(RZPageModelLayoutEngineTest, NestedDisablesDeferTheFitToTheLastEnable)
{
    Page page = makePage();
    givePreferredSizes(page);
    page.engine->disableRegionAutolayout();
    page.engine->disableRegionAutolayout();
    page.engine->autoLayoutPageToFitRegions();
    page.engine->enableRegionAutolayout();
    EXPECT_FALSE(page.engine->regionAutolayoutEnabled());
    EXPECT_EQ(page.region(RZMainBodyLayerType).frame(), Rect::zero());
    page.engine->enableRegionAutolayout();
    EXPECT_TRUE(page.engine->regionAutolayoutEnabled());
    expectFrames(page, kStyle9Frames);
}

TEST(RZPageModelLayoutEngineTest, WhileResizingIsOffNothingIsArrangedAndTheEnableRunsTheFit)
{
    Page page = makePage();
    givePreferredSizes(page);
    page.engine->disableRegionResizing();
    EXPECT_FALSE(page.engine->regionResizingEnabled());
    EXPECT_FALSE(page.engine->regionAutolayoutEnabled());
    page.engine->autoLayoutPageToFitRegions();
    page.engine->layout();
    EXPECT_EQ(page.region(RZMainBodyLayerType).frame(), Rect::zero());
    page.engine->enableRegionResizing();
    expectFrames(page, kStyle9Frames);
}

TEST(RZPageModelLayoutEngineTest, AnEnableWithoutDisableIsReported)
{
    Page page = makePage();
    const QStringList reports = reportsDuring([&] { page.engine->enableRegionAutolayout(); });
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("You called enable without matching disable.")));
}

TEST(RZPageModelLayoutEngineTest, AFitToTheCurrentSizeLaysOutOnlyAFreshPage)
{
    Page page = makePage();
    givePreferredSizes(page);
    page.info->setSize(Size::make(800, 570));
    page.engine->autoLayoutPageToFitRegions();
    expectFrames(page, kStyle9Frames);

    page.region(RZNavigationBarLayerType).setFrame(Rect::makeXYWH(0, 0, 10, 10));
    page.engine->autoLayoutPageToFitRegions();
    EXPECT_EQ(page.region(RZNavigationBarLayerType).frame(), Rect::makeXYWH(0, 0, 10, 10));

    page.region(RZHeaderLayerType).setPreferredSize(Size::make(500, 60));
    page.engine->autoLayoutPageToFitRegions();
    EXPECT_EQ(page.info->size(), Size::make(800, 580));
    EXPECT_EQ(page.region(RZNavigationBarLayerType).frame(), Rect::makeXYWH(0, 0, 100, 580));
}

TEST(RZPageModelLayoutEngineTest, RegionsForgetAnEngineThatGoes)
{
    Page page = makePage();
    page.engine->autoLayoutPageToFitRegions();
    RZPageRegionDrawablesContainer& body = page.region(RZMainBodyLayerType);
    EXPECT_EQ(body.layoutEngine(), page.engine.get());
    Ref<RZPageRegionLayerInfo> layer = Ref<RZPageRegionLayerInfo>::retain(&page.layer(RZMainBodyLayerType));
    page.engine.reset();
    EXPECT_EQ(layer->pageRegionDrawablesContainer()->layoutEngine(), nullptr);
}

TEST(RZPageModelLayoutEngineTest, ADeferredFitOfAPageWhoseBodyStaysUnplacedRunsOnce)
{
    // A hidden body keeps its zero frame, so every fit lays the page out again; the fit deferred
    // by a disable must not start itself anew from the enable inside its own layout.
    Page page = makePage();
    page.region(RZMainBodyLayerType).setAutohideTracksTaggedDrawableVisibility(true);
    givePreferredSizes(page);
    page.engine->disableRegionAutolayout();
    page.engine->autoLayoutPageToFitRegions();
    page.engine->enableRegionAutolayout();
    EXPECT_EQ(page.region(RZMainBodyLayerType).frame(), Rect::zero());
    EXPECT_EQ(page.region(RZNavigationBarLayerType).frame(), Rect::makeXYWH(0, 0, 100, 300));
    EXPECT_TRUE(page.engine->regionAutolayoutEnabled());
}

TEST(RZPageModelLayoutEngineTest, ALoadedPageModelGivesItsPageInfoToItsEngine)
{
    Ref<RZPageModel> model = RZPageModel::createWithName(QStringLiteral("Loaded"));
    model->unloadContents();
    Ref<RZPageModelLayoutEngine> engine;
    const QStringList reports = reportsDuring([&] { engine = RZPageModelLayoutEngine::initWithPageModel(*model); });
    EXPECT_EQ(engine, nullptr);
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("invalid nil value for variable/parameter pageInfo")));

    Ref<KRSStylesheet> stylesheet = KRSStylesheet::make();
    model->loadContents(*stylesheet, *RZPageStyle::defaultStyle());
    engine = RZPageModelLayoutEngine::initWithPageModel(*model);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->pageInfo(), model->pageInfo());
    EXPECT_EQ(engine->pageModel(), model.get());
    for (const QString* type : {&RZNavigationBarLayerType, &RZMainBodyLayerType, &RZHeaderLayerType, &RZFooterLayerType})
        EXPECT_NE(engine->layerInfoForIdentifier(*type), nullptr) << type->toStdString();
    engine->autoLayoutPageToFitRegions();
    EXPECT_EQ(model->pageInfo()->mainBodySize(), Size::make(700, 480));
}

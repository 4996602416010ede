#include "RZGridBagLayoutEngine.h"

#include "RZGridBagAutolayout.h"
#include "RZGridBagLayoutConstraints.h"
#include "RZGridBagLayoutRegion.h"
#include "RZGridBagStorage.h"
#include "RZGridBagTestSupport.h"

#include "Set.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gridbagtest::reportsDuring;

struct RegionSpec {
    RZGridBagIntPair origin;
    RZGridBagIntPair dimensions;
    RZGridBagDoublePair weights;
    Size preferred;
    Size maximum = Size::make(2147483648.0f, 2147483648.0f);
};

struct LayoutCase {
    const char* name;
    Size container;
    std::vector<RegionSpec> regions;
    std::vector<Rect> frames;
    std::vector<double> columns;
    std::vector<double> rows;
};

struct Laid {
    Ref<RZGridBagTestContainer> container;
    Ref<RZGridBagLayoutEngine> engine;
    std::vector<Ref<RZGridBagLayoutRegion>> regions;
};

Laid makeLayout(Size containerSize, const std::vector<RegionSpec>& specs, Point origin = Point())
{
    Laid laid;
    laid.container = RZGridBagTestContainer::make(origin, containerSize);
    laid.engine = RZGridBagLayoutEngine::initWithContainer(laid.container.get());
    int index = 0;
    for (const RegionSpec& spec : specs) {
        Ref<RZGridBagLayoutRegion> region
            = RZGridBagLayoutRegion::initWithRegionIdentifier(QStringLiteral("region%1").arg(index++));
        region->setPreferredSize(spec.preferred);
        region->setMaximumSize(spec.maximum);
        laid.engine->addLayoutRegion(
            *region, *RZGridBagLayoutConstraints::constraintsWithOrigin(spec.origin, spec.dimensions, spec.weights));
        laid.regions.push_back(region);
    }
    return laid;
}

const LayoutCase kLayoutCases[] = {
    {"two stacked regions, weights (1, 0) and (1, 1): the second row takes all the rest",
     Size::make(500, 400),
     {{{0, 0}, {1, 1}, {1, 0}, Size::make(100, 50)}, {{0, 1}, {1, 1}, {1, 1}, Size::make(120, 80)}},
     {Rect::makeXYWH(0, 0, 500, 50), Rect::makeXYWH(0, 50, 500, 350)},
     {500},
     {50, 350}},
    {"a region over four columns, alone: the last column takes its width, spare room and weight",
     Size::make(300, 60),
     {{{0, 0}, {4, 1}, {1, 0}, Size::make(200, 60)}},
     {Rect::makeXYWH(0, 0, 300, 60)},
     {0, 0, 0, 300},
     {60}},
    {"a span to the end at column 1 of four columns covers columns 1 to 3",
     Size::make(400, 20),
     {{{0, 0}, {4, 1}, {0, 0}, Size::make(400, 10)}, {{1, 1}, {-2, 1}, {1, 0}, Size::make(90, 10)}},
     {Rect::makeXYWH(0, 0, 400, 10), Rect::makeXYWH(0, 10, 400, 10)},
     {0, 0, 0, 400},
     {10, 10}},
    {"a preferred width of 99.2 counts as 100",
     Size::make(0, 0),
     {{{0, 0}, {1, 1}, {0, 0}, Size::make(99.2f, 10.5f)}},
     {Rect::makeXYWH(0, 0, 100, 11)},
     {100},
     {11}},
    {"a preferred size above the maximum gives the maximum",
     Size::make(500, 500),
     {{{0, 0}, {1, 1}, {1, 1}, Size::make(300, 300), Size::make(200, 150)}},
     {Rect::makeXYWH(0, 0, 200, 150)},
     {500},
     {500}},
};

} // namespace

TEST(RZGridBagLayoutEngineTest, LaysOutTheTableOfCases)
{
    for (const LayoutCase& layoutCase : kLayoutCases) {
        SCOPED_TRACE(layoutCase.name);
        Laid laid = makeLayout(layoutCase.container, layoutCase.regions);
        laid.engine->layout();
        for (std::size_t index = 0; index < layoutCase.frames.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(laid.regions[index]->frame(), layoutCase.frames[index]);
        }
        const RZGridBagStorage* grid = laid.engine->cachedStorage();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->cellSizesX(), layoutCase.columns);
        EXPECT_EQ(grid->cellSizesY(), layoutCase.rows);
        EXPECT_EQ(grid->fitToAvailableSpace(), layoutCase.container.width > 0 && layoutCase.container.height > 0);
    }
}

TEST(RZGridBagLayoutEngineTest, ResolvesASpanToTheEndInTheStoredCopyOnly)
{
    Laid laid = makeLayout(Size::make(400, 20), {{{0, 0}, {4, 1}, {0, 0}, Size::make(10, 10)}});
    Ref<RZGridBagLayoutRegion> region = RZGridBagLayoutRegion::initWithRegionIdentifier(QStringLiteral("end"));
    Ref<RZGridBagLayoutConstraints> callers = RZGridBagLayoutConstraints::constraintsWithOrigin({1, 1}, {-2, 1}, {0, 0});
    laid.engine->setConstraints(*callers, *region);
    EXPECT_EQ(laid.engine->constraintsForLayoutRegion(*region)->dimensions().x, -2);

    laid.engine->preferredLayoutSize();
    EXPECT_EQ(laid.engine->constraintsForLayoutRegion(*region)->dimensions().x, 3);
    EXPECT_EQ(callers->dimensions().x, -2);
    laid.engine->invalidateLayout();
    laid.engine->layout();
    EXPECT_EQ(laid.engine->constraintsForLayoutRegion(*region)->dimensions().x, 3);
}

TEST(RZGridBagLayoutEngineTest, WeightsAreNormalisedAndSharedOverSpans)
{
    // A wide region weighted 3 over two columns whose single-cell regions weigh 1 and 0: the
    // extra weight goes by the cells' own weights, then all column weights add up to 1.
    Laid laid = makeLayout(Size(), {{{0, 0}, {1, 1}, {1, 0}, Size::make(10, 10)},
                                    {{1, 0}, {1, 1}, {0, 0}, Size::make(10, 10)},
                                    {{0, 1}, {2, 1}, {3, 0}, Size::make(50, 10)}});
    const RZGridBagStorage* grid = laid.engine->pGetCachedLayoutForCalculationStyle(RZGridBagStorage::Preferred, false);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->cellWeightsX(), (std::vector<double> {1, 0}));
    // The 30 points the wide region lacks go to the weighted column.
    EXPECT_EQ(grid->cellSizesX(), (std::vector<double> {40, 10}));
    EXPECT_EQ(laid.engine->preferredLayoutSize(), Size::make(50, 20));
}

TEST(RZGridBagLayoutEngineTest, MaximumLayoutTakesMaximaOnlyOfWeightedRegions)
{
    Laid laid = makeLayout(Size::make(1000, 1000), {{{0, 0}, {1, 1}, {0, 0}, Size::make(40, 30), Size::make(90, 90)},
                                                    {{1, 0}, {1, 1}, {1, 0}, Size::make(40, 30), Size::make(70, 90)}});
    EXPECT_EQ(laid.engine->maximumLayoutSize(), Size::make(40 + 70, 30));
    EXPECT_EQ(laid.engine->minimumLayoutSize(), Size::make(0, 0));
}

TEST(RZGridBagLayoutEngineTest, AnEngineWithoutRegionsOrWithUnsupportedConstraintsHasNoGrid)
{
    Laid empty = makeLayout(Size::make(300, 300), {}, Point::make(12, -5));
    empty.engine->layout();
    EXPECT_EQ(empty.engine->preferredLayoutSize(), Size::make(12, 0));
    EXPECT_EQ(empty.engine->maximumLayoutSize(), Size::make(12, 0));

    struct Refused {
        const char* name;
        RZGridBagIntPair origin;
        RZGridBagIntPair dimensions;
        std::int32_t behavior;
        const char* report;
    };
    const Refused refusals[] = {
        {"origin never set", {-1001, 0}, {1, 1}, 1, "Unsupported origin specification"},
        {"negative origin", {-1, 0}, {1, 1}, 1, "Unsupported origin specification"},
        {"negative dimension other than -2", {0, 0}, {1, -1}, 1, "Unsupported dimensions specification"},
        {"resize behaviour other than 1", {0, 0}, {1, 1}, 2, "Unsupported resize behavior specification"},
    };
    for (const Refused& refused : refusals) {
        SCOPED_TRACE(refused.name);
        Laid laid = makeLayout(Size::make(300, 300), {{{0, 0}, {1, 1}, {1, 1}, Size::make(20, 20)}}, Point::make(3, 4));
        laid.regions[0]->setFrame(Rect::makeXYWH(1, 2, 3, 4));
        Ref<RZGridBagLayoutRegion> odd = RZGridBagLayoutRegion::initWithRegionIdentifier(QStringLiteral("odd"));
        Ref<RZGridBagLayoutConstraints> constraints = RZGridBagLayoutConstraints::create();
        constraints->setOrigin(refused.origin);
        constraints->setDimensions(refused.dimensions);
        Size size;
        const QStringList reports = reportsDuring([&] {
            constraints->setResizeBehavior(refused.behavior);
            laid.engine->setConstraints(*constraints, *odd);
            laid.engine->layout();
            size = laid.engine->preferredLayoutSize();
        });
        EXPECT_TRUE(reports.join('\n').contains(QLatin1String(refused.report))) << reports.join('\n').toStdString();
        EXPECT_EQ(laid.regions[0]->frame(), Rect::makeXYWH(1, 2, 3, 4));
        EXPECT_EQ(size, Size::make(3, 4));
    }
}

TEST(RZGridBagLayoutEngineTest, ASpanOfNoCellsIsReported)
{
    Laid laid = makeLayout(Size::make(100, 100), {{{0, 0}, {0, 1}, {1, 1}, Size::make(20, 20)}});
    const QStringList reports = reportsDuring([&] { laid.engine->layout(); });
    EXPECT_GE(reports.join('\n').count(QStringLiteral("Must span atleast on cell")), 2);
    EXPECT_EQ(laid.regions[0]->frame().width(), 0);
}

TEST(RZGridBagLayoutEngineTest, ContainerWithoutRoomKeepsMeasuredCells)
{
    Laid laid = makeLayout(Size::make(500, 0), {{{0, 0}, {1, 1}, {1, 1}, Size::make(30, 40)}}, Point::make(5, 6));
    laid.engine->layout();
    EXPECT_FALSE(laid.engine->cachedStorage()->fitToAvailableSpace());
    EXPECT_EQ(laid.regions[0]->frame(), Rect::makeXYWH(5, 6, 30, 40));
}

TEST(RZGridBagLayoutEngineTest, CachesTheGridUntilConstraintsChange)
{
    Laid laid = makeLayout(Size::make(200, 200), {{{0, 0}, {1, 1}, {1, 1}, Size::make(30, 40)}});
    laid.engine->preferredLayoutSize();
    const RZGridBagStorage* first = laid.engine->cachedStorage();
    laid.engine->preferredLayoutSize();
    EXPECT_EQ(laid.engine->cachedStorage(), first);
    EXPECT_TRUE(laid.engine->isCacheValid());

    laid.regions[0]->setPreferredSize(Size::make(60, 40));
    EXPECT_EQ(laid.engine->preferredLayoutSize(), Size::make(30, 40)) << "a region's sizes are not watched";

    laid.engine->setConstraints(*laid.engine->constraintsForLayoutRegion(*laid.regions[0]), *laid.regions[0]);
    EXPECT_FALSE(laid.engine->isCacheValid());
    EXPECT_EQ(laid.engine->cachedStorage(), nullptr);
    EXPECT_EQ(laid.engine->preferredLayoutSize(), Size::make(60, 40));

    laid.engine->removeLayoutRegion(*laid.regions[0]);
    EXPECT_EQ(laid.engine->layoutRegions()->count(), 0u);
    EXPECT_EQ(laid.engine->preferredLayoutSize(), Size::make(0, 0));
}

TEST(RZGridBagLayoutEngineTest, KeepsItsOwnCopyOfConstraints)
{
    Laid laid = makeLayout(Size::make(200, 200), {});
    Ref<RZGridBagLayoutRegion> region = RZGridBagLayoutRegion::initWithRegionIdentifier(QStringLiteral("r"));
    Ref<RZGridBagLayoutConstraints> constraints = RZGridBagLayoutConstraints::constraintsWithOrigin({0, 0}, {1, 1}, {1, 1});
    laid.engine->addLayoutRegion(*region, *constraints);
    constraints->setOrigin({2, 2});
    EXPECT_EQ(laid.engine->constraintsForLayoutRegion(*region)->origin(), (RZGridBagIntPair {0, 0}));
    EXPECT_NE(laid.engine->constraintsForLayoutRegion(*region), constraints.get());

    const QStringList reports = reportsDuring([&] { laid.engine->addLayoutRegion(*region, *constraints); });
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("region already exists.")));
    EXPECT_EQ(laid.engine->constraintsForLayoutRegion(*region)->origin(), (RZGridBagIntPair {2, 2}));
    EXPECT_EQ(laid.engine->layoutRegions()->count(), 1u);
}

TEST(RZGridBagLayoutEngineTest, RefusesAnEngineWithoutContainer)
{
    Ref<RZGridBagLayoutEngine> engine;
    const QStringList reports = reportsDuring([&] { engine = RZGridBagLayoutEngine::initWithContainer(nullptr); });
    EXPECT_EQ(engine, nullptr);
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("ERROR: Wrong initializer.  Use initWithContainer:")));
}

namespace {

class RZGridBagRecordingAutolayoutEngine : public RZGridBagLayoutEngine, public RZGridBagAutolayout {
    TV_OBJECT(RZGridBagRecordingAutolayoutEngine)
public:
    static Ref<RZGridBagRecordingAutolayoutEngine> make(Object& container)
    {
        return Ref<RZGridBagRecordingAutolayoutEngine>::adopt(
            new RZGridBagRecordingAutolayoutEngine(container, dynamic_cast<RZGridBagContainer&>(container)));
    }
    void enableRegionAutolayout() override { calls.push_back("enable"); }
    void disableRegionAutolayout() override { calls.push_back("disable"); }
    bool allowsNonIntegralRegions() const override { return true; }
    std::vector<const char*> calls;

protected:
    using RZGridBagLayoutEngine::RZGridBagLayoutEngine;
    ~RZGridBagRecordingAutolayoutEngine() override = default;
};

TV_DEFINE_CLASS(RZGridBagRecordingAutolayoutEngine, RZGridBagLayoutEngine)

class RZGridBagRecordingRegion : public RZGridBagLayoutRegion {
    TV_OBJECT(RZGridBagRecordingRegion)
public:
    static Ref<RZGridBagRecordingRegion> make(RZGridBagRecordingAutolayoutEngine& engine)
    {
        return Ref<RZGridBagRecordingRegion>::adopt(new RZGridBagRecordingRegion(engine));
    }
    void setFrame(const Rect& frame) override
    {
        mEngine.calls.push_back("frame");
        RZGridBagLayoutRegion::setFrame(frame);
    }

protected:
    explicit RZGridBagRecordingRegion(RZGridBagRecordingAutolayoutEngine& engine)
        : RZGridBagLayoutRegion(QStringLiteral("recording"))
        , mEngine(engine)
    {
    }
    ~RZGridBagRecordingRegion() override = default;

private:
    RZGridBagRecordingAutolayoutEngine& mEngine;
};

TV_DEFINE_CLASS(RZGridBagRecordingRegion, RZGridBagLayoutRegion)

} // namespace

TEST(RZGridBagLayoutEngineTest, AutolayoutEnginesSwitchItOffAroundArranging)
{
    Ref<RZGridBagTestContainer> container = RZGridBagTestContainer::make(Point(), Size());
    Ref<RZGridBagRecordingAutolayoutEngine> engine = RZGridBagRecordingAutolayoutEngine::make(*container);
    Ref<RZGridBagRecordingRegion> region = RZGridBagRecordingRegion::make(*engine);
    region->setPreferredSize(Size::make(99.2f, 10));
    engine->addLayoutRegion(*region, *RZGridBagLayoutConstraints::constraintsWithOrigin({0, 0}, {1, 1}, {0, 0}));
    engine->layout();
    EXPECT_EQ(engine->calls, (std::vector<const char*> {"disable", "frame", "enable"}));
    EXPECT_EQ(region->frame(), Rect::makeXYWH(0, 0, 99.2f, 10)) << "fractional regions stay fractional";
}

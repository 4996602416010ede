#include "RZGridBagLayoutConstraints.h"
#include "RZGridBagLayoutRegion.h"
#include "RZGridBagStorage.h"
#include "RZGridBagTestSupport.h"

#include "ScopedLogLevel.h"

#include <gtest/gtest.h>

using gridbagtest::reportsDuring;

TEST(RZGridBagLayoutConstraintsTest, StartsFromTheSharedDefaults)
{
    const Ref<RZGridBagLayoutConstraints> constraints = RZGridBagLayoutConstraints::create();
    EXPECT_EQ(constraints->origin(), (RZGridBagIntPair {-1001, -1001}));
    EXPECT_EQ(constraints->dimensions(), (RZGridBagIntPair {1, 1}));
    EXPECT_EQ(constraints->resizeWeights(), (RZGridBagDoublePair {0, 0}));
    EXPECT_EQ(constraints->resizeBehavior(), 1);
    EXPECT_EQ(constraints->insets(), RZGridBagInsets());
    EXPECT_TRUE(constraints->isEqual(&RZGridBagLayoutConstraints::defaultConstraints()));
    EXPECT_NE(constraints.get(), &RZGridBagLayoutConstraints::defaultConstraints());
}

TEST(RZGridBagLayoutConstraintsTest, CopiesAreEqualAndIndependent)
{
    const Ref<RZGridBagLayoutConstraints> original
        = RZGridBagLayoutConstraints::constraintsWithOrigin({1, 2}, {3, -2}, {0.5, 1});
    original->setInsets({1, 2, 3, 4});
    const Ref<RZGridBagLayoutConstraints> copied = original->copyConstraints();
    EXPECT_TRUE(copied->isEqual(original.get()));
    EXPECT_EQ(copied->hash(), original->hash());
    copied->setInsets({1, 2, 3, 5});
    EXPECT_FALSE(copied->isEqual(original.get()));
    EXPECT_EQ(original->insets().bottom, 4);
}

TEST(RZGridBagLayoutConstraintsTest, StoresAnUnsupportedBehaviorAfterReportingIt)
{
    const Ref<RZGridBagLayoutConstraints> constraints = RZGridBagLayoutConstraints::create();
    const QStringList reports = reportsDuring([&] { constraints->setResizeBehavior(3); });
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("Currently unsupported behavior.")));
    EXPECT_EQ(constraints->resizeBehavior(), 3);
}

TEST(RZGridBagLayoutConstraintsTest, DescribesItsFields)
{
    const Ref<RZGridBagLayoutConstraints> constraints
        = RZGridBagLayoutConstraints::constraintsWithOrigin({1, 0}, {3, 1}, {1, 0.25});
    constraints->setInsets({0.5, 1, 2, 3.125});
    EXPECT_TRUE(constraints->description().endsWith(
        QStringLiteral(" gridOrigin = (1, 0), dimensions = (3, 1), resizeWeights = (1.00, 0.25), resizeBehavior = 1, "
                       "inset[ltrb] = ( 0.50, 1.00, 2.00, 3.12 )")))
        << constraints->description().toStdString();
}

TEST(RZGridBagStorageTest, SumsCellsIntoALayoutRectangle)
{
    const Ref<RZGridBagStorage> storage = RZGridBagStorage::initWithDimension({3, 2}, RZGridBagStorage::Preferred);
    EXPECT_EQ(storage->cellSizesX(), (std::vector<double> {0, 0, 0}));
    storage->cellSizesX() = {10, 20.25, 30};
    storage->cellSizesY() = {5, 7};
    EXPECT_EQ(storage->layoutRectForRegionWithConstraints(
                  *RZGridBagLayoutConstraints::constraintsWithOrigin({1, 1}, {2, 1}, {0, 0})),
              Rect::makeXYWH(10, 5, 50.25f, 7));
    EXPECT_TRUE(storage->description().endsWith(
        QStringLiteral(" calculationStyle = 1, dimensions = (3, 2), fitToAvailableSpace = NO, cellSizesX = ( 10.00, "
                       "20.25, 30.00 ), cellWeightsX = ( 0.00, 0.00, 0.00 ), cellSizesY = ( 5.00, 7.00 ), "
                       "cellWeightsY = ( 0.00, 0.00 )")))
        << storage->description().toStdString();
}

TEST(RZGridBagLayoutRegionTest, StartsWithOpenMaximumAndNeedsAnIdentifier)
{
    const Ref<RZGridBagLayoutRegion> region = RZGridBagLayoutRegion::initWithRegionIdentifier(QStringLiteral("body"));
    EXPECT_EQ(region->maximumSize(), Size::make(2147483648.0f, 2147483648.0f));
    EXPECT_EQ(region->minimumSize(), Size());
    EXPECT_TRUE(region->isVisible());
    EXPECT_TRUE(region->description().endsWith(QStringLiteral(" 'body'")));

    Ref<RZGridBagLayoutRegion> unnamed;
    const QStringList reports
        = reportsDuring([&] { unnamed = RZGridBagLayoutRegion::initWithRegionIdentifier(QString()); });
    EXPECT_EQ(unnamed, nullptr);
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("No region identifier name was specified.")));
}

TEST(RZGridBagLayoutRegionTest, WarnsOfFramesOffWholePointsAndStoresThemAsGiven)
{
    ScopedLogLevel warnings(10);
    const Ref<RZGridBagLayoutRegion> region = RZGridBagLayoutRegion::initWithRegionIdentifier(QStringLiteral("r"));
    QStringList reports = reportsDuring([&] { region->setFrame(Rect::makeXYWH(0, 0, 10.5f, 4)); });
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral(" non integral rect for ")));
    EXPECT_EQ(region->frame(), Rect::makeXYWH(0, 0, 10.5f, 4));
    reports = reportsDuring([&] {
        region->setFrame(Rect::makeXYWH(1, 2, 10, 4));
        region->setFrame(Rect::makeXYWH(0.5f, 0, 0, 4));
    });
    EXPECT_FALSE(reports.join('\n').contains(QStringLiteral("non integral")));
}

TEST(RZGridBagLayoutRegionTest, EqualityComparesFrameSizesAndIdentifier)
{
    const Ref<RZGridBagLayoutRegion> a = RZGridBagLayoutRegion::initWithRegionIdentifier(QStringLiteral("r"));
    const Ref<RZGridBagLayoutRegion> b = RZGridBagLayoutRegion::initWithRegionIdentifier(QStringLiteral("r"));
    EXPECT_TRUE(a->isEqual(b.get()));
    b->setPreferredSize(Size::make(1, 0));
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(RZGridBagLayoutRegion::initWithRegionIdentifier(QStringLiteral("s")).get()));
}

#include "RZPageInfo.h"

#include "RZGridBagTestSupport.h"
#include "RZPageLayoutTestSupport.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageRegionTag.h"
#include "RZPageStyle.h"

#include "MutableArray.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <limits>

using gridbagtest::reportsDuring;
using pagelayouttest::makePage;

TEST(RZPageInfoRegionTest, ValidatesRegionSizesAgainstTheStyle)
{
    struct Case {
        const char* name;
        const QString* region;
        Size asked;
        Size valid;
    };
    const Case cases[] = {
        {"header below its style height", &RZHeaderLayerType, Size::make(300, 10), Size::make(300, 50)},
        {"header above its style height", &RZHeaderLayerType, Size::make(300, 80), Size::make(300, 80)},
        {"footer below its style height", &RZFooterLayerType, Size::make(300, 5), Size::make(300, 30)},
        {"body narrower than its fixed width", &RZMainBodyLayerType, Size::make(300, 600), Size::make(700, 600)},
        {"body wider than its fixed width", &RZMainBodyLayerType, Size::make(1000, 100), Size::make(700, 480)},
        {"navigation bar as asked", &RZNavigationBarLayerType, Size::make(3, 4), Size::make(3, 4)},
    };
    auto page = makePage([](RZPageStyle& style) {
        style.setValue(Number::fromFloat(50), RZPageStyleHeaderHeightProperty);
        style.setValue(Number::fromFloat(30), RZPageStyleFooterHeightProperty);
    });
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(page.info->validateSize(testCase.asked, page.region(*testCase.region)), testCase.valid);
    }
}

TEST(RZPageInfoRegionTest, AResizableBodyTestsItsMaximumFirst)
{
    auto page = makePage([](RZPageStyle& style) {
        style.setValue(Number::fromBool(true), RZPageStyleBodyRegionWidthResizableProperty);
        style.setValue(Number::fromFloat(900), RZPageStyleBodyRegionMaximumWidthProperty);
        style.setValue(Number::fromFloat(600), RZPageStyleBodyRegionMaximumHeightProperty);
    });
    const RZPageRegionDrawablesContainer& body = page.region(RZMainBodyLayerType);
    EXPECT_EQ(page.info->validateSize(Size::make(1000, 1000), body), Size::make(900, 600));
    EXPECT_EQ(page.info->validateSize(Size::make(300, 100), body), Size::make(700, 480));
    EXPECT_EQ(page.info->validateSize(Size::make(800, 500), body), Size::make(800, 500));

    // A maximum below the minimum: the maximum is tested first, so the minimum wins.
    page.style->setValue(Number::fromFloat(650), RZPageStyleBodyRegionMaximumWidthProperty);
    EXPECT_EQ(page.info->validateSize(Size::make(660, 500), body).width, 700);
}

TEST(RZPageInfoRegionTest, StacksItsLayersInTheStyleZOrder)
{
    auto page = makePage([](RZPageStyle& style) { style.setLayoutZOrderProperty(0x08040201); });
    const std::vector<RZPageRegionLayerInfo*> regions = page.info->layersForGridBagLayout();
    ASSERT_EQ(regions.size(), 4u);
    EXPECT_EQ(page.info->layerAtZOrder(3), page.info->layerForType(RZFooterLayerType));
    EXPECT_EQ(page.info->zOrderOfLayer(*regions[3]), 3u);
    EXPECT_EQ(page.info->layers()->objectAtIndex(0).get(), regions[3]) << "the footer is at the bottom";
    page.info->setLayoutZOrderProperty(0x01040208);
    EXPECT_EQ(page.info->layers()->objectAtIndex(0).get(), regions[0]);
    EXPECT_EQ(page.style->layoutZOrderProperty(), 0x01040208u);
    const QStringList reports = reportsDuring([&] { EXPECT_EQ(page.info->layerForType(QStringLiteral("nothing")), nullptr); });
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("No Layer exists for type - nothing")));
}

TEST(RZPageRegionTagTest, ConvertsTagsAndLayerTypes)
{
    struct Row {
        RZPageRegionTag tag;
        const QString* type;
        const char* longName;
        const char* shortName;
    };
    const Row rows[] = {
        {0, &RZNavigationBarLayerType, "RZPageRegionNavBarTag", "Nav"},
        {1, &RZMainBodyLayerType, "RZPageRegionBodyTag", "Body"},
        {2, &RZHeaderLayerType, "RZPageRegionHeaderTag", "Header"},
        {3, &RZFooterLayerType, "RZPageRegionFooterTag", "Footer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.longName);
        EXPECT_EQ(RZLayerTypeForPageRegionTag(row.tag), *row.type);
        EXPECT_EQ(RZPageRegionTagForLayerType(*row.type), row.tag);
        EXPECT_EQ(RZNameForPageRegionTag(row.tag, false), QLatin1String(row.longName));
        EXPECT_EQ(RZNameForPageRegionTag(row.tag, true), QLatin1String(row.shortName));
    }
    EXPECT_EQ(RZNameForPageRegionTag(-1, false), QStringLiteral("RZPageRegionTagUndefined"));
    EXPECT_EQ(RZNameForPageRegionTag(-1, true), QStringLiteral("?"));
    EXPECT_EQ(RZNameForPageRegionTag(7, true), QStringLiteral("ERROR"));

    RZPageRegionTag tag = 0;
    QString type;
    const QStringList reports = reportsDuring([&] {
        tag = RZPageRegionTagForLayerType(RZStickyLayerType);
        type = RZLayerTypeForPageRegionTag(4);
    });
    EXPECT_EQ(tag, -1);
    EXPECT_EQ(type, QStringLiteral("ERROR: BAD LAYER TYPE"));
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("Bad parameter to RZPageRegionTagForLayerType")));
    EXPECT_TRUE(reports.join('\n').contains(QStringLiteral("Bad parameter to RZLayerTypeForPageRegionTag")));
}

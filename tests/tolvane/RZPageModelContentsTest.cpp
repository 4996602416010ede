#include "RZPageModel.h"

#include "RZDrawableStorage.h"
#include "RZPageInfo.h"
#include "RZPageModelLayoutEngine.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageStyle.h"
#include "RZStorageTestDrawable.h"

#include "KRSStylesheet.h"

#include <gtest/gtest.h>

namespace {

RZPageRegionDrawablesContainer* bodyRegion(RZPageModel& page)
{
    auto* layer = dynamic_cast<RZPageRegionLayerInfo*>(page.pageInfo()->layerAtZOrder(1));
    return layer ? layer->pageRegionDrawablesContainer() : nullptr;
}

} // namespace

TEST(RZPageModelContentsTest, LoadedContentsTieStorageInfoAndStyleTogetherUntilUnloaded)
{
    const Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    const Ref<RZPageStyle> style = RZPageStyle::defaultStyle();
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Page"));
    EXPECT_TRUE(page->hasLoadedContents()) << "a page made new is loaded";
    page->unloadContents();
    EXPECT_FALSE(page->hasLoadedContents());

    page->loadContents(*sheet, *style);
    ASSERT_TRUE(page->hasLoadedContents());
    EXPECT_EQ(page->drawableStorage()->page(), page.get());
    EXPECT_EQ(page->drawableStorage()->stylesheet(), sheet.get());
    EXPECT_EQ(page->pageInfo()->storage(), page->drawableStorage());
    EXPECT_EQ(page->pageStyle(), style.get());
    EXPECT_EQ(style->usageCount(), 1u);
    EXPECT_EQ(page->drawableStorage()->document(), nullptr);

    const Ref<RZStorageTestDrawable> drawable = RZStorageTestDrawable::make();
    page->drawableStorage()->addDrawable(drawable.get(), 1, nullptr);
    page->unloadContents();
    EXPECT_FALSE(page->hasLoadedContents());
    EXPECT_EQ(drawable->storage(), nullptr) << "a storage lets go of its drawables when it goes";
    EXPECT_EQ(style->usageCount(), 0u);
}

TEST(RZPageModelContentsTest, TheLayoutEngineLaysThePageOutAndTakesTheRegionSwitches)
{
    const Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    const Ref<RZPageStyle> style = RZPageStyle::defaultStyle();
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Page"));
    page->loadContents(*sheet, *style);
    ASSERT_TRUE(bodyRegion(*page));
    EXPECT_TRUE(bodyRegion(*page)->frame().isEmpty()) << "nothing lays a page out before its engine exists";

    page->createLayoutEngine();
    ASSERT_TRUE(page->layoutEngine());
    EXPECT_EQ(bodyRegion(*page)->frame().size.width, 700);

    page->disableRegionAutolayout();
    EXPECT_FALSE(page->regionAutolayoutEnabled());
    page->enableRegionAutolayout();
    EXPECT_TRUE(page->regionAutolayoutEnabled());
    page->disableRegionResizing();
    EXPECT_FALSE(page->regionResizingEnabled());
    EXPECT_FALSE(page->regionAutolayoutEnabled()) << "no autolayout while regions may not resize";
    page->enableRegionResizing();
    EXPECT_TRUE(page->regionResizingEnabled());
}

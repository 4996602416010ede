#include "RZPageInfo.h"

#include "RZPageLayoutTestSupport.h"

#include "RZDrawableStorage.h"
#include "RZPageModel.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageRegionTag.h"
#include "RZPageStyle.h"
#include "RZPageTaggedDrawableAttributes.h"
#include "RZStorageTestDrawable.h"

#include "KRDLayer.h"
#include "KRDLayerInfo.h"

#include "KRSStylesheet.h"

#include "MutableArray.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Range.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

/// A page model with its contents loaded on a default page style of the z-order.
struct LoadedPage {
    explicit LoadedPage(std::uint32_t zOrder)
    {
        sheet = KRSStylesheet::make();
        style = RZPageStyle::defaultStyle();
        style->setLayoutZOrderProperty(zOrder);
        page = RZPageModel::createWithName(QStringLiteral("Page"));
        page->loadContents(*sheet, *style);
    }
    RZPageInfo& info() const { return *page->pageInfo(); }

    Ref<KRSStylesheet> sheet;
    Ref<RZPageStyle> style;
    Ref<RZPageModel> page;
};

QStringList layerTypesBottomUp(const RZPageInfo& info)
{
    QStringList types;
    const Ref<MutableArray> layers = info.layers();
    for (const Ref<Object>& layer : layers->objects()) {
        const auto* type = objectCast<String>(dynamic_cast<KRDLayer*>(layer.get())->type());
        types << (type ? type->string() : QStringLiteral("?"));
    }
    return types;
}

} // namespace

TEST(RZPageInfoTest, TheFiveLayersStackInTheStyleZOrderWithTheStickyLayerOnTop)
{
    const QString nav = RZNavigationBarLayerType, body = RZMainBodyLayerType, header = RZHeaderLayerType,
                  footer = RZFooterLayerType, sticky = RZStickyLayerType;
    struct Case {
        std::uint32_t code;
        QStringList bottomUp;
    };
    const Case cases[] = {
        {0, {nav, body, header, footer, sticky}},
        {0x01040208, {nav, body, header, footer, sticky}},
        {0x08040201, {footer, body, header, nav, sticky}},
        {0x02080104, {header, footer, nav, body, sticky}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(QString::number(testCase.code, 16).toStdString());
        LoadedPage page(testCase.code);
        EXPECT_EQ(layerTypesBottomUp(page.info()), testCase.bottomUp);
        // Whatever the stacking, a logical index names the same layer.
        const QString byLogicalIndex[] = {nav, body, header, footer, sticky};
        for (std::uint32_t logical = 0; logical < 5; ++logical) {
            KRDLayer* layer = page.info().layerAtZOrder(logical);
            ASSERT_TRUE(layer) << logical;
            EXPECT_EQ(objectCast<String>(layer->type())->string(), byLogicalIndex[logical]);
            EXPECT_EQ(page.info().zOrderOfLayer(*dynamic_cast<Object*>(layer)), logical);
        }
        EXPECT_EQ(page.info().storage(), page.page->drawableStorage());
        EXPECT_EQ(page.info().pageModel(), page.page.get());
    }
}

TEST(RZPageInfoTest, RestackingToTheSameCodeLeavesTheLayersAlone)
{
    LoadedPage page(0x08040201);
    int pageChanges = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRDLayerPageChangedNotification, nullptr, [&](Notification&) { ++pageChanges; });
    page.info().setLayoutZOrderProperty(0x08040201);
    EXPECT_EQ(pageChanges, 0);

    // A new code takes every layer off and puts it back: their drawables stay in them.
    const Ref<RZStorageTestDrawable> drawable = RZStorageTestDrawable::make();
    page.page->drawableStorage()->addDrawable(drawable.get(), 3, nullptr);
    page.info().setLayoutZOrderProperty(0x01040208);
    EXPECT_GT(pageChanges, 0);
    EXPECT_EQ(drawable->layer(), page.info().layerAtZOrder(3));
    EXPECT_EQ(page.style->layoutZOrderProperty(), 0x01040208u);
}

TEST(RZPageInfoTest, APageWithoutTheRegionInItsZOrderCannotPlaceIt)
{
    LoadedPage page(0x01040200);
    EXPECT_EQ(page.info().layers()->count(), 4u) << "the footer is left out";
    testsupport::AssertionsAsInProgram asInProgram;
    EXPECT_EQ(page.info().layerAtZOrder(3), nullptr);
    // The sticky layer stays reachable on top of the shorter stack.
    KRDLayer* sticky = page.info().layerAtZOrder(4);
    ASSERT_TRUE(sticky);
    EXPECT_EQ(objectCast<String>(sticky->type())->string(), RZStickyLayerType);
    EXPECT_EQ(page.info().zOrderOfLayer(*dynamic_cast<Object*>(sticky)), 4u);

    // A drawable for the missing region joins the page without a layer; one for the body is filed.
    const Ref<RZStorageTestDrawable> lost = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> body = RZStorageTestDrawable::make();
    page.page->drawableStorage()->addDrawable(lost.get(), 3, nullptr);
    page.page->drawableStorage()->addDrawable(body.get(), 1, nullptr);
    EXPECT_EQ(lost->layer(), nullptr);
    EXPECT_EQ(body->layer(), page.info().layerAtZOrder(1));
}

TEST(RZPageInfoTest, PreferredLayerForInsertion)
{
    LoadedPage page(0x08040201);
    RZPageInfo& info = page.info();
    auto regionOf = [&](std::uint32_t logical) {
        return dynamic_cast<RZPageRegionLayerInfo*>(info.layerAtZOrder(logical))->pageRegionDrawablesContainer();
    };
    // A region of another page is not a suggestion here.
    LoadedPage other(0);
    const RZPageRegionDrawablesContainer* foreign
        = dynamic_cast<RZPageRegionLayerInfo*>(other.info().layerAtZOrder(2))->pageRegionDrawablesContainer();

    // Theme attributes that put a tagged drawable in the footer.
    const QString footerKey = QStringLiteral("generic-rss-attribute");
    const Ref<RZPageTaggedDrawableAttributes> attributes = RZPageTaggedDrawableAttributes::defaultAttributes();
    attributes->setPageRegionTag(RZPageRegionFooterTag);
    page.style->setValue(attributes, footerKey);

    struct Case {
        const char* name;
        QString drawableName;
        const RZPageRegionDrawablesContainer* suggested;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"untagged, no suggestion", QString(), nullptr, 1},
        {"untagged in the header", QString(), regionOf(2), 2},
        {"untagged, a region of another page", QString(), foreign, 1},
        {"body key over any suggestion", QStringLiteral("generic-body-attributes"), regionOf(3), 1},
        {"navigation bar key", QStringLiteral("generic-navbar-widget-attributes"), nullptr, 0},
        {"header key", QStringLiteral("generic-header-attribute"), regionOf(1), 2},
        {"footer key", QStringLiteral("generic-footer-attribute"), nullptr, 3},
        {"attributes' region without a suggestion", footerKey, nullptr, 3},
        {"a suggestion wins over the attributes", footerKey, regionOf(0), 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Ref<RZStorageTestDrawable> drawable = RZStorageTestDrawable::make();
        if (!testCase.drawableName.isNull())
            pagelayouttest::bindTaggedDrawable(*page.page, testCase.drawableName, *drawable);
        EXPECT_EQ(info.preferredLayerIndexForInsertionOfDrawable(*drawable, testCase.suggested), testCase.expected);
    }
}

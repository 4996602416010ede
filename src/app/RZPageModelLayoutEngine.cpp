#include "RZPageModelLayoutEngine.h"

#include "RZGridBagLayoutConstraints.h"
#include "RZPageInfo.h"
#include "RZPageModel.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageRegionTag.h"
#include "RZPageStyle.h"
#include "RZTaggedDrawables.h"

#include "KRUAssert.h"

#include "Color.h"
#include "DrawingQt.h"
#include "Image.h"
#include "Number.h"

#include <QImage>
#include <QPainter>

TV_DEFINE_CLASS(RZPageModelLayoutEngine, RZGridBagLayoutEngine)

namespace {

struct RegionPlacement {
    RZGridBagIntPair origin;
    RZGridBagIntPair span;
    RZGridBagDoublePair weights;
};

/// One row of the layout table: navigation bar, header, main body, footer.
struct StyleTable {
    RZPageLayoutStyle style;
    RegionPlacement navigationBar;
    RegionPlacement header;
    RegionPlacement body;
    RegionPlacement footer;
};

constexpr StyleTable kStyleTables[] = {
    {1, {{0, 1}, {4, 1}, {1, 0}}, {{0, 0}, {4, 1}, {1, 0}}, {{0, 2}, {4, 1}, {1, 1}}, {{0, 3}, {4, 1}, {1, 0}}},
    {9, {{0, 0}, {1, 4}, {0, 1}}, {{1, 0}, {3, 1}, {1, 0}}, {{1, 1}, {3, 2}, {1, 1}}, {{1, 3}, {3, 1}, {1, 0}}},
    {13, {{0, 1}, {1, 2}, {0, 1}}, {{0, 0}, {4, 1}, {1, 0}}, {{1, 1}, {3, 2}, {1, 1}}, {{0, 3}, {4, 1}, {1, 0}}},
    {16, {{0, 1}, {1, 3}, {0, 1}}, {{0, 0}, {4, 1}, {1, 0}}, {{1, 1}, {3, 2}, {1, 1}}, {{1, 3}, {3, 1}, {1, 0}}},
    {17, {{0, 0}, {1, 3}, {0, 1}}, {{1, 0}, {3, 1}, {1, 0}}, {{1, 1}, {3, 2}, {1, 1}}, {{0, 3}, {4, 1}, {1, 0}}},
    {18, {{0, 0}, {4, 1}, {1, 0}}, {{0, 1}, {4, 1}, {1, 0}}, {{0, 2}, {4, 1}, {1, 1}}, {{0, 3}, {4, 1}, {1, 0}}},
};

constexpr RZPageLayoutStyle kDefaultPageLayoutStyle = 9;

Ref<RZGridBagLayoutConstraints> constraintsOf(const RegionPlacement& placement)
{
    return RZGridBagLayoutConstraints::constraintsWithOrigin(placement.origin, placement.span, placement.weights);
}

} // namespace

RZPageModelLayoutEngine::RZPageModelLayoutEngine(RZPageModel* pageModel, RZPageInfo& pageInfo)
    : RZGridBagLayoutEngine(pageInfo, pageInfo)
    , mPageModel(pageModel)
{
}

RZPageModelLayoutEngine::~RZPageModelLayoutEngine()
{
    // The regions outlive the engine with their layers; they must not keep pointing at it.
    for (const auto& [type, layer] : mIdentifierToLayerInfoMap) {
        RZPageRegionDrawablesContainer* container = layer->pageRegionDrawablesContainer();
        if (container && container->layoutEngine() == this)
            container->setLayoutEngine(nullptr);
    }
    mPageModel = nullptr;
}

Ref<RZPageModelLayoutEngine> RZPageModelLayoutEngine::initWithPageModel(RZPageModel* pageModel, RZPageInfo& pageInfo)
{
    Ref<RZPageModelLayoutEngine> engine = Ref<RZPageModelLayoutEngine>::adopt(new RZPageModelLayoutEngine(pageModel, pageInfo));
    for (RZPageRegionLayerInfo* layer : pageInfo.layersForGridBagLayout())
        engine->addPageRegionLayerInfo(*layer);
    return engine;
}

Ref<RZPageModelLayoutEngine> RZPageModelLayoutEngine::initWithPageModel(RZPageModel& pageModel)
{
    RZPageInfo* pageInfo = pageModel.pageInfo();
    KRU_CPARAMETER_ASSERT(pageInfo);
    return pageInfo ? initWithPageModel(&pageModel, *pageInfo) : nullptr;
}

RZPageInfo* RZPageModelLayoutEngine::pageInfo() const
{
    return static_cast<RZPageInfo*>(containerObject());
}

void RZPageModelLayoutEngine::addPageRegionLayerInfo(RZPageRegionLayerInfo& layer)
{
    const QString type = layer.layerType();
    KRU_ASSERT(!mIdentifierToLayerInfoMap.count(type), "region with identifier %@ already exists.", type);
    mIdentifierToLayerInfoMap[type] = Ref<RZPageRegionLayerInfo>::retain(&layer);
}

RZPageRegionLayerInfo* RZPageModelLayoutEngine::layerInfoForIdentifier(const QString& layerType) const
{
    const auto found = mIdentifierToLayerInfoMap.find(layerType);
    return found == mIdentifierToLayerInfoMap.end() ? nullptr : found->second.get();
}

std::map<QString, Ref<RZGridBagLayoutConstraints>> RZPageModelLayoutEngine::constraintsForRegionIdentifiers(
    const QStringList& identifiers, RZPageLayoutStyle style)
{
    const QStringList regions = {RZNavigationBarLayerType, RZHeaderLayerType, RZMainBodyLayerType, RZFooterLayerType};
    QStringList sortedIdentifiers = identifiers;
    sortedIdentifiers.sort();
    QStringList sortedRegions = regions;
    sortedRegions.sort();
    KRU_CASSERT(sortedIdentifiers == sortedRegions, "Missing regions");

    const StyleTable* table = nullptr;
    for (const StyleTable& candidate : kStyleTables) {
        if (candidate.style == style)
            table = &candidate;
    }
    std::map<QString, Ref<RZGridBagLayoutConstraints>> constraints;
    if (!table) {
        KRU_CFAIL("ERROR: Unsupported RZPageLayoutStyle %d", style);
        return constraints;
    }
    for (const QString& identifier : identifiers) {
        if (identifier == RZNavigationBarLayerType)
            constraints[identifier] = constraintsOf(table->navigationBar);
        else if (identifier == RZHeaderLayerType)
            constraints[identifier] = constraintsOf(table->header);
        else if (identifier == RZMainBodyLayerType)
            constraints[identifier] = constraintsOf(table->body);
        else if (identifier == RZFooterLayerType)
            constraints[identifier] = constraintsOf(table->footer);
    }
    return constraints;
}

RZPageLayoutStyle RZPageModelLayoutEngine::pageLayoutStyle() const
{
    const RZPageInfo* page = pageInfo();
    const RZPageStyle* style = page ? page->pageStyle() : nullptr;
    const Ref<Number> stored = style ? objectCast<Number>(style->valueForProperty(RZPageStyleLayoutStyleProperty)) : nullptr;
    return stored ? stored->intValue() : kDefaultPageLayoutStyle;
}

void RZPageModelLayoutEngine::pLoadConstraintsForLayoutStyleIfNecessary()
{
    if (mCurrentLayoutStyle != 0)
        return;
    const RZPageLayoutStyle style = pageLayoutStyle();
    QStringList identifiers;
    for (const auto& [type, layer] : mIdentifierToLayerInfoMap)
        identifiers.append(type);
    const std::map<QString, Ref<RZGridBagLayoutConstraints>> table = constraintsForRegionIdentifiers(identifiers, style);
    for (const auto& [type, constraints] : table) {
        RZPageRegionLayerInfo* layer = layerInfoForIdentifier(type);
        RZPageRegionDrawablesContainer* container = layer ? layer->pageRegionDrawablesContainer() : nullptr;
        if (!container)
            continue;
        container->setLayoutEngine(this);
        setConstraints(*constraints, *container);
    }
    mCurrentLayoutStyle = style;
}

void RZPageModelLayoutEngine::layout()
{
    if (!regionResizingEnabled()) {
        mSkippedLayout = true;
        return;
    }
    RZGridBagLayoutEngine::layout();
}

Size RZPageModelLayoutEngine::pValidatedPageSizeForSize(Size size)
{
    const Size maximum = maximumLayoutSize();
    return Size::make(std::min(size.width, maximum.width), std::min(size.height, maximum.height));
}

void RZPageModelLayoutEngine::pLayoutPageIfNecessaryForNewPageSize(Size size)
{
    RZPageInfo* page = pageInfo();
    if (!page)
        return;
    const RZPageRegionLayerInfo* body = layerInfoForIdentifier(RZMainBodyLayerType);
    const RZPageRegionDrawablesContainer* bodyRegion = body ? body->pageRegionDrawablesContainer() : nullptr;
    const bool bodyLaidOut = bodyRegion && !(bodyRegion->frame() == Rect::zero());
    if (page->size() == size && bodyLaidOut)
        return;
    page->setSize(size);
    layout();
}

void RZPageModelLayoutEngine::autoLayoutPageToFitRegions()
{
    if (!regionAutolayoutEnabled()) {
        mSkippedLayout = true;
        return;
    }
    pLoadConstraintsForLayoutStyleIfNecessary();
    invalidateLayout();
    pLayoutPageIfNecessaryForNewPageSize(pValidatedPageSizeForSize(preferredLayoutSize()));
}

void RZPageModelLayoutEngine::autoLayoutForPageLayoutStyleChange()
{
    if (!regionAutolayoutEnabled()) {
        mSkippedLayout = true;
        mSkippedLayoutStyleUpdate = true;
        return;
    }
    mCurrentLayoutStyle = 0;
    autoLayoutPageToFitRegions();
}

void RZPageModelLayoutEngine::pAutolayoutIfPreviouslySkipped()
{
    if (!regionResizingEnabled() || !regionAutolayoutEnabled() || !mSkippedLayout)
        return;
    // The skip marks stay set, so the layout run here ends in an enable that would start the same
    // autolayout again; one run at a time keeps that from recursing without end.
    if (mRunningSkippedAutolayout)
        return;
    mRunningSkippedAutolayout = true;
    if (mSkippedLayoutStyleUpdate)
        autoLayoutForPageLayoutStyleChange();
    else
        autoLayoutPageToFitRegions();
    mRunningSkippedAutolayout = false;
}

void RZPageModelLayoutEngine::disableRegionAutolayout()
{
    ++mAutolayoutDisabledCount;
}

void RZPageModelLayoutEngine::enableRegionAutolayout()
{
    --mAutolayoutDisabledCount;
    KRU_ASSERT(mAutolayoutDisabledCount >= 0, "You called enable without matching disable.");
    pAutolayoutIfPreviouslySkipped();
}

void RZPageModelLayoutEngine::disableRegionResizing()
{
    ++mResizingDisabledCount;
}

void RZPageModelLayoutEngine::enableRegionResizing()
{
    --mResizingDisabledCount;
    KRU_ASSERT(mResizingDisabledCount >= 0, "You called enable without matching disable.");
    pAutolayoutIfPreviouslySkipped();
}

Ref<Image> RZPageModelLayoutEngine::imageForLayoutStyle(RZPageLayoutStyle style)
{
    QImage bitmap(16, 16, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        const QStringList regions = {RZNavigationBarLayerType, RZHeaderLayerType, RZMainBodyLayerType, RZFooterLayerType};
        const std::map<QString, Ref<RZGridBagLayoutConstraints>> table = constraintsForRegionIdentifiers(regions, style);
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto cellsOf = [](const RZGridBagLayoutConstraints& constraints) {
            return QRectF(constraints.origin().x * 4, constraints.origin().y * 4, constraints.dimensions().x * 4,
                          constraints.dimensions().y * 4);
        };
        for (const auto& [type, constraints] : table)
            painter.fillRect(cellsOf(*constraints), toQColor(*RZColorForLayerType(type)));
        // A frame 0.5 wide inside each block grown by 0.25: a line centred on the block's edge.
        painter.setPen(QPen(Qt::black, 0.5));
        painter.setBrush(Qt::NoBrush);
        for (const auto& [type, constraints] : table)
            painter.drawRect(cellsOf(*constraints));
        painter.drawRect(QRectF(0.25, 0.25, 15.5, 15.5));
    }
    return Image::make(bitmap);
}

Ref<Image> RZPageModelLayoutEngine::imageForLayoutZOrder(std::uint32_t code)
{
    QImage bitmap(23, 23, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        int corner = 1;
        for (int shift = 24; shift >= 0; shift -= 8, corner += 3) {
            const QString type = RZLayerTypeForLayoutZOrderCode((code >> shift) & 0xFF);
            painter.fillRect(QRectF(corner, corner, 12, 12), toQColor(*RZColorForLayerType(type)));
        }
    }
    return Image::make(bitmap);
}

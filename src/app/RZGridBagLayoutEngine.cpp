#include "RZGridBagLayoutEngine.h"

#include "RZGridBagAutolayout.h"
#include "RZGridBagContainer.h"
#include "RZGridBagLayoutRegion.h"
#include "RZGridBagStorage.h"

#include "KRUAssert.h"

#include "Format.h"
#include "MutableSet.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(RZGridBagLayoutEngine, Object)

namespace {

/// Twice the double machine epsilon: weights, amounts and sums at or below it count as zero.
constexpr double kEpsilon = 4.440892098500626e-16;

/// A block of cells in one direction: the first cell and the number of cells.
struct Span {
    std::int32_t first;
    std::int32_t count;
    std::int32_t last() const { return first + count - 1; }
};

/// Whether the span lies within `cells`; spans outside the grid never reach the cells.
bool spanFits(const Span& span, const std::vector<double>& cells)
{
    return span.first >= 0 && span.count >= 1 && std::size_t(span.first) + std::size_t(span.count) <= cells.size();
}

void pDistributeSpaceToSpannedCells(const Span& span, std::vector<double>& sizes, const std::vector<double>& weights,
                                    bool onlySizedCells, double amount)
{
    if (std::fabs(amount) <= kEpsilon || !spanFits(span, sizes))
        return;
    double weightSum = 0;
    int taking = 0;
    for (std::int32_t cell = span.first; cell <= span.last(); ++cell) {
        if (onlySizedCells && sizes[cell] == 0)
            continue;
        weightSum += weights[cell];
        ++taking;
    }
    if (taking == 0)
        return;
    for (std::int32_t cell = span.first; cell <= span.last(); ++cell) {
        if (onlySizedCells && sizes[cell] == 0)
            continue;
        // Without weights among the cells taking part a share by weight is undefined; they then
        // share the amount equally, so that all of it still ends up in them.
        const double share = weightSum > kEpsilon ? weights[cell] / weightSum : 1.0 / taking;
        sizes[cell] = std::max(0.0, sizes[cell] + share * amount);
    }
}

void pDistributeWeightOfRegionToSpannedCells(const Span& span, std::vector<double>& weights, double weight)
{
    if (span.count < 1) {
        KRU_CFAIL("Must span atleast on cell");
        return;
    }
    if (!spanFits(span, weights))
        return;
    if (span.count == 1) {
        weights[span.first] = std::max(weights[span.first], weight);
        return;
    }
    double sum = 0;
    for (std::int32_t cell = span.first; cell <= span.last(); ++cell)
        sum += weights[cell];
    if (!(weight > sum))
        return;
    if (sum == 0) {
        weights[span.last()] += weight;
        return;
    }
    const double extra = weight - sum;
    double left = extra;
    for (std::int32_t cell = span.first; cell <= span.last(); ++cell) {
        const double added = weights[cell] / sum * extra;
        weights[cell] += added;
        left -= added;
    }
    if (left > kEpsilon && weights[span.last()] != 0)
        weights[span.last()] += left;
}

void pDistributeLengthOfMeasuredRegionToSpannedCells(const Span& span, std::vector<double>& sizes,
                                                     const std::vector<double>& weights, double length)
{
    if (span.count < 1) {
        KRU_CFAIL("Must span atleast on cell");
        return;
    }
    if (!spanFits(span, sizes))
        return;
    if (span.count == 1) {
        sizes[span.first] = std::max(sizes[span.first], length);
        return;
    }
    double remaining = length;
    bool anySized = false;
    for (std::int32_t cell = span.first; cell <= span.last(); ++cell) {
        if (sizes[cell] != 0) {
            remaining -= sizes[cell];
            anySized = true;
        }
    }
    if (!anySized) {
        sizes[span.last()] = length;
        return;
    }
    if (remaining > 0)
        pDistributeSpaceToSpannedCells(span, sizes, weights, true, remaining);
}

void pShrinkSpannedCellsToLength(const Span& span, std::vector<double>& sizes, const std::vector<double>& weights,
                                 double length)
{
    if (!spanFits(span, sizes))
        return;
    double sum = 0;
    for (std::int32_t cell = span.first; cell <= span.last(); ++cell)
        sum += sizes[cell];
    const double excess = sum - length;
    if (excess > kEpsilon)
        pDistributeSpaceToSpannedCells(span, sizes, weights, true, -excess);
}

void pNormalizeWeights(std::vector<double>& weights)
{
    double sum = 0;
    for (double weight : weights)
        sum += weight;
    if (std::fabs(sum) <= kEpsilon)
        return;
    for (double& weight : weights)
        weight /= sum;
}

/// −1, 0 or 1 by span; the sort keeps equal spans in the order the regions were added.
int pCompareConstraintSpans(std::int32_t a, std::int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

double sum(const std::vector<double>& cells)
{
    double total = 0;
    for (double cell : cells)
        total += cell;
    return total;
}

} // namespace

Size pMeasureRegion(const RZGridBagLayoutEngine& engine, const RZGridBagLayoutRegion& region,
                    std::int32_t calculationStyle, bool atLeastMinimum)
{
    Size size;
    if (calculationStyle == RZGridBagStorage::Preferred)
        size = region.preferredSize();
    else if (calculationStyle == RZGridBagStorage::Maximum)
        size = region.maximumSize();
    else
        size = region.minimumSize();
    if (atLeastMinimum) {
        const Size minimum = region.minimumSize();
        size.width = std::max(size.width, minimum.width);
        size.height = std::max(size.height, minimum.height);
    }
    if (!engine.allowsNonIntegralRegions()) {
        size.width = std::ceil(size.width);
        size.height = std::ceil(size.height);
    }
    return size;
}

RZGridBagLayoutEngine::RZGridBagLayoutEngine(Object& containerObject, RZGridBagContainer& container)
    : mContainerObject(Ref<Object>::retain(&containerObject))
    , mContainer(&container)
{
}

RZGridBagLayoutEngine::~RZGridBagLayoutEngine() = default;

Ref<RZGridBagLayoutEngine> RZGridBagLayoutEngine::initWithContainer(Object* container)
{
    auto* gridContainer = dynamic_cast<RZGridBagContainer*>(container);
    if (!gridContainer) {
        KRU_CFAIL("ERROR: Wrong initializer.  Use initWithContainer:");
        return nullptr;
    }
    return Ref<RZGridBagLayoutEngine>::adopt(new RZGridBagLayoutEngine(*container, *gridContainer));
}

RZGridBagLayoutEngine::Entry* RZGridBagLayoutEngine::entryForRegion(const RZGridBagLayoutRegion& region)
{
    for (Entry& entry : mRegions) {
        if (entry.region.get() == &region)
            return &entry;
    }
    return nullptr;
}

const RZGridBagLayoutEngine::Entry* RZGridBagLayoutEngine::entryForRegion(const RZGridBagLayoutRegion& region) const
{
    return const_cast<RZGridBagLayoutEngine*>(this)->entryForRegion(region);
}

void RZGridBagLayoutEngine::setConstraints(const RZGridBagLayoutConstraints& constraints, RZGridBagLayoutRegion& region)
{
    Ref<RZGridBagLayoutConstraints> copied = constraints.copyConstraints();
    if (Entry* entry = entryForRegion(region))
        entry->constraints = std::move(copied);
    else
        mRegions.push_back({Ref<RZGridBagLayoutRegion>::retain(&region), std::move(copied)});
    invalidateLayout();
}

void RZGridBagLayoutEngine::addLayoutRegion(RZGridBagLayoutRegion& region, const RZGridBagLayoutConstraints& constraints)
{
    KRU_ASSERT(!entryForRegion(region), "region already exists.");
    setConstraints(constraints, region);
}

void RZGridBagLayoutEngine::removeLayoutRegion(RZGridBagLayoutRegion& region)
{
    // The region may be kept alive by this list alone; it goes after the list no longer names it.
    Ref<RZGridBagLayoutRegion> keptAlive = Ref<RZGridBagLayoutRegion>::retain(&region);
    std::erase_if(mRegions, [&](const Entry& entry) { return entry.region.get() == &region; });
    invalidateLayout();
}

RZGridBagLayoutConstraints* RZGridBagLayoutEngine::constraintsForLayoutRegion(const RZGridBagLayoutRegion& region) const
{
    const Entry* entry = entryForRegion(region);
    return entry ? entry->constraints.get() : nullptr;
}

Ref<Set> RZGridBagLayoutEngine::layoutRegions() const
{
    Ref<MutableSet> regions = MutableSet::make();
    for (const Entry& entry : mRegions)
        regions->addObject(entry.region);
    return regions;
}

std::vector<RZGridBagLayoutRegion*> RZGridBagLayoutEngine::orderedLayoutRegions() const
{
    std::vector<RZGridBagLayoutRegion*> regions;
    for (const Entry& entry : mRegions)
        regions.push_back(entry.region.get());
    return regions;
}

void RZGridBagLayoutEngine::invalidateLayout()
{
    mIsCacheValid = false;
    mCachedStorage.reset();
}

void RZGridBagLayoutEngine::layout()
{
    auto* autolayout = dynamic_cast<RZGridBagAutolayout*>(this);
    if (!autolayout) {
        pArrangeRegions();
        return;
    }
    autolayout->disableRegionAutolayout();
    pArrangeRegions();
    autolayout->enableRegionAutolayout();
}

Size RZGridBagLayoutEngine::layoutSizeForCalculationStyle(std::int32_t calculationStyle)
{
    const Point origin = pGetGridLayoutOrigin();
    Size size = Size::make(std::max(origin.x, 0.0f), std::max(origin.y, 0.0f));
    const RZGridBagStorage* storage = pGetCachedLayoutForCalculationStyle(calculationStyle, false);
    if (!storage)
        return size;
    size.width = float(double(size.width) + sum(storage->cellSizesX()));
    size.height = float(double(size.height) + sum(storage->cellSizesY()));
    return size;
}

Size RZGridBagLayoutEngine::minimumLayoutSize()
{
    return layoutSizeForCalculationStyle(RZGridBagStorage::Minimum);
}

Size RZGridBagLayoutEngine::preferredLayoutSize()
{
    return layoutSizeForCalculationStyle(RZGridBagStorage::Preferred);
}

Size RZGridBagLayoutEngine::maximumLayoutSize()
{
    return layoutSizeForCalculationStyle(RZGridBagStorage::Maximum);
}

RZGridBagStorage* RZGridBagLayoutEngine::pGetCachedLayoutForCalculationStyle(std::int32_t calculationStyle,
                                                                             bool distributeAvailableSpaceToCells)
{
    if (mIsCacheValid && mCachedStorage && mCachedStorage->calculationStyle() == calculationStyle
        && mCachedStorage->fitToAvailableSpace() == distributeAvailableSpaceToCells)
        return mCachedStorage.get();
    if (Ref<RZGridBagStorage> computed = pDoLayoutForCalculationStyle(calculationStyle, distributeAvailableSpaceToCells)) {
        mCachedStorage = std::move(computed);
        mIsCacheValid = true;
    }
    return mCachedStorage.get();
}

bool RZGridBagLayoutEngine::pCheckSupportedConstraintValues(const RZGridBagLayoutConstraints& constraints)
{
    bool supported = true;
    const RZGridBagIntPair origin = constraints.origin();
    // A negative origin would place cells before the first one of the grid; it is refused as an
    // origin that was never set is.
    if (origin.x == RZGridBagLayoutConstraints::UnsetOrigin || origin.y == RZGridBagLayoutConstraints::UnsetOrigin
        || origin.x < 0 || origin.y < 0) {
        KRU_FAIL("Unsupported origin specification");
        supported = false;
    }
    const RZGridBagIntPair dimensions = constraints.dimensions();
    const auto dimensionSupported = [](std::int32_t dimension) {
        return dimension == RZGridBagLayoutConstraints::SpanToEnd || dimension >= 0;
    };
    if (!dimensionSupported(dimensions.x) || !dimensionSupported(dimensions.y)) {
        KRU_FAIL("Unsupported dimensions specification");
        supported = false;
    }
    if (constraints.resizeBehavior() != RZGridBagLayoutConstraints::FillBehavior) {
        KRU_FAIL("Unsupported resize behavior specification");
        supported = false;
    }
    return supported;
}

Ref<RZGridBagStorage> RZGridBagLayoutEngine::pDoLayoutForCalculationStyle(std::int32_t calculationStyle,
                                                                          bool distributeAvailableSpaceToCells)
{
    bool supported = true;
    for (const Entry& entry : mRegions)
        supported = pCheckSupportedConstraintValues(*entry.constraints) && supported;
    if (!supported)
        return nullptr;

    RZGridBagIntPair gridSize = {-1, -1};
    for (const Entry& entry : mRegions) {
        const RZGridBagIntPair origin = entry.constraints->origin();
        const RZGridBagIntPair dimensions = entry.constraints->dimensions();
        gridSize.x = std::max(gridSize.x, origin.x + std::max(1, dimensions.x));
        gridSize.y = std::max(gridSize.y, origin.y + std::max(1, dimensions.y));
    }
    // Spans to the end are resolved in the stored copies, so later layouts see the resolved span.
    for (const Entry& entry : mRegions) {
        const RZGridBagIntPair origin = entry.constraints->origin();
        RZGridBagIntPair dimensions = entry.constraints->dimensions();
        if (dimensions.x == RZGridBagLayoutConstraints::SpanToEnd)
            dimensions.x = gridSize.x - origin.x;
        if (dimensions.y == RZGridBagLayoutConstraints::SpanToEnd)
            dimensions.y = gridSize.y - origin.y;
        entry.constraints->setDimensions(dimensions);
    }

    Ref<RZGridBagStorage> storage = RZGridBagStorage::initWithDimension(gridSize, calculationStyle);

    std::vector<const Entry*> columnOrder;
    for (const Entry& entry : mRegions)
        columnOrder.push_back(&entry);
    std::vector<const Entry*> rowOrder = columnOrder;
    std::stable_sort(columnOrder.begin(), columnOrder.end(), [](const Entry* a, const Entry* b) {
        return pCompareConstraintSpans(a->constraints->dimensions().x, b->constraints->dimensions().x) < 0;
    });
    std::stable_sort(rowOrder.begin(), rowOrder.end(), [](const Entry* a, const Entry* b) {
        return pCompareConstraintSpans(a->constraints->dimensions().y, b->constraints->dimensions().y) < 0;
    });

    const bool horizontal = true;
    for (bool direction : {horizontal, !horizontal}) {
        const std::vector<const Entry*>& order = direction ? columnOrder : rowOrder;
        std::vector<double>& sizes = direction ? storage->cellSizesX() : storage->cellSizesY();
        std::vector<double>& weights = direction ? storage->cellWeightsX() : storage->cellWeightsY();
        const auto spanOf = [direction](const RZGridBagLayoutConstraints& constraints) {
            return direction ? Span {constraints.origin().x, constraints.dimensions().x}
                             : Span {constraints.origin().y, constraints.dimensions().y};
        };
        const auto weightOf = [direction](const RZGridBagLayoutConstraints& constraints) {
            return direction ? constraints.resizeWeights().x : constraints.resizeWeights().y;
        };
        const auto lengthOf = [direction](Size size) { return double(direction ? size.width : size.height); };
        const auto insetsOf = [direction](const RZGridBagLayoutConstraints& constraints) {
            const RZGridBagInsets insets = constraints.insets();
            return direction ? insets.left + insets.right : insets.top + insets.bottom;
        };

        for (const Entry* entry : order)
            pDistributeWeightOfRegionToSpannedCells(spanOf(*entry->constraints), weights, weightOf(*entry->constraints));
        pNormalizeWeights(weights);

        for (const Entry* entry : order) {
            const RZGridBagLayoutConstraints& constraints = *entry->constraints;
            std::int32_t style = calculationStyle;
            if (style == RZGridBagStorage::Maximum && !(weightOf(constraints) > kEpsilon))
                style = RZGridBagStorage::Preferred;
            const double length = lengthOf(pMeasureRegion(*this, *entry->region, style, true)) + insetsOf(constraints);
            pDistributeLengthOfMeasuredRegionToSpannedCells(spanOf(constraints), sizes, weights, length);
        }

        if (calculationStyle == RZGridBagStorage::Maximum) {
            for (const Entry* entry : order) {
                if (!entry->region->isVisible())
                    continue;
                const RZGridBagLayoutConstraints& constraints = *entry->constraints;
                const std::int32_t style
                    = weightOf(constraints) > kEpsilon ? RZGridBagStorage::Maximum : RZGridBagStorage::Preferred;
                const double length = lengthOf(pMeasureRegion(*this, *entry->region, style, true));
                pShrinkSpannedCellsToLength(spanOf(constraints), sizes, weights, length);
            }
        }
    }

    const Size available = mContainer->size();
    if (available.width > 0 && available.height > 0 && distributeAvailableSpaceToCells) {
        std::vector<double>& columns = storage->cellSizesX();
        std::vector<double>& rows = storage->cellSizesY();
        pDistributeSpaceToSpannedCells(Span {0, std::int32_t(columns.size())}, columns, storage->cellWeightsX(), false,
                                       double(available.width) - sum(columns));
        pDistributeSpaceToSpannedCells(Span {0, std::int32_t(rows.size())}, rows, storage->cellWeightsY(), false,
                                       double(available.height) - sum(rows));
        storage->setFitToAvailableSpace(true);
    } else {
        storage->setFitToAvailableSpace(false);
    }
    return storage;
}

void RZGridBagLayoutEngine::pArrangeRegions()
{
    RZGridBagStorage* storage = pGetCachedLayoutForCalculationStyle(RZGridBagStorage::Preferred, true);
    if (!storage || storage->dimensions().x < 1 || storage->dimensions().y < 1)
        return;
    // Keep the grid alive: a region's new frame may change the engine's cache.
    Ref<RZGridBagStorage> grid = Ref<RZGridBagStorage>::retain(storage);
    const Point containerOrigin = pGetGridLayoutOrigin();
    // Setting a frame may change the list of regions; walk a copy.
    const std::vector<Entry> entries = mRegions;
    for (const Entry& entry : entries) {
        RZGridBagLayoutRegion& region = *entry.region;
        if (!region.isVisible())
            continue;
        const RZGridBagLayoutConstraints& constraints = *entry.constraints;
        const RZGridBagInsets insets = constraints.insets();
        const Rect cells = grid->layoutRectForRegionWithConstraints(constraints);
        const Rect inner = Rect::makeXYWH(float(cells.origin.x + insets.left), float(cells.origin.y + insets.top),
                                          float(cells.size.width - (insets.left + insets.right)),
                                          float(cells.size.height - (insets.top + insets.bottom)));
        const Size minimum = pMeasureRegion(*this, region, RZGridBagStorage::Minimum, false);
        const Size maximum = pMeasureRegion(*this, region, RZGridBagStorage::Maximum, false);
        Size size = inner.size;
        size.width = std::max(0.0f, std::min(std::max(size.width, minimum.width), maximum.width));
        size.height = std::max(0.0f, std::min(std::max(size.height, minimum.height), maximum.height));
        region.setFrame(Rect::makeXYWH(inner.origin.x + containerOrigin.x, inner.origin.y + containerOrigin.y,
                                       size.width, size.height));
    }
}

Point RZGridBagLayoutEngine::pGetGridLayoutOrigin() const
{
    return mContainer->origin();
}

QString RZGridBagLayoutEngine::description() const
{
    QString map = QStringLiteral("{\n");
    for (const Entry& entry : mRegions)
        map += formatted("    %@ = %@;\n", entry.region, entry.constraints);
    map += QStringLiteral("}");
    return formatted("%@ container = %@, regionToConstraintMap = %@, isCacheValid = %@, cachedStorage = %@",
                     Object::description(), mContainerObject, map,
                     mIsCacheValid ? QStringLiteral("YES") : QStringLiteral("NO"), mCachedStorage);
}

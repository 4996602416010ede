#include "RZGridBagStorage.h"

#include "Format.h"

#include <algorithm>

TV_DEFINE_CLASS(RZGridBagStorage, Object)

namespace {

QString cellsDescription(const std::vector<double>& cells)
{
    QString text = QStringLiteral("( ");
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (index > 0)
            text += QStringLiteral(", ");
        text += formatted("%.2f", cells[index]);
    }
    return text + QStringLiteral(" )");
}

/// The sum of the cells from `first` for `count` cells, leaving out those outside the grid.
double sumOfCells(const std::vector<double>& cells, std::int64_t first, std::int64_t count)
{
    const std::int64_t begin = std::max<std::int64_t>(first, 0);
    const std::int64_t end = std::min<std::int64_t>(first + count, std::int64_t(cells.size()));
    double sum = 0;
    for (std::int64_t index = begin; index < end; ++index)
        sum += cells[std::size_t(index)];
    return sum;
}

} // namespace

RZGridBagStorage::RZGridBagStorage(RZGridBagIntPair dimensions, std::int32_t calculationStyle)
    : mCalculationStyle(calculationStyle)
    , mDimensions(dimensions)
    , mCellSizesX(std::size_t(std::max(dimensions.x, 0)), 0.0)
    , mCellWeightsX(std::size_t(std::max(dimensions.x, 0)), 0.0)
    , mCellSizesY(std::size_t(std::max(dimensions.y, 0)), 0.0)
    , mCellWeightsY(std::size_t(std::max(dimensions.y, 0)), 0.0)
{
}

Ref<RZGridBagStorage> RZGridBagStorage::initWithDimension(RZGridBagIntPair dimensions, std::int32_t calculationStyle)
{
    return Ref<RZGridBagStorage>::adopt(new RZGridBagStorage(dimensions, calculationStyle));
}

Rect RZGridBagStorage::layoutRectForRegionWithConstraints(const RZGridBagLayoutConstraints& constraints) const
{
    const RZGridBagIntPair origin = constraints.origin();
    const RZGridBagIntPair dimensions = constraints.dimensions();
    const double x = sumOfCells(mCellSizesX, 0, origin.x);
    const double y = sumOfCells(mCellSizesY, 0, origin.y);
    const double width = sumOfCells(mCellSizesX, origin.x, dimensions.x);
    const double height = sumOfCells(mCellSizesY, origin.y, dimensions.y);
    return Rect::makeXYWH(float(x), float(y), float(width), float(height));
}

QString RZGridBagStorage::description() const
{
    return formatted("%@ calculationStyle = %d, dimensions = %@, fitToAvailableSpace = %@, cellSizesX = %@, "
                     "cellWeightsX = %@, cellSizesY = %@, cellWeightsY = %@",
                     Object::description(), mCalculationStyle, formatted("(%d, %d)", mDimensions.x, mDimensions.y),
                     mFitToAvailableSpace ? QStringLiteral("YES") : QStringLiteral("NO"), cellsDescription(mCellSizesX),
                     cellsDescription(mCellWeightsX), cellsDescription(mCellSizesY), cellsDescription(mCellWeightsY));
}

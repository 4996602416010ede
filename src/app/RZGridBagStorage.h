#pragma once

#include "RZGridBagLayoutConstraints.h"

#include "Geometry.h"
#include "Object.h"

#include <cstdint>
#include <vector>

/// The result of one grid computation: the widths and normalised weights of the columns and the
/// heights and normalised weights of the rows, all starting at zero.
class RZGridBagStorage : public Object {
    TV_OBJECT(RZGridBagStorage)
public:
    /// Calculation styles: which region size the grid is computed from.
    enum CalculationStyle : std::int32_t { Minimum = 0, Preferred = 1, Maximum = 2 };

    /// Negative counts make an empty grid.
    static Ref<RZGridBagStorage> initWithDimension(RZGridBagIntPair dimensions, std::int32_t calculationStyle);

    RZGridBagIntPair dimensions() const noexcept { return mDimensions; }
    std::int32_t calculationStyle() const noexcept { return mCalculationStyle; }
    bool fitToAvailableSpace() const noexcept { return mFitToAvailableSpace; }
    void setFitToAvailableSpace(bool fit) noexcept { mFitToAvailableSpace = fit; }

    std::vector<double>& cellSizesX() noexcept { return mCellSizesX; }
    std::vector<double>& cellWeightsX() noexcept { return mCellWeightsX; }
    std::vector<double>& cellSizesY() noexcept { return mCellSizesY; }
    std::vector<double>& cellWeightsY() noexcept { return mCellWeightsY; }
    const std::vector<double>& cellSizesX() const noexcept { return mCellSizesX; }
    const std::vector<double>& cellWeightsX() const noexcept { return mCellWeightsX; }
    const std::vector<double>& cellSizesY() const noexcept { return mCellSizesY; }
    const std::vector<double>& cellWeightsY() const noexcept { return mCellWeightsY; }

    /// The block of cells the constraints cover: the columns (rows) before the origin give x (y),
    /// the spanned ones the width (height); summed in double precision. Cells outside the grid
    /// count as nothing.
    Rect layoutRectForRegionWithConstraints(const RZGridBagLayoutConstraints& constraints) const;

    QString description() const override;

protected:
    RZGridBagStorage(RZGridBagIntPair dimensions, std::int32_t calculationStyle);
    ~RZGridBagStorage() override = default;

private:
    std::int32_t mCalculationStyle;
    RZGridBagIntPair mDimensions;
    bool mFitToAvailableSpace = false;
    std::vector<double> mCellSizesX;
    std::vector<double> mCellWeightsX;
    std::vector<double> mCellSizesY;
    std::vector<double> mCellWeightsY;
};

#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>

/// A pair of signed cell counts: a column and a row, or a number of columns and of rows.
struct RZGridBagIntPair {
    std::int32_t x = 0;
    std::int32_t y = 0;
    constexpr bool operator==(const RZGridBagIntPair&) const noexcept = default;
};

/// A pair of doubles: how much of the spare width and height a region's cells take.
struct RZGridBagDoublePair {
    double x = 0;
    double y = 0;
    constexpr bool operator==(const RZGridBagDoublePair&) const noexcept = default;
};

/// Room kept free around a region inside its cells.
struct RZGridBagInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    constexpr bool operator==(const RZGridBagInsets&) const noexcept = default;
};

/// Where one region sits in the grid: its first cell, how many columns and rows it spans, how it
/// shares spare room and the insets kept around it.
///
/// Every constraints object starts from the shared defaults: origin (−1001, −1001), which marks an
/// origin that was never set and which a layout refuses, dimensions (1, 1), weights (0, 0),
/// behaviour 1 and zero insets. A dimension of −2 spans to the last column (row) of the grid.
class RZGridBagLayoutConstraints : public Object {
    TV_OBJECT(RZGridBagLayoutConstraints)
public:
    /// The origin value that means "never set".
    static constexpr std::int32_t UnsetOrigin = -1001;
    /// The dimension value that means "up to the last column (row) of the grid".
    static constexpr std::int32_t SpanToEnd = -2;
    /// The only resize behaviour there is: fill the cell block less the insets, both ways.
    static constexpr std::int32_t FillBehavior = 1;

    /// A copy of the defaults.
    static Ref<RZGridBagLayoutConstraints> create();
    static Ref<RZGridBagLayoutConstraints> constraintsWithOrigin(RZGridBagIntPair origin, RZGridBagIntPair dimensions,
                                                                 RZGridBagDoublePair resizeWeights);
    /// The shared defaults, made once.
    static const RZGridBagLayoutConstraints& defaultConstraints();

    RZGridBagIntPair origin() const noexcept { return mGridOrigin; }
    void setOrigin(RZGridBagIntPair origin) noexcept { mGridOrigin = origin; }
    RZGridBagIntPair dimensions() const noexcept { return mDimensions; }
    void setDimensions(RZGridBagIntPair dimensions) noexcept { mDimensions = dimensions; }
    RZGridBagDoublePair resizeWeights() const noexcept { return mResizeWeights; }
    void setResizeWeights(RZGridBagDoublePair weights) noexcept { mResizeWeights = weights; }
    std::int32_t resizeBehavior() const noexcept { return mResizeBehavior; }
    /// Any behaviour but 1 is reported as unsupported and stored all the same.
    void setResizeBehavior(std::int32_t behavior);
    RZGridBagInsets insets() const noexcept { return mInsets; }
    void setInsets(RZGridBagInsets insets) noexcept { mInsets = insets; }

    /// The same object, or one of this class with all five fields equal.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// A new, independent object with the same fields.
    Ref<Object> copy() const override;
    Ref<RZGridBagLayoutConstraints> copyConstraints() const;
    QString description() const override;

protected:
    RZGridBagLayoutConstraints();
    ~RZGridBagLayoutConstraints() override = default;

private:
    RZGridBagIntPair mGridOrigin;
    RZGridBagIntPair mDimensions;
    RZGridBagDoublePair mResizeWeights;
    std::int32_t mResizeBehavior = FillBehavior;
    RZGridBagInsets mInsets;
};

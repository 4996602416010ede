#pragma once

#include "KRURegressionModel.h"

#include <vector>

class Array;

/// The trend of a moving average: each trend point is the average of the y values in a window of
/// `period` consecutive data points, stored from the last data point backwards (entry 0 belongs
/// to the highest data index that yields a point). Missing values are the platform's null
/// object. It has no equation, no R² and no estimate; asking for them is a programming error.
class KRUMovingAverageRegressionModel : public KRURegressionModel {
    TV_OBJECT(KRUMovingAverageRegressionModel)
public:
    /// xs and ys hold at least m objects each, numbers or nulls. A period outside 2 … m − 1
    /// reports "Invalid period number in moving average mode." and gives error 5.
    static Ref<KRUMovingAverageRegressionModel> create(int mappings, const Array& xs, const Array& ys, int numPeriod);

    int regressionType() const override { return MovingAverage; }
    double rSquared() const override;
    QString simpleEquationString() const override;
    Ref<AttributedString> equationString() const override;
    double estimateForX(const double* x) const override;

    int numTrendPoint() const noexcept { return mNumTrendPoint; }
    /// NaN, after reporting "Invalid index for moving average trend line.", outside the points.
    double trendXValueAtIndex(int index) const;
    double trendYValueAtIndex(int index) const;

private:
    KRUMovingAverageRegressionModel() = default;
    double valueAt(const std::vector<double>& values, int index) const;

    std::int32_t mNumTrendPoint = 0;
    std::vector<double> mTrendXValues;
    std::vector<double> mTrendYValues;

protected:
    ~KRUMovingAverageRegressionModel() override = default;
};

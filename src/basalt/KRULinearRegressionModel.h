#pragma once

#include "KRULeastSquaresRegressionModel.h"

/// y = b₀ + Σ b_j·x_j over several x variables, with the classical regression statistics.
class KRULinearRegressionModel : public KRULeastSquaresRegressionModel {
    TV_OBJECT(KRULinearRegressionModel)
public:
    /// m points; xs holds the d variables column by column (variable j of point i at j·m + i).
    static Ref<KRULinearRegressionModel> create(int mappings, const double* xs, const double* ys, int xDimension,
                                                bool makeAffine, double desiredIntercept);
    static Ref<KRULinearRegressionModel> createAffine(int mappings, const double* xs, const double* ys, int xDimension);
    static Ref<KRULinearRegressionModel> createNonAffine(int mappings, const double* xs, const double* ys,
                                                         int xDimension, double desiredIntercept);

    int regressionType() const override { return Linear; }
    double estimateForX(const double* x) const override;
    /// Standard error of coefficient i, 0 ≤ i < numCoefficients; 0 unless the whole fit succeeded.
    double coefficientStandardErrorAtIndex(int index) const;
    double standardError() const noexcept { return mStandardError; }
    double fStatistic() const noexcept { return mFStatistic; }
    double degreesFreedom() const noexcept { return mDegreesFreedom; }
    double regressionSumSquares() const noexcept { return mRegressionSumSquares; }
    double errorSumSquares() const noexcept { return mErrorSumSquares; }

private:
    KRULinearRegressionModel() = default;
    int equationKind() const override;

    std::vector<double> mCoefficientsStandardErrors;
    double mStandardError = 0;
    double mFStatistic = 0;
    double mDegreesFreedom = 0;
    double mRegressionSumSquares = 0;
    double mErrorSumSquares = 0;

protected:
    ~KRULinearRegressionModel() override = default;
};

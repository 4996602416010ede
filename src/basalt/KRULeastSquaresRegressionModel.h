#pragma once

#include "KRULeastSquaresFit.h"
#include "KRURegressionModel.h"

#include <vector>

/// What the five least-squares models share: the fitted coefficients b₀ … b_{p−1}, whether the
/// model fitted its own constant term (affine) or took it from the caller, that constant, and
/// the coefficient of determination on the fit's scale. The kinds differ in the design matrix,
/// the transformed y values and how an estimate applies the coefficients.
class KRULeastSquaresRegressionModel : public KRURegressionModel {
    TV_OBJECT(KRULeastSquaresRegressionModel)
public:
    double rSquared() const override { return mRSquared; }
    QString simpleEquationString() const override;
    Ref<AttributedString> equationString() const override;

    int numCoefficients() const noexcept { return mNumCoefficients; }
    /// Coefficient i, 0 ≤ i < numCoefficients (the caller keeps to that range).
    double coefficientAtIndex(int index) const { return mCoefficients[std::size_t(index)]; }
    bool isAffine() const noexcept { return mAffine; }
    double intercept() const noexcept { return mIntercept; }

protected:
    KRULeastSquaresRegressionModel() = default;
    /// Fits and keeps the outcome; reports `solverMessage` when the solver refused.
    KRULeastSquaresFit fit(KRULeastSquaresKind kind, int mappings, const double* xs, const double* ys, int columns,
                           bool affine, double desiredIntercept, const char* solverMessage);
    /// Σ b_j·f(x) over the variables, the constant b₀ first when affine (the additive kinds).
    double sumOfTerms(const double* x, double (*term)(double b, double x)) const;

    std::vector<double> mCoefficients;
    std::int32_t mNumCoefficients = 0;
    bool mAffine = false;
    double mIntercept = 0;
    double mRSquared = 0;

private:
    virtual int equationKind() const = 0;

protected:
    ~KRULeastSquaresRegressionModel() override = default;
};

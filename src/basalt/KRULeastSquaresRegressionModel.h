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
};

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
};

/// y = b₀ + Σ_{k=1..n} b_k·x^k of one x variable.
class KRUPolynomialRegressionModel : public KRULeastSquaresRegressionModel {
    TV_OBJECT(KRUPolynomialRegressionModel)
public:
    static Ref<KRUPolynomialRegressionModel> createWithXOrder(int mappings, const double* xs, const double* ys,
                                                              int xOrder, bool makeAffine, double desiredIntercept);
    static Ref<KRUPolynomialRegressionModel> createAffineWithXOrder(int mappings, const double* xs, const double* ys,
                                                                    int xOrder);
    static Ref<KRUPolynomialRegressionModel> createNonAffineWithXOrder(int mappings, const double* xs,
                                                                       const double* ys, int xOrder,
                                                                       double desiredIntercept);

    int regressionType() const override { return Polynomial; }
    double estimateForX(const double* x) const override { return estimateFor1DX(x[0]); }
    double estimateFor1DX(double x) const;

private:
    KRUPolynomialRegressionModel() = default;
    int equationKind() const override;
};

/// y = b₀ + Σ b_j·ln x_j.
class KRULogarithmicRegressionModel : public KRULeastSquaresRegressionModel {
    TV_OBJECT(KRULogarithmicRegressionModel)
public:
    static Ref<KRULogarithmicRegressionModel> create(int mappings, const double* xs, const double* ys, int xDimension,
                                                     bool makeAffine, double desiredIntercept);
    static Ref<KRULogarithmicRegressionModel> createAffine(int mappings, const double* xs, const double* ys,
                                                           int xDimension);
    static Ref<KRULogarithmicRegressionModel> createNonAffine(int mappings, const double* xs, const double* ys,
                                                              int xDimension, double desiredIntercept);

    int regressionType() const override { return Logarithmic; }
    double estimateForX(const double* x) const override;

private:
    KRULogarithmicRegressionModel() = default;
    int equationKind() const override;
};

/// y = e^{b₀}·Π x_j^{b_j} (a fixed multiplier c in place of e^{b₀} when not affine).
class KRUPowerRegressionModel : public KRULeastSquaresRegressionModel {
    TV_OBJECT(KRUPowerRegressionModel)
public:
    static Ref<KRUPowerRegressionModel> create(int mappings, const double* xs, const double* ys, int xDimension,
                                               bool makeAffine, double desiredIntercept);
    static Ref<KRUPowerRegressionModel> createAffine(int mappings, const double* xs, const double* ys, int xDimension);
    static Ref<KRUPowerRegressionModel> createNonAffine(int mappings, const double* xs, const double* ys,
                                                        int xDimension, double desiredIntercept);

    int regressionType() const override { return Power; }
    double estimateForX(const double* x) const override;

private:
    KRUPowerRegressionModel() = default;
    int equationKind() const override;
};

/// y = e^{b₀}·Π e^{b_j·x_j} (a fixed multiplier c in place of e^{b₀} when not affine).
class KRUExponentialRegressionModel : public KRULeastSquaresRegressionModel {
    TV_OBJECT(KRUExponentialRegressionModel)
public:
    static Ref<KRUExponentialRegressionModel> create(int mappings, const double* xs, const double* ys, int xDimension,
                                                     bool makeAffine, double desiredIntercept);
    static Ref<KRUExponentialRegressionModel> createAffine(int mappings, const double* xs, const double* ys,
                                                           int xDimension);
    static Ref<KRUExponentialRegressionModel> createNonAffine(int mappings, const double* xs, const double* ys,
                                                              int xDimension, double desiredIntercept);

    int regressionType() const override { return Exponential; }
    double estimateForX(const double* x) const override;

private:
    KRUExponentialRegressionModel() = default;
    int equationKind() const override;
};

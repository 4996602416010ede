#pragma once

#include "KRULeastSquaresRegressionModel.h"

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

protected:
    ~KRUPolynomialRegressionModel() override = default;
};

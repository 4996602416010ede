#pragma once

#include "KRULeastSquaresRegressionModel.h"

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

protected:
    ~KRUExponentialRegressionModel() override = default;
};

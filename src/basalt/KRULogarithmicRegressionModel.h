#pragma once

#include "KRULeastSquaresRegressionModel.h"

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

protected:
    ~KRULogarithmicRegressionModel() override = default;
};

#pragma once

#include "KRULeastSquaresRegressionModel.h"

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

protected:
    ~KRUPowerRegressionModel() override = default;
};

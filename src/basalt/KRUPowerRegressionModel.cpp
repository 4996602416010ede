#include "KRUPowerRegressionModel.h"

#include "KRURegressionEquationText.h"

#include <cmath>

TV_DEFINE_CLASS(KRUPowerRegressionModel, KRULeastSquaresRegressionModel)

Ref<KRUPowerRegressionModel> KRUPowerRegressionModel::create(int mappings, const double* xs, const double* ys,
                                                             int xDimension, bool makeAffine, double desiredIntercept)
{
    Ref<KRUPowerRegressionModel> model = Ref<KRUPowerRegressionModel>::adopt(new KRUPowerRegressionModel());
    model->fit(KRULeastSquaresKind::Power, mappings, xs, ys, xDimension, makeAffine, desiredIntercept,
               "dels_ in KRUPowerRegressionModel failed.");
    return model;
}

Ref<KRUPowerRegressionModel> KRUPowerRegressionModel::createAffine(int mappings, const double* xs, const double* ys,
                                                                   int xDimension)
{
    return create(mappings, xs, ys, xDimension, true, 1.0);
}

Ref<KRUPowerRegressionModel> KRUPowerRegressionModel::createNonAffine(int mappings, const double* xs, const double* ys,
                                                                      int xDimension, double desiredIntercept)
{
    return create(mappings, xs, ys, xDimension, false, desiredIntercept);
}

double KRUPowerRegressionModel::estimateForX(const double* x) const
{
    // On the logarithmic scale the power law is a sum of b_j·ln x_j.
    return std::exp(sumOfTerms(x, [](double b, double value) { return b * std::log(value); })) * mIntercept;
}

int KRUPowerRegressionModel::equationKind() const
{
    return int(KRUEquationKind::Power);
}

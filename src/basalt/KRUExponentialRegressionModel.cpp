#include "KRUExponentialRegressionModel.h"

#include "KRURegressionEquationText.h"

#include <cmath>

TV_DEFINE_CLASS(KRUExponentialRegressionModel, KRULeastSquaresRegressionModel)

Ref<KRUExponentialRegressionModel> KRUExponentialRegressionModel::create(int mappings, const double* xs,
                                                                         const double* ys, int xDimension,
                                                                         bool makeAffine, double desiredIntercept)
{
    Ref<KRUExponentialRegressionModel> model =
        Ref<KRUExponentialRegressionModel>::adopt(new KRUExponentialRegressionModel());
    model->fit(KRULeastSquaresKind::Exponential, mappings, xs, ys, xDimension, makeAffine, desiredIntercept,
               "dels_ in KRUExponentialRegressionModel failed.");
    return model;
}

Ref<KRUExponentialRegressionModel> KRUExponentialRegressionModel::createAffine(int mappings, const double* xs,
                                                                               const double* ys, int xDimension)
{
    return create(mappings, xs, ys, xDimension, true, 1.0);
}

Ref<KRUExponentialRegressionModel> KRUExponentialRegressionModel::createNonAffine(int mappings, const double* xs,
                                                                                  const double* ys, int xDimension,
                                                                                  double desiredIntercept)
{
    return create(mappings, xs, ys, xDimension, false, desiredIntercept);
}

double KRUExponentialRegressionModel::estimateForX(const double* x) const
{
    return std::exp(sumOfTerms(x, [](double b, double value) { return b * value; })) * mIntercept;
}

int KRUExponentialRegressionModel::equationKind() const
{
    return int(KRUEquationKind::Exponential);
}

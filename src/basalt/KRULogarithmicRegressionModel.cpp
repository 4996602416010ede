#include "KRULogarithmicRegressionModel.h"

#include "KRURegressionEquationText.h"

#include <cmath>

TV_DEFINE_CLASS(KRULogarithmicRegressionModel, KRULeastSquaresRegressionModel)

Ref<KRULogarithmicRegressionModel> KRULogarithmicRegressionModel::create(int mappings, const double* xs,
                                                                         const double* ys, int xDimension,
                                                                         bool makeAffine, double desiredIntercept)
{
    Ref<KRULogarithmicRegressionModel> model =
        Ref<KRULogarithmicRegressionModel>::adopt(new KRULogarithmicRegressionModel());
    model->fit(KRULeastSquaresKind::Logarithmic, mappings, xs, ys, xDimension, makeAffine, desiredIntercept,
               "dels_ in KRULogarithmicRegressionModel failed.");
    return model;
}

Ref<KRULogarithmicRegressionModel> KRULogarithmicRegressionModel::createAffine(int mappings, const double* xs,
                                                                               const double* ys, int xDimension)
{
    return create(mappings, xs, ys, xDimension, true, 0.0);
}

Ref<KRULogarithmicRegressionModel> KRULogarithmicRegressionModel::createNonAffine(int mappings, const double* xs,
                                                                                  const double* ys, int xDimension,
                                                                                  double desiredIntercept)
{
    return create(mappings, xs, ys, xDimension, false, desiredIntercept);
}

double KRULogarithmicRegressionModel::estimateForX(const double* x) const
{
    return sumOfTerms(x, [](double b, double value) { return b * std::log(value); }) + mIntercept;
}

int KRULogarithmicRegressionModel::equationKind() const
{
    return int(KRUEquationKind::Logarithmic);
}

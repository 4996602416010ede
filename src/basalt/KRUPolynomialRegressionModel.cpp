#include "KRUPolynomialRegressionModel.h"

#include "KRURegressionEquationText.h"

#include "KRUAssert.h"

#include <cmath>

TV_DEFINE_CLASS(KRUPolynomialRegressionModel, KRULeastSquaresRegressionModel)

Ref<KRUPolynomialRegressionModel> KRUPolynomialRegressionModel::createWithXOrder(int mappings, const double* xs,
                                                                                 const double* ys, int xOrder,
                                                                                 bool makeAffine,
                                                                                 double desiredIntercept)
{
    Ref<KRUPolynomialRegressionModel> model =
        Ref<KRUPolynomialRegressionModel>::adopt(new KRUPolynomialRegressionModel());
    if (xOrder == 0 && !makeAffine)
        KRUAssertionHandler::currentHandler().handleFailureInMethod(
            Selector("initWithMappings:xs:ys:xOrder:makeAffine:desiredIntercept:"), model.get(),
            QStringLiteral(__FILE__), __LINE__, "Order 0 and intercept is being set in the KRUPolynomialRegressionModel.");
    model->fit(KRULeastSquaresKind::Polynomial, mappings, xs, ys, xOrder, makeAffine, desiredIntercept,
               "dels_ in KRUPolynomialRegressionModel failed.");
    return model;
}

Ref<KRUPolynomialRegressionModel> KRUPolynomialRegressionModel::createAffineWithXOrder(int mappings, const double* xs,
                                                                                       const double* ys, int xOrder)
{
    return createWithXOrder(mappings, xs, ys, xOrder, true, 0.0);
}

Ref<KRUPolynomialRegressionModel> KRUPolynomialRegressionModel::createNonAffineWithXOrder(int mappings,
                                                                                          const double* xs,
                                                                                          const double* ys, int xOrder,
                                                                                          double desiredIntercept)
{
    return createWithXOrder(mappings, xs, ys, xOrder, false, desiredIntercept);
}

double KRUPolynomialRegressionModel::estimateFor1DX(double x) const
{
    double sum = 0;
    if (mAffine) {
        if (mNumCoefficients > 0)
            sum = mCoefficients[0];
        for (int k = 1; k < mNumCoefficients; ++k)
            sum += mCoefficients[std::size_t(k)] * std::pow(x, k);
    } else {
        for (int k = 0; k < mNumCoefficients; ++k)
            sum += mCoefficients[std::size_t(k)] * std::pow(x, k + 1);
    }
    return sum + mIntercept;
}

int KRUPolynomialRegressionModel::equationKind() const
{
    return int(KRUEquationKind::Polynomial);
}

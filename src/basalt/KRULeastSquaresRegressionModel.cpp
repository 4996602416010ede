#include "KRULeastSquaresRegressionModel.h"

#include "KRUAssert.h"
#include "KRURegressionEquationText.h"

#include "AttributedString.h"

#include <cblas.h>

#include <cmath>
#include <limits>

TV_DEFINE_CLASS(KRULeastSquaresRegressionModel, KRURegressionModel)
TV_DEFINE_CLASS(KRULinearRegressionModel, KRULeastSquaresRegressionModel)
TV_DEFINE_CLASS(KRUPolynomialRegressionModel, KRULeastSquaresRegressionModel)
TV_DEFINE_CLASS(KRULogarithmicRegressionModel, KRULeastSquaresRegressionModel)
TV_DEFINE_CLASS(KRUPowerRegressionModel, KRULeastSquaresRegressionModel)
TV_DEFINE_CLASS(KRUExponentialRegressionModel, KRULeastSquaresRegressionModel)

// ----- Shared -----------------------------------------------------------------------------------

KRULeastSquaresFit KRULeastSquaresRegressionModel::fit(KRULeastSquaresKind kind, int mappings, const double* xs,
                                                       const double* ys, int columns, bool affine,
                                                       double desiredIntercept, const char* solverMessage)
{
    KRULeastSquaresFit result = KRUFitLeastSquares(kind, mappings, xs, ys, columns, affine, desiredIntercept);
    mErrorType = result.errorType;
    mAffine = result.affine;
    mIntercept = result.intercept;
    if (result.solverFailed)
        KRU_FAIL("%s", solverMessage);
    if (result.hasCoefficients) {
        mCoefficients = result.coefficients;
        mNumCoefficients = result.numCoefficients;
    }
    mRSquared = result.rSquared;
    return result;
}

double KRULeastSquaresRegressionModel::sumOfTerms(const double* x, double (*term)(double b, double x)) const
{
    double sum = 0;
    const int first = mAffine ? 1 : 0;
    if (mAffine && mNumCoefficients > 0)
        sum = mCoefficients[0];
    for (int j = first; j < mNumCoefficients; ++j)
        sum += term(mCoefficients[std::size_t(j)], x[j - first]);
    return sum;
}

QString KRULeastSquaresRegressionModel::simpleEquationString() const
{
    const KRUEquationTerms terms{KRUEquationKind(equationKind()), mCoefficients, mNumCoefficients, mAffine, mIntercept,
                                 [this](const QString& message) { KRU_FAIL("%@", message); }};
    return KRUEquationPlainText(terms);
}

Ref<AttributedString> KRULeastSquaresRegressionModel::equationString() const
{
    const KRUEquationTerms terms{KRUEquationKind(equationKind()), mCoefficients, mNumCoefficients, mAffine, mIntercept,
                                 [this](const QString& message) { KRU_FAIL("%@", message); }};
    return KRUEquationAttributedText(terms);
}

// ----- Linear -----------------------------------------------------------------------------------

Ref<KRULinearRegressionModel> KRULinearRegressionModel::create(int mappings, const double* xs, const double* ys,
                                                               int xDimension, bool makeAffine, double desiredIntercept)
{
    Ref<KRULinearRegressionModel> model = Ref<KRULinearRegressionModel>::adopt(new KRULinearRegressionModel());
    const KRULeastSquaresFit result = model->fit(KRULeastSquaresKind::Linear, mappings, xs, ys, xDimension, makeAffine,
                                                 desiredIntercept, "dels_ in KRULinearRegressionModel failed.");
    if (!result.statisticsComputed)
        return model;
    const int p = model->mNumCoefficients;
    const double sst = result.totalSumSquares;
    const double sse = result.errorSumSquares;
    const double meanSquaredError = sse / (mappings - p);
    model->mDegreesFreedom = mappings - p;
    model->mStandardError = std::sqrt(meanSquaredError);
    model->mRegressionSumSquares = sst - sse;
    model->mErrorSumSquares = sse;
    model->mFStatistic = ((sst - sse) / xDimension) / meanSquaredError;
    if (model->mErrorType == NoError) {
        model->mCoefficientsStandardErrors.resize(std::size_t(p));
        for (int j = 0; j < p; ++j)
            model->mCoefficientsStandardErrors[std::size_t(j)] =
                std::sqrt(result.covariance[std::size_t(j) * p + j]) * model->mStandardError;
    }
    return model;
}

Ref<KRULinearRegressionModel> KRULinearRegressionModel::createAffine(int mappings, const double* xs, const double* ys,
                                                                     int xDimension)
{
    return create(mappings, xs, ys, xDimension, true, 0.0);
}

Ref<KRULinearRegressionModel> KRULinearRegressionModel::createNonAffine(int mappings, const double* xs,
                                                                        const double* ys, int xDimension,
                                                                        double desiredIntercept)
{
    return create(mappings, xs, ys, xDimension, false, desiredIntercept);
}

double KRULinearRegressionModel::estimateForX(const double* x) const
{
    const int p = mNumCoefficients;
    std::vector<double> v(std::size_t(std::max(p, 0)));
    const int first = mAffine ? 1 : 0;
    if (mAffine && p > 0)
        v[0] = 1.0;
    for (int j = first; j < p; ++j)
        v[std::size_t(j)] = x[j - first];
    const double dot = p > 0 ? cblas_ddot(p, mCoefficients.data(), 1, v.data(), 1) : 0.0;
    return dot + mIntercept;
}

double KRULinearRegressionModel::coefficientStandardErrorAtIndex(int index) const
{
    if (index < 0 || std::size_t(index) >= mCoefficientsStandardErrors.size())
        return 0;
    return mCoefficientsStandardErrors[std::size_t(index)];
}

int KRULinearRegressionModel::equationKind() const
{
    return int(KRUEquationKind::Linear);
}

// ----- Polynomial -------------------------------------------------------------------------------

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

// ----- Logarithmic, power, exponential ----------------------------------------------------------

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

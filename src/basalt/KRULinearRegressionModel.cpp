#include "KRULinearRegressionModel.h"

#include "KRURegressionEquationText.h"

#include <cblas.h>

#include <cmath>

TV_DEFINE_CLASS(KRULinearRegressionModel, KRULeastSquaresRegressionModel)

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

#include "KRULeastSquaresRegressionModel.h"

#include "KRUAssert.h"
#include "KRURegressionEquationText.h"

#include "AttributedString.h"

#include <cmath>

TV_DEFINE_CLASS(KRULeastSquaresRegressionModel, KRURegressionModel)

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

#include "KRURegressionModel.h"

#include "KRUAssert.h"
#include "KRUNumberFormatter.h"
#include "KRURegressionLapack.h"

#include "AttributedString.h"

#include <cblas.h>

#include <cmath>
#include <new>
#include <vector>

TV_DEFINE_CLASS(KRURegressionModel, Object)

void KRURegressionModel::reportSubclassResponsibility() const
{
    KRU_FAIL("KRURegressionModel subclasses must override");
}

int KRURegressionModel::regressionType() const
{
    reportSubclassResponsibility();
    return 0;
}

double KRURegressionModel::rSquared() const
{
    reportSubclassResponsibility();
    return 0.0;
}

QString KRURegressionModel::simpleEquationString() const
{
    reportSubclassResponsibility();
    return QString();
}

Ref<AttributedString> KRURegressionModel::equationString() const
{
    reportSubclassResponsibility();
    return nullptr;
}

double KRURegressionModel::estimateForX(const double*) const
{
    reportSubclassResponsibility();
    return 0.0;
}

QString KRURegressionModel::formattedStringWithCoefficient(double coefficient)
{
    const double size = std::fabs(coefficient);
    const char* pattern = "0.###E+0";
    if (size >= 1000000)
        pattern = "0.###E+0";
    else if (size >= 10000)
        pattern = "#";
    else if (size >= 1000)
        pattern = "#.#";
    else if (size >= 100)
        pattern = "#.##";
    else if (size >= 10)
        pattern = "#.###";
    else if (size >= 0.0001)
        pattern = "#.####";
    return KRUNumberFormatterStringFromDoubleWithFormat(coefficient, 0, QString::fromLatin1(pattern), false, 0, 0,
                                                        false, QString(), false);
}

int KRURegressionModelCovarianceMatrix(const double* x, int p, int m, double* result)
{
    if (p > 0)
        cblas_dgemm(CblasColMajor, CblasTrans, CblasNoTrans, p, p, m, 1.0, x, m, x, m, 0.0, result, p);
    std::vector<double> work;
    std::vector<int> pivots;
    try {
        work.resize(std::size_t(std::max(1, p * p)));
        pivots.resize(std::size_t(std::max(1, p)));
    } catch (const std::bad_alloc&) {
        return KRURegressionModel::AllocationFailed;
    }
    if (p == 0)
        return KRURegressionModel::NoError;
    int n = p;
    int info = 0;
    dgetrf_(&n, &n, result, &n, pivots.data(), &info);
    if (info != 0)
        return KRURegressionModel::SingularMatrix;
    int workLength = p * p;
    dgetri_(&n, result, &n, pivots.data(), work.data(), &workLength, &info);
    if (info != 0)
        return KRURegressionModel::InversionFailed;
    return KRURegressionModel::NoError;
}

void KRUStandardDeviationAndMean(int count, const double* values, double* standardDeviation, double* mean)
{
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    const double average = sum / count;
    const double squares = count > 0 ? cblas_ddot(count, values, 1, values, 1) : 0.0;
    const double variance = (squares - sum * average) / (count - 1);
    if (mean)
        *mean = average;
    if (standardDeviation)
        *standardDeviation = std::sqrt(variance);
}

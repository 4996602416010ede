#include "KRULeastSquaresFit.h"

#include "KRURegressionLapack.h"
#include "KRURegressionModel.h"

#include <cblas.h>

#include <cmath>
#include <new>

namespace {

bool kruFitLogarithmOfX(KRULeastSquaresKind kind)
{
    return kind == KRULeastSquaresKind::Logarithmic || kind == KRULeastSquaresKind::Power;
}

bool kruFitLogarithmOfY(KRULeastSquaresKind kind)
{
    return kind == KRULeastSquaresKind::Power || kind == KRULeastSquaresKind::Exponential;
}

/// The right-hand side on the fit's scale; false (error 2) for a logarithm of a value ≤ 0.
bool kruFitRightHandSide(KRULeastSquaresKind kind, int m, const double* ys, double c, const std::vector<double>& ones,
                         std::vector<double>& t)
{
    t.assign(ys, ys + m);
    if (!kruFitLogarithmOfY(kind)) {
        if (c != 0)
            cblas_daxpy(m, -c, ones.data(), 1, t.data(), 1);
        return true;
    }
    for (double& value : t) {
        if (value <= 0)
            return false;
        value = std::log(value);
    }
    if (c != 1.0) {
        if (c <= 0)
            return false;
        const double lnC = std::log(c);
        for (double& value : t)
            value -= lnC;
    }
    return true;
}

} // namespace

KRULeastSquaresFit KRUFitLeastSquares(KRULeastSquaresKind kind, int m, const double* xs, const double* ys,
                                      int columns, bool affine, double desiredIntercept)
{
    KRULeastSquaresFit fit;
    fit.affine = affine;
    const bool multiplicative = kruFitLogarithmOfY(kind);
    fit.intercept = affine ? (multiplicative ? 1.0 : 0.0) : desiredIntercept;
    const double c = fit.intercept;
    const int p = columns + (affine ? 1 : 0);
    const int first = affine ? 1 : 0;
    try {
        const std::vector<double> ones(std::size_t(std::max(m, 0)), 1.0);
        // Design matrix A (m × p, column-major), and the matrix of untransformed x values that the
        // singularity check of the logarithmic and power fits tests.
        std::vector<double> a(std::size_t(std::max(m, 0)) * std::size_t(std::max(p, 0)), 0.0);
        std::vector<double> plain(a.size(), 0.0);
        for (int i = 0; i < m && affine; ++i)
            a[i] = plain[i] = 1.0;
        for (int j = 0; j < columns; ++j) {
            for (int i = 0; i < m; ++i) {
                const std::size_t at = std::size_t(j + first) * m + i;
                const double x = kind == KRULeastSquaresKind::Polynomial ? xs[i] : xs[std::size_t(j) * m + i];
                plain[at] = x;
                if (kind == KRULeastSquaresKind::Polynomial) {
                    a[at] = std::pow(x, j + 1);
                } else if (kruFitLogarithmOfX(kind)) {
                    if (x <= 0) {
                        fit.errorType = KRURegressionModel::LogarithmOfNonPositive;
                        return fit;
                    }
                    a[at] = std::log(x);
                } else {
                    a[at] = x;
                }
            }
        }
        const std::vector<double> a0 = a;
        std::vector<double> t;
        if (!kruFitRightHandSide(kind, m, ys, c, ones, t)) {
            fit.errorType = KRURegressionModel::LogarithmOfNonPositive;
            return fit;
        }
        if (p == 0) {
            // Nothing to fit: a valid model whose equation is its fixed constant.
            fit.hasCoefficients = true;
            return fit;
        }
        // The solver's own argument checks would reject these; some builds end the program
        // instead of answering, so they never reach it.
        if (m < p || m == 0) {
            fit.solverFailed = true;
            fit.errorType = KRURegressionModel::LeastSquaresFailed;
            return fit;
        }
        const int smaller = std::min(m, p);
        int workLength = std::max(1, smaller + std::max(smaller, 1));
        std::vector<double> work(static_cast<std::size_t>(workLength));
        const char transpose = 'N';
        int rows = m;
        int cols = p;
        int rightHandSides = 1;
        int info = 0;
        dgels_(&transpose, &rows, &cols, &rightHandSides, a.data(), &rows, t.data(), &rows, work.data(), &workLength,
               &info, 1);
        if (info != 0) {
            fit.solverFailed = true;
            fit.errorType = KRURegressionModel::LeastSquaresFailed;
            return fit;
        }
        fit.coefficients.assign(t.begin(), t.begin() + p);
        fit.numCoefficients = p;
        fit.hasCoefficients = true;

        std::vector<double> rhs;
        if (!kruFitRightHandSide(kind, m, ys, c, ones, rhs)) {
            fit.errorType = KRURegressionModel::LogarithmOfNonPositive;
            return fit;
        }
        const double yy = cblas_ddot(m, rhs.data(), 1, rhs.data(), 1);
        const double mean = cblas_ddot(m, rhs.data(), 1, ones.data(), 1) / m;
        std::vector<double> centred = rhs;
        cblas_daxpy(m, -mean, ones.data(), 1, centred.data(), 1);
        const double sst = affine ? cblas_ddot(m, centred.data(), 1, centred.data(), 1) : yy;
        std::vector<double> fitted(static_cast<std::size_t>(m));
        cblas_dgemm(CblasColMajor, CblasTrans, CblasTrans, 1, m, p, 1.0, fit.coefficients.data(), p, a0.data(), m,
                    0.0, fitted.data(), 1);
        double sse = yy - cblas_ddot(m, fitted.data(), 1, rhs.data(), 1);
        if (sst == 0)
            sse = 0;
        fit.rSquared = 1 - sse / sst;
        fit.totalSumSquares = sst;
        fit.errorSumSquares = sse;
        fit.statisticsComputed = true;

        std::vector<double> covariance(std::size_t(p) * p);
        const std::vector<double>& tested = kruFitLogarithmOfX(kind) ? plain : a0;
        fit.errorType = KRURegressionModelCovarianceMatrix(tested.data(), p, m, covariance.data());
        if (fit.errorType == KRURegressionModel::NoError)
            fit.covariance = std::move(covariance);
    } catch (const std::bad_alloc&) {
        fit.errorType = KRURegressionModel::AllocationFailed;
    }
    return fit;
}

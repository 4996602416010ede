#pragma once

// The fitting pipeline the five least-squares regression models share: the design matrix of the
// kind, the (transformed) right-hand side, LAPACK's QR least-squares solve, the coefficient of
// determination on the transformed scale and the singularity check of XᵀX.

#include <vector>

enum class KRULeastSquaresKind { Linear, Polynomial, Logarithmic, Power, Exponential };

struct KRULeastSquaresFit {
    int errorType = 0;
    /// The solver refused (also for fewer points than coefficients, or none): the model reports
    /// its own solver message.
    bool solverFailed = false;
    bool affine = false;
    double intercept = 0;
    bool hasCoefficients = false;
    std::vector<double> coefficients;
    int numCoefficients = 0;
    double rSquared = 0;
    double totalSumSquares = 0;
    double errorSumSquares = 0;
    bool statisticsComputed = false;
    /// (XᵀX)⁻¹ of the tested design matrix, when the check succeeded.
    std::vector<double> covariance;
};

/// Fits m points. `columns` is the number of x variables d, or for the polynomial its order n.
/// A fit with no coefficients at all ends as a valid fit without calling the numeric routines.
KRULeastSquaresFit KRUFitLeastSquares(KRULeastSquaresKind kind, int m, const double* xs, const double* ys,
                                      int columns, bool affine, double desiredIntercept);

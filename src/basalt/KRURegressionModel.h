#pragma once

#include "Object.h"

#include <QString>

class AttributedString;

/// A trend line fitted to data points: how good the fit is, what it gives for a new x, and how
/// its equation reads. A model is fitted once by its creating function and is read-only after;
/// `isModelValid` (or `errorType`) says whether the fit succeeded. The concrete kinds are the
/// least-squares models (linear, polynomial, logarithmic, power, exponential) and the moving
/// average.
///
/// The operations a kind does not answer report "KRURegressionModel subclasses must override"
/// (or the kind's own message) to the assertion handler and give a neutral value.
class KRURegressionModel : public Object {
    TV_OBJECT(KRURegressionModel)
public:
    enum RegressionType {
        Linear = 0,
        Polynomial = 1,
        Logarithmic = 2,
        Power = 3,
        Exponential = 4,
        MovingAverage = 5,
    };
    enum ErrorType {
        NoError = 0,
        AllocationFailed = 1,
        LogarithmOfNonPositive = 2,
        LeastSquaresFailed = 3,
        SingularMatrix = 4,
        InvalidPeriod = 5,
        InversionFailed = 6,
    };

    virtual int regressionType() const;
    virtual double rSquared() const;
    /// Powers spelled with "^"; null where the kind has no equation.
    virtual QString simpleEquationString() const;
    /// Powers raised and variable numbers lowered (the superscript attribute 1 and −1).
    virtual Ref<AttributedString> equationString() const;
    /// The fitted y for one point's x values (one double per x variable).
    virtual double estimateForX(const double* x) const;

    bool isModelValid() const noexcept { return mErrorType == NoError; }
    int errorType() const noexcept { return mErrorType; }

    /// The text of one coefficient in an equation: a pattern chosen by its size ("#" from 10 000,
    /// "#.####" from 0.0001, scientific beyond), written for the current locale.
    static QString formattedStringWithCoefficient(double coefficient);

protected:
    KRURegressionModel() = default;
    void reportSubclassResponsibility() const;

    std::int32_t mErrorType = NoError;

protected:
    ~KRURegressionModel() override = default;
};

/// (XᵀX)⁻¹ of the design matrix X (m rows, p columns, column-major) into `result` (p² doubles,
/// column-major). Answers 0, or 1 (no memory), 4 (an exact zero pivot) or 6 (no inverse).
int KRURegressionModelCovarianceMatrix(const double* x, int p, int m, double* result);
/// The mean and the sample standard deviation of the values; either out-place may be null.
/// A count of 1 gives a NaN deviation, a count of 0 or less a NaN mean.
void KRUStandardDeviationAndMean(int count, const double* values, double* standardDeviation, double* mean);

#include "KRUMovingAverageRegressionModel.h"

#include "KRUAssert.h"

#include "Array.h"
#include "AttributedString.h"
#include "Number.h"

#include <limits>
#include <new>

TV_DEFINE_CLASS(KRUMovingAverageRegressionModel, KRURegressionModel)

namespace {

/// The number's value, or nothing for the null object (or anything else that is no number).
const Number* kruMovingAverageNumber(const Array& values, int index)
{
    return dynamic_cast<const Number*>(values.objectAtIndex(std::size_t(index)).get());
}

} // namespace

Ref<KRUMovingAverageRegressionModel> KRUMovingAverageRegressionModel::create(int mappings, const Array& xs,
                                                                             const Array& ys, int numPeriod)
{
    Ref<KRUMovingAverageRegressionModel> model =
        Ref<KRUMovingAverageRegressionModel>::adopt(new KRUMovingAverageRegressionModel());
    auto report = [&](const char* message) {
        KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector("initWithMappings:xs:ys:numPeriod:"),
                                                                    model.get(), QStringLiteral(__FILE__), __LINE__,
                                                                    message);
    };
    if (numPeriod < 2 || numPeriod > mappings - 1) {
        model->mErrorType = InvalidPeriod;
        report("Invalid period number in moving average mode.");
        return model;
    }
    try {
        model->mTrendXValues.assign(std::size_t(mappings - numPeriod + 1), 0.0);
        model->mTrendYValues.assign(std::size_t(mappings - numPeriod + 1), 0.0);
    } catch (const std::bad_alloc&) {
        model->mErrorType = AllocationFailed;
        report("malloc in KRUMovingAverageRegressionModel failed.");
        return model;
    }
    int count = 0;
    for (int i = mappings - 1; i >= numPeriod - 1; --i) {
        const Number* x = kruMovingAverageNumber(xs, i);
        if (!x)
            continue;
        double sum = 0;
        int summed = 0;
        for (int k = i; k >= i - numPeriod + 1; --k) {
            if (const Number* y = kruMovingAverageNumber(ys, k)) {
                sum += y->doubleValue();
                ++summed;
            }
        }
        if (summed == 0)
            continue;
        model->mTrendXValues[std::size_t(count)] = x->doubleValue();
        model->mTrendYValues[std::size_t(count)] = sum / summed;
        ++count;
    }
    model->mNumTrendPoint = count;
    return model;
}

double KRUMovingAverageRegressionModel::rSquared() const
{
    KRU_FAIL("Moving average trend line does not have r-squared value.");
    return 0.0;
}

QString KRUMovingAverageRegressionModel::simpleEquationString() const
{
    KRU_FAIL("Moving average trend line does not have equation string.");
    return QString();
}

Ref<AttributedString> KRUMovingAverageRegressionModel::equationString() const
{
    KRU_FAIL("Moving average trend line does not have equation string.");
    return nullptr;
}

double KRUMovingAverageRegressionModel::estimateForX(const double*) const
{
    KRU_FAIL("Moving average trend line should not use this method to retrieve values.");
    return 0.0;
}

double KRUMovingAverageRegressionModel::valueAt(const std::vector<double>& values, int index) const
{
    if (index < 0 || index >= mNumTrendPoint) {
        KRU_FAIL("Invalid index for moving average trend line.");
        return std::numeric_limits<double>::quiet_NaN();
    }
    return values[std::size_t(index)];
}

double KRUMovingAverageRegressionModel::trendXValueAtIndex(int index) const
{
    return valueAt(mTrendXValues, index);
}

double KRUMovingAverageRegressionModel::trendYValueAtIndex(int index) const
{
    return valueAt(mTrendYValues, index);
}

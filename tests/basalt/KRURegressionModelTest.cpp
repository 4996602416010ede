#include "KRURegressionModel.h"

#include "KRUExponentialRegressionModel.h"
#include "KRULinearRegressionModel.h"
#include "KRULogarithmicRegressionModel.h"
#include "KRUMovingAverageRegressionModel.h"
#include "KRUPolynomialRegressionModel.h"
#include "KRUPowerRegressionModel.h"

#include "TestSupport.h"

#include "Array.h"
#include "AttributedString.h"
#include "Locale.h"
#include "Null.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// OpenBLAS tells how it was built: 0 is the serial build, which starts no threads.
extern "C" int openblas_get_parallel(void);

namespace {

class KRURegressionModelTest : public ::testing::Test {
protected:
    void SetUp() override { Locale::setCurrent(Locale::make(QStringLiteral("en_US"))); }
};

/// Each run of the attributed text with its superscript value (0 for none), as "text:value".
QStringList superscriptRuns(const AttributedString& text)
{
    QStringList runs;
    std::uint32_t index = 0;
    while (index < text.length()) {
        Range range;
        const Ref<Number> value =
            objectCast<Number>(text.attributeAtIndex(AttributeName::Superscript, index, &range));
        runs.append(text.string().mid(range.location, range.length) + u':'
                    + QString::number(value ? value->intValue() : 0));
        index = range.location + range.length;
    }
    return runs;
}

TEST_F(KRURegressionModelTest, CoefficientTextPicksItsPatternBySize)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {10000, "10000"}, {9999.95, "10000"}, {0.00009, "9E-5"}, {-12.3456, "-12.346"}, {12345.6, "12346"},
        {0.0001, "0.0001"}, {2, "2"}, {0.5, "0.5"}, {1234567, "1.235E+6"}, {0, "0E+0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(KRURegressionModel::formattedStringWithCoefficient(c.value), QString::fromLatin1(c.text));
    }
}

TEST_F(KRURegressionModelTest, CovarianceAndStatistics)
{
    const double ones[6] = {1, 1, 1, 1, 1, 1};
    double result[4];
    EXPECT_EQ(KRURegressionModelCovarianceMatrix(ones, 2, 3, result), KRURegressionModel::SingularMatrix);
    const double design[6] = {1, 1, 1, 1, 2, 3};
    ASSERT_EQ(KRURegressionModelCovarianceMatrix(design, 2, 3, result), 0);
    // XᵀX = [[3, 6], [6, 14]], whose inverse is [[14, −6], [−6, 3]] / 6.
    EXPECT_NEAR(result[0], 14.0 / 6, 1e-12);
    EXPECT_NEAR(result[1], -1, 1e-12);
    EXPECT_NEAR(result[3], 0.5, 1e-12);

    const double values[4] = {1, 2, 3, 4};
    double deviation = 0;
    double mean = 0;
    KRUStandardDeviationAndMean(4, values, &deviation, &mean);
    EXPECT_DOUBLE_EQ(mean, 2.5);
    EXPECT_NEAR(deviation, std::sqrt(5.0 / 3), 1e-12);
    KRUStandardDeviationAndMean(4, values, nullptr, nullptr);
    KRUStandardDeviationAndMean(1, values, &deviation, &mean);
    EXPECT_TRUE(std::isnan(deviation));
}

TEST_F(KRURegressionModelTest, AffineLinearFitWithItsStatistics)
{
    const double xs[3] = {1, 2, 3};
    const double ys[3] = {1, 3, 2};
    Ref<KRULinearRegressionModel> model = KRULinearRegressionModel::createAffine(3, xs, ys, 1);
    ASSERT_TRUE(model->isModelValid()) << model->errorType();
    EXPECT_EQ(model->regressionType(), 0);
    EXPECT_NEAR(model->coefficientAtIndex(0), 1, 1e-12);
    EXPECT_NEAR(model->coefficientAtIndex(1), 0.5, 1e-12);
    EXPECT_NEAR(model->rSquared(), 0.25, 1e-12);
    EXPECT_NEAR(model->errorSumSquares(), 1.5, 1e-12);
    EXPECT_NEAR(model->regressionSumSquares(), 0.5, 1e-12);
    EXPECT_EQ(model->degreesFreedom(), 1);
    EXPECT_NEAR(model->standardError(), std::sqrt(1.5), 1e-12);
    EXPECT_NEAR(model->fStatistic(), 1.0 / 3, 1e-12);
    EXPECT_NEAR(model->coefficientStandardErrorAtIndex(0), std::sqrt(3.5), 1e-12);
    EXPECT_NEAR(model->coefficientStandardErrorAtIndex(1), std::sqrt(0.75), 1e-12);
    const double ten = 10;
    EXPECT_NEAR(model->estimateForX(&ten), 6, 1e-12);
    EXPECT_EQ(model->simpleEquationString(), QStringLiteral("y = 0.5x + 1"));
}

TEST_F(KRURegressionModelTest, NonAffineAndDegenerateLinearFits)
{
    const double xs[3] = {1, 2, 3};
    const double ys[3] = {3, 5, 7};
    Ref<KRULinearRegressionModel> through = KRULinearRegressionModel::createNonAffine(3, xs, ys, 1, 1);
    ASSERT_TRUE(through->isModelValid());
    EXPECT_EQ(through->numCoefficients(), 1);
    EXPECT_NEAR(through->coefficientAtIndex(0), 2, 1e-12);
    const double ten = 10;
    EXPECT_NEAR(through->estimateForX(&ten), 21, 1e-12);
    EXPECT_NEAR(through->rSquared(), 1, 1e-12); // measured around the fixed intercept: SST 56, SSE 0

    const double flat[3] = {3, 3, 3};
    EXPECT_TRUE(std::isnan(KRULinearRegressionModel::createAffine(3, xs, flat, 1)->rSquared()));
    {
        // A rank-deficient design: the solver may refuse it (3) before the check finds the zero pivot (4).
        testsupport::AssertionsAsInProgram asInProgram;
        testsupport::CapturedLog log;
        const double same[3] = {2, 2, 2};
        const int error = KRULinearRegressionModel::createAffine(3, same, ys, 1)->errorType();
        EXPECT_TRUE(error == KRURegressionModel::SingularMatrix || error == KRURegressionModel::LeastSquaresFailed)
            << error;
    }
    Ref<KRULinearRegressionModel> exact = KRULinearRegressionModel::createAffine(2, xs, ys, 1);
    EXPECT_EQ(exact->degreesFreedom(), 0);
    EXPECT_NEAR(exact->rSquared(), 1, 1e-12);
    EXPECT_FALSE(std::isfinite(exact->fStatistic()));
}

TEST_F(KRURegressionModelTest, PolynomialFitsAndRefusesTooFewPoints)
{
    const double xs[4] = {0, 1, 2, 3};
    const double ys[4] = {1, 2, 5, 10};
    Ref<KRUPolynomialRegressionModel> model = KRUPolynomialRegressionModel::createAffineWithXOrder(4, xs, ys, 2);
    ASSERT_TRUE(model->isModelValid());
    EXPECT_NEAR(model->coefficientAtIndex(0), 1, 1e-9);
    EXPECT_NEAR(model->coefficientAtIndex(1), 0, 1e-9);
    EXPECT_NEAR(model->coefficientAtIndex(2), 1, 1e-9);
    EXPECT_NEAR(model->estimateFor1DX(4), 17, 1e-9);

    testsupport::AssertionsAsInProgram asInProgram;
    for (int points : {2, 0}) {
        SCOPED_TRACE(points);
        testsupport::CapturedLog log;
        Ref<KRUPolynomialRegressionModel> refused = KRUPolynomialRegressionModel::createAffineWithXOrder(points, xs, ys, 2);
        EXPECT_EQ(refused->errorType(), KRURegressionModel::LeastSquaresFailed);
        EXPECT_EQ(refused->numCoefficients(), 0);
        EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("dels_ in KRUPolynomialRegressionModel failed.")));
    }
    // No coefficients at all: a valid model whose value is the fixed constant.
    testsupport::CapturedLog log;
    Ref<KRUPolynomialRegressionModel> constant = KRUPolynomialRegressionModel::createNonAffineWithXOrder(4, xs, ys, 0, 7);
    EXPECT_TRUE(constant->isModelValid());
    EXPECT_EQ(constant->estimateFor1DX(3), 7);
    EXPECT_TRUE(log.messages().join(u'\n').contains(
        QStringLiteral("Order 0 and intercept is being set in the KRUPolynomialRegressionModel.")));
}

TEST_F(KRURegressionModelTest, LogarithmPowerAndExponentialFits)
{
    const double withZero[3] = {0, 1, 2};
    const double ys[3] = {1, 2, 3};
    Ref<KRULogarithmicRegressionModel> logarithmic = KRULogarithmicRegressionModel::createAffine(3, withZero, ys, 1);
    EXPECT_EQ(logarithmic->errorType(), KRURegressionModel::LogarithmOfNonPositive);
    EXPECT_EQ(logarithmic->numCoefficients(), 0);

    const double xs[4] = {1, 2, 3, 4};
    const double squares[4] = {3, 12, 27, 48};
    Ref<KRUPowerRegressionModel> power = KRUPowerRegressionModel::createAffine(4, xs, squares, 1);
    ASSERT_TRUE(power->isModelValid());
    EXPECT_NEAR(power->coefficientAtIndex(0), std::log(3.0), 1e-9);
    EXPECT_NEAR(power->coefficientAtIndex(1), 2, 1e-9);
    EXPECT_NEAR(power->rSquared(), 1, 1e-9);
    const double two = 2;
    EXPECT_NEAR(power->estimateForX(&two), 12, 1e-9);
    const double negative[4] = {3, -1, 27, 48};
    EXPECT_EQ(KRUPowerRegressionModel::createAffine(4, xs, negative, 1)->errorType(),
              KRURegressionModel::LogarithmOfNonPositive);
    EXPECT_EQ(KRUExponentialRegressionModel::createNonAffine(4, xs, squares, 1, -2)->errorType(),
              KRURegressionModel::LogarithmOfNonPositive);
    Ref<KRUPowerRegressionModel> unit = KRUPowerRegressionModel::createNonAffine(4, xs, squares, 1, 1.0);
    EXPECT_TRUE(unit->isModelValid());

    std::vector<double> growth;
    for (double x : xs)
        growth.push_back(2 * std::exp(0.5 * x));
    Ref<KRUExponentialRegressionModel> exponential = KRUExponentialRegressionModel::createAffine(4, xs, growth.data(), 1);
    ASSERT_TRUE(exponential->isModelValid());
    EXPECT_NEAR(exponential->coefficientAtIndex(0), std::log(2.0), 1e-9);
    EXPECT_NEAR(exponential->coefficientAtIndex(1), 0.5, 1e-9);
    EXPECT_NEAR(exponential->estimateForX(&two), 2 * std::exp(1.0), 1e-9);
}

Ref<Array> numbersOrNulls(std::initializer_list<double> values)
{
    std::vector<Ref<Object>> objects;
    for (double value : values)
        objects.push_back(std::isnan(value) ? Ref<Object>(Null::ref()) : Ref<Object>(Number::fromDouble(value)));
    return Array::make(objects);
}

TEST_F(KRURegressionModelTest, MovingAverageWalksBackFromTheLastPoint)
{
    const Ref<Array> xs = numbersOrNulls({1, 2, 3, 4, 5});
    const Ref<Array> ys = numbersOrNulls({2, 4, 6, 8, 10});
    struct Case {
        int period;
        std::vector<std::pair<double, double>> points;
    };
    const Case cases[] = {
        {2, {{5, 9}, {4, 7}, {3, 5}, {2, 3}}},
        {4, {{5, 7}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        Ref<KRUMovingAverageRegressionModel> model = KRUMovingAverageRegressionModel::create(5, *xs, *ys, c.period);
        ASSERT_TRUE(model->isModelValid());
        ASSERT_EQ(model->numTrendPoint(), int(c.points.size()));
        for (int i = 0; i < model->numTrendPoint(); ++i) {
            EXPECT_EQ(model->trendXValueAtIndex(i), c.points[std::size_t(i)].first);
            EXPECT_EQ(model->trendYValueAtIndex(i), c.points[std::size_t(i)].second);
        }
    }
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    for (int period : {1, 5}) {
        Ref<KRUMovingAverageRegressionModel> model = KRUMovingAverageRegressionModel::create(5, *xs, *ys, period);
        EXPECT_EQ(model->errorType(), KRURegressionModel::InvalidPeriod);
        EXPECT_EQ(model->numTrendPoint(), 0);
    }
    Ref<KRUMovingAverageRegressionModel> model = KRUMovingAverageRegressionModel::create(5, *xs, *ys, 2);
    EXPECT_TRUE(std::isnan(model->trendXValueAtIndex(4)));
    EXPECT_TRUE(std::isnan(model->trendYValueAtIndex(-1)));
    EXPECT_EQ(model->regressionType(), 5);
    EXPECT_EQ(model->rSquared(), 0.0);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Invalid index for moving average trend line.")));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Invalid period number in moving average mode.")));
}

TEST_F(KRURegressionModelTest, MovingAverageSkipsNulls)
{
    const double gap = std::nan("");
    Ref<KRUMovingAverageRegressionModel> lastMissing = KRUMovingAverageRegressionModel::create(
        4, *numbersOrNulls({1, 2, 3, gap}), *numbersOrNulls({1, 2, 3, 4}), 2);
    ASSERT_EQ(lastMissing->numTrendPoint(), 2);
    EXPECT_EQ(lastMissing->trendXValueAtIndex(0), 3);
    EXPECT_EQ(lastMissing->trendYValueAtIndex(0), 2.5);
    Ref<KRUMovingAverageRegressionModel> window = KRUMovingAverageRegressionModel::create(
        4, *numbersOrNulls({1, 2, 3, 4}), *numbersOrNulls({3, gap, 9, gap}), 3);
    ASSERT_EQ(window->numTrendPoint(), 2);
    EXPECT_EQ(window->trendYValueAtIndex(0), 9);
    EXPECT_EQ(window->trendYValueAtIndex(1), 6);
}

/// A model of a kind with chosen coefficients, fitted exactly through points made from them.
TEST_F(KRURegressionModelTest, EquationTexts)
{
    // y = 3 + 2x through (1, 5), (2, 7), (3, 9).
    const double xs[3] = {1, 2, 3};
    const double line[3] = {5, 7, 9};
    Ref<KRULinearRegressionModel> affine = KRULinearRegressionModel::createAffine(3, xs, line, 1);
    EXPECT_EQ(affine->simpleEquationString(), QStringLiteral("y = 2x + 3"));
    EXPECT_EQ(affine->equationString()->string(), QStringLiteral("y = 2x + 3"));
    Ref<KRULinearRegressionModel> through = KRULinearRegressionModel::createNonAffine(3, xs, line, 1, 3);
    EXPECT_EQ(through->equationString()->string(), QStringLiteral("y = 2x + 3"));

    // y = 2·x₂ − x₁ over two variables, the constant fixed at 0: (x₁, x₂) = (1, 1), (2, 1), (1, 3), (3, 2).
    const double twoVariables[8] = {1, 2, 1, 3, 1, 1, 3, 2};
    const double twoYs[4] = {1, 0, 5, 1};
    Ref<KRULinearRegressionModel> linear = KRULinearRegressionModel::createNonAffine(4, twoVariables, twoYs, 2, 0);
    ASSERT_TRUE(linear->isModelValid());
    const Ref<AttributedString> linearText = linear->equationString();
    EXPECT_EQ(linearText->string(), QStringLiteral("y = 2x2 - x"));
    EXPECT_EQ(superscriptRuns(*linearText), QStringList({"y = 2x:0", "2:-1", " - x:0"}));
    EXPECT_EQ(linear->simpleEquationString(), QStringLiteral("y = 2x2 - 1x"));

    // y = 1 − x² on x values symmetric about 0, so that the x term comes out exactly 0.
    const double parabola[3] = {0, 1, 0};
    const double px[3] = {-1, 0, 1};
    Ref<KRUPolynomialRegressionModel> polynomial = KRUPolynomialRegressionModel::createAffineWithXOrder(3, px, parabola, 2);
    ASSERT_EQ(polynomial->coefficientAtIndex(1), 0.0);
    const Ref<AttributedString> polynomialText = polynomial->equationString();
    EXPECT_EQ(polynomialText->string(), QStringLiteral("y = -x2 + 1"));
    EXPECT_EQ(superscriptRuns(*polynomialText), QStringList({"y = -x:0", "2:1", " + 1:0"}));
    EXPECT_EQ(polynomial->simpleEquationString(), QStringLiteral("y = -1x^2 + 1"));

    // y = 3 + 2 ln x, and y = −3 + 2 ln x with the constant fixed.
    const double lx[3] = {1, std::exp(1.0), std::exp(2.0)};
    const double ly[3] = {3, 5, 7};
    EXPECT_EQ(KRULogarithmicRegressionModel::createAffine(3, lx, ly, 1)->simpleEquationString(),
              QStringLiteral("y = 2ln(x) + 3"));
    const double lyShifted[3] = {-3, -1, 1};
    EXPECT_EQ(KRULogarithmicRegressionModel::createNonAffine(3, lx, lyShifted, 1, -3)->equationString()->string(),
              QStringLiteral("y = 2ln(x) - 3"));

    // y = 3x², y = x² with multiplier 1, y = 2e^{2x}.
    const double squares[3] = {3, 12, 27};
    const Ref<AttributedString> powerText = KRUPowerRegressionModel::createAffine(3, xs, squares, 1)->equationString();
    EXPECT_EQ(superscriptRuns(*powerText), QStringList({"y = 3x:0", "2:1"}));
    EXPECT_EQ(KRUPowerRegressionModel::createAffine(3, xs, squares, 1)->simpleEquationString(),
              QStringLiteral("y = 3x^2"));
    const double growth[3] = {2 * std::exp(2.0), 2 * std::exp(4.0), 2 * std::exp(6.0)};
    Ref<KRUExponentialRegressionModel> exponential = KRUExponentialRegressionModel::createAffine(3, xs, growth, 1);
    EXPECT_EQ(exponential->simpleEquationString(), QStringLiteral("y = 2exp(2x)"));
    EXPECT_EQ(superscriptRuns(*exponential->equationString()), QStringList({"y = 2e:0", "2x:1"}));
}

TEST_F(KRURegressionModelTest, EquationTextsOfDegenerateModels)
{
    // One coefficient, the constant 4: the attributed form shows it; the plain form needs a
    // variable and reports the count.
    const double fours[3] = {4, 4, 4};
    Ref<KRULinearRegressionModel> constant = KRULinearRegressionModel::createAffine(3, nullptr, fours, 0);
    ASSERT_EQ(constant->numCoefficients(), 1);
    EXPECT_EQ(constant->equationString()->string(), QStringLiteral("y = 4"));
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(constant->simpleEquationString(), QStringLiteral("y = 0"));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Incorrect number of coefficients in KRULinearRegressionModel.")));

    // A multiplier of exactly 1 with no exponent left: "y = 1" in both forms.
    const double xs[3] = {1, 2, 3};
    const double ones[3] = {1, 1, 1};
    Ref<KRUPowerRegressionModel> flat = KRUPowerRegressionModel::createNonAffine(3, xs, ones, 1, 1);
    ASSERT_EQ(flat->coefficientAtIndex(0), 0.0);
    EXPECT_EQ(flat->simpleEquationString(), QStringLiteral("y = 1"));
    EXPECT_EQ(flat->equationString()->string(), QStringLiteral("y = 1"));
}

TEST_F(KRURegressionModelTest, MultiplicativeTextOfTwoVariables)
{
    // y = x₁²·x₂⁻¹ with the multiplier fixed at 1: (x₁, x₂) = (1, 1), (2, 1), (2, 4), (3, 3).
    const double xs[8] = {1, 2, 2, 3, 1, 1, 4, 3};
    const double ys[4] = {1, 4, 1, 3};
    Ref<KRUPowerRegressionModel> power = KRUPowerRegressionModel::createNonAffine(4, xs, ys, 2, 1);
    ASSERT_TRUE(power->isModelValid());
    EXPECT_EQ(power->simpleEquationString(), QStringLiteral("y = x^2 x2^(-1)"));
    EXPECT_EQ(superscriptRuns(*power->equationString()), QStringList({"y = x:0", "2:1", "x:0", "2:-1", "-1:1"}));
}

} // namespace

// The threaded build starts and spins its workers as soon as the library is loaded, in every
// process that links Basalt, although the fits here work on a few rows.
TEST(KRURegressionBlasTest, TheLoadedBlasStartsNoThreads)
{
    EXPECT_EQ(openblas_get_parallel(), 0);
}

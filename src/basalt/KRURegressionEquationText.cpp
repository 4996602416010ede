#include "KRURegressionEquationText.h"

#include "KRURegressionModel.h"

#include "AttributedString.h"
#include "Dictionary.h"
#include "Format.h"
#include "Number.h"

#include <cmath>

namespace {

bool kruEquationIsZero(double c)
{
    return c >= -1e-16 && c <= 1e-16;
}

QString kruEquationText(double c)
{
    return KRURegressionModel::formattedStringWithCoefficient(c);
}

const char* kruEquationClassName(KRUEquationKind kind)
{
    switch (kind) {
    case KRUEquationKind::Linear:
        return "KRULinearRegressionModel";
    case KRUEquationKind::Polynomial:
        return "KRUPolynomialRegressionModel";
    case KRUEquationKind::Logarithmic:
        return "KRULogarithmicRegressionModel";
    case KRUEquationKind::Power:
        return "KRUPowerRegressionModel";
    case KRUEquationKind::Exponential:
        return "KRUExponentialRegressionModel";
    }
    return "";
}

/// Appends text, with the superscript attribute over [from, from + length) of it when length > 0.
void kruEquationAppend(MutableAttributedString& out, const QString& text, qsizetype from = 0, qsizetype length = 0,
                       int superscript = 0)
{
    const auto start = std::uint32_t(out.length());
    out.appendAttributedString(*AttributedString::make(text));
    if (length > 0)
        out.addAttribute(AttributeName::Superscript, Number::fromInt(superscript),
                         Range::make(start + std::uint32_t(from), std::uint32_t(length)));
}

/// One term (coefficient, index) of the additive models, the first written one without a sign.
/// The "1" of a unit coefficient is left out in the attributed form only.
void kruAdditiveTerm(const KRUEquationTerms& terms, MutableAttributedString* attributed, QString* plain, double c,
                     int index, bool& firstTermDone)
{
    if (index < 0) {
        const char* noun = terms.kind == KRUEquationKind::Polynomial ? "xPower" : "xIndex";
        terms.report(formatted("Incorrect %s in p_equationTermWithCoefficient in %s", noun,
                               kruEquationClassName(terms.kind)));
        return;
    }
    if (kruEquationIsZero(c))
        return;
    QString magnitude = kruEquationText(std::fabs(c));
    QString signedText = kruEquationText(c);
    if (attributed && index >= 1) {
        if (magnitude == u"1")
            magnitude.clear();
        if (signedText == u"1")
            signedText.clear();
        else if (signedText == u"-1")
            signedText = QStringLiteral("-");
    }
    QString lead;
    QString number;
    if (!firstTermDone) {
        number = signedText;
        firstTermDone = true;
    } else {
        lead = c > 1e-16 ? QStringLiteral(" + ") : QStringLiteral(" - ");
        number = magnitude;
    }
    const QString digits = index >= 2 ? QString::number(index) : QString();
    const bool logarithmic = terms.kind == KRUEquationKind::Logarithmic;
    QString variable;
    if (index >= 1)
        variable = logarithmic ? QStringLiteral("ln(x") + digits + u')' : u'x' + digits;
    if (plain && terms.kind == KRUEquationKind::Polynomial && index >= 2)
        variable = QStringLiteral("x^") + digits;
    const QString text = lead + number + variable;
    if (plain) {
        plain->append(text);
        return;
    }
    if (digits.isEmpty()) {
        kruEquationAppend(*attributed, text);
        return;
    }
    const qsizetype at = text.size() - digits.size() - (logarithmic ? 1 : 0);
    kruEquationAppend(*attributed, text, at, digits.size(), terms.kind == KRUEquationKind::Polynomial ? 1 : -1);
}

/// The additive terms from the highest index down, the constant last.
void kruAdditiveTerms(const KRUEquationTerms& terms, MutableAttributedString* attributed, QString* plain,
                      bool& firstTermDone)
{
    const int p = terms.numCoefficients;
    for (int j = p - 1; j >= 0; --j)
        kruAdditiveTerm(terms, attributed, plain, terms.coefficients[std::size_t(j)], terms.affine ? j : j + 1,
                        firstTermDone);
    if (!terms.affine)
        kruAdditiveTerm(terms, attributed, plain, terms.intercept, 0, firstTermDone);
}

double kruEquationMultiplier(const KRUEquationTerms& terms)
{
    if (!terms.affine)
        return terms.intercept;
    return terms.numCoefficients > 0 ? std::exp(terms.coefficients[0]) : 1.0;
}

void kruMultiplicativeFactor(const KRUEquationTerms& terms, MutableAttributedString& out, double b, int index)
{
    if (index < 1) {
        terms.report(formatted("Incorrect xIndex in p_equationTermWithCoefficient in %s", kruEquationClassName(terms.kind)));
        return;
    }
    if (kruEquationIsZero(b))
        return;
    const QString bt = kruEquationText(b);
    const QString digits = index >= 2 ? QString::number(index) : QString();
    if (terms.kind == KRUEquationKind::Power) {
        kruEquationAppend(out, u'x' + digits, 1, digits.size(), -1);
        if (bt != u"1")
            kruEquationAppend(out, bt, 0, bt.size(), 1);
        return;
    }
    const QString raised = (bt == u"1" ? QString() : bt) + u'x' + digits;
    kruEquationAppend(out, u'e' + raised, 1, raised.size(), 1);
}

} // namespace

Ref<AttributedString> KRUEquationAttributedText(const KRUEquationTerms& terms)
{
    Ref<MutableAttributedString> out = MutableAttributedString::make(QStringLiteral("y = "));
    const bool additive = terms.kind == KRUEquationKind::Linear || terms.kind == KRUEquationKind::Polynomial
        || terms.kind == KRUEquationKind::Logarithmic;
    if (additive) {
        bool firstTermDone = false;
        kruAdditiveTerms(terms, out.get(), nullptr, firstTermDone);
        if (!firstTermDone)
            kruEquationAppend(*out, QStringLiteral("0"));
        return out;
    }
    const double k = kruEquationMultiplier(terms);
    const QString multiplier = kruEquationText(k);
    if (multiplier != u"1") {
        if (k > -1e-16 && k < 1e-16) {
            kruEquationAppend(*out, QStringLiteral("0"));
            return out;
        }
        kruEquationAppend(*out, multiplier);
    }
    const int first = terms.affine ? 1 : 0;
    for (int j = first; j < terms.numCoefficients; ++j)
        kruMultiplicativeFactor(terms, *out, terms.coefficients[std::size_t(j)], terms.affine ? j : j + 1);
    if (out->string() == u"y = ")
        kruEquationAppend(*out, QStringLiteral("1"));
    return out;
}

QString KRUEquationPlainText(const KRUEquationTerms& terms)
{
    QString text = QStringLiteral("y = ");
    const int p = terms.numCoefficients;
    const bool additive = terms.kind == KRUEquationKind::Linear || terms.kind == KRUEquationKind::Polynomial
        || terms.kind == KRUEquationKind::Logarithmic;
    if (additive) {
        if (terms.affine ? p < 2 : p < 1) {
            terms.report(formatted("Incorrect number of coefficients in %s.", kruEquationClassName(terms.kind)));
        } else {
            bool firstTermDone = false;
            kruAdditiveTerms(terms, nullptr, &text, firstTermDone);
        }
        return text == u"y = " ? QStringLiteral("y = 0") : text;
    }
    const double k = kruEquationMultiplier(terms);
    if (k != 1.0) {
        text += kruEquationText(k);
        if (k > -1e-16 && k < 1e-16)
            return QStringLiteral("y = 0");
    }
    const bool power = terms.kind == KRUEquationKind::Power;
    const int first = terms.affine ? 1 : 0;
    for (int j = first; j < p; ++j) {
        const double b = terms.coefficients[std::size_t(j)];
        if (kruEquationIsZero(b))
            continue;
        const QString bt = kruEquationText(b);
        const int index = terms.affine ? j : j + 1;
        if (index == 1) {
            if (power)
                text += b > 1e-16 ? formatted("x^%@", bt) : formatted("x^(%@)", bt);
            else
                text += formatted("exp(%@x)", bt);
        } else if (power) {
            text += b > 1e-16 ? formatted(" x%d^%@", index, bt) : formatted(" x%d^(%@)", index, bt);
        } else {
            text += formatted("exp(%@x%d)", bt, index);
        }
    }
    return text == u"y = " ? QStringLiteral("y = 1") : text;
}

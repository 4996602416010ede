#pragma once

// The equation text of the least-squares regression models, in its two forms: attributed (powers
// and exponents raised, variable numbers lowered, through the superscript attribute 1 and −1) and
// plain (powers spelled with "^"). Every number is the model's coefficient text.

#include "Object.h"

#include <QString>

#include <functional>
#include <vector>

class AttributedString;

enum class KRUEquationKind { Linear, Polynomial, Logarithmic, Power, Exponential };

struct KRUEquationTerms {
    KRUEquationKind kind;
    const std::vector<double>& coefficients;
    int numCoefficients;
    bool affine;
    double intercept;
    /// Tells the assertion handler of a programming error, in the model's name.
    std::function<void(const QString& message)> report;
};

Ref<AttributedString> KRUEquationAttributedText(const KRUEquationTerms& terms);
QString KRUEquationPlainText(const KRUEquationTerms& terms);

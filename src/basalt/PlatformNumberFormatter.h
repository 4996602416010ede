#pragma once

#include <QString>

#include <memory>

/// The locale-aware number formatter that the number formatters build on: a pattern, the
/// properties that refine it, and writing and strict reading of numbers, all for one locale.
/// It keeps the number library's types out of every header. Owned by one holder; not shared
/// between threads.
class PlatformNumberFormatter {
public:
    /// The styles a formatter starts from: no style (a bare pattern) and the locale's own patterns.
    enum Style { NoStyle = 0, DecimalStyle = 1, CurrencyStyle = 2, PercentStyle = 3, ScientificStyle = 4 };
    /// Rounding modes, numbered as the number library numbers them (6 is half up).
    enum RoundingMode { RoundCeiling = 0, RoundFloor = 1, RoundDown = 2, RoundUp = 3, RoundHalfEven = 4,
                        RoundHalfDown = 5, RoundHalfUp = 6 };

    /// A formatter of the style for the locale; null when the locale has no such formatter.
    static std::unique_ptr<PlatformNumberFormatter> create(const QString& localeIdentifier, Style style);
    ~PlatformNumberFormatter();
    PlatformNumberFormatter(const PlatformNumberFormatter&) = delete;
    PlatformNumberFormatter& operator=(const PlatformNumberFormatter&) = delete;

    const QString& localeIdentifier() const;

    /// The pattern as the formatter keeps it (it may write a pattern it was given differently).
    QString format() const;
    void setFormat(const QString& pattern);

    QString stringFromDouble(double value) const;
    /// Reads a number from the text starting at `*parsedLength`'s incoming value (0 when null) and
    /// sets `*parsedLength` to the index where reading stopped. False when nothing was read.
    bool getValueFromString(const QString& text, double* value, qsizetype* parsedLength = nullptr) const;

    QString currencyCode() const;
    void setCurrencyCode(const QString& code);
    void setRoundingMode(RoundingMode mode);
    void setRoundingIncrement(double increment);
    void setMinimumFractionDigits(int digits);
    void setMaximumFractionDigits(int digits);
    void setMinimumIntegerDigits(int digits);
    void setUsesGroupingSeparator(bool uses);
    int groupingSize() const;

    QString exponentSymbol() const;
    void setExponentSymbol(const QString& symbol);
    QString minusSign() const;
    void setMinusSign(const QString& sign);
    QString decimalSeparator() const;
    void setDecimalSeparator(const QString& separator);
    QString groupingSeparator() const;
    QString percentSymbol() const;
    QString currencySymbol() const;

private:
    struct Private;
    explicit PlatformNumberFormatter(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

/// What the number library knows of currencies and locales, for the formatters.
namespace PlatformCurrency {
/// The ISO code of the locale's currency ("USD" for en_US); empty when the locale names none.
QString currencyCodeForLocale(const QString& localeIdentifier);
/// The symbol the locale writes for the currency ("$" for USD in en_US).
QString symbol(const QString& code, const QString& localeIdentifier);
/// The locale's name of the currency ("US Dollar").
QString displayName(const QString& code, const QString& localeIdentifier);
/// The currency's default number of fraction digits, or -1 when the library knows none.
int defaultFractionDigits(const QString& code);
/// ISO codes in alphabetical order: every code the library knows, or only those in common use.
QStringList isoCodes(bool commonOnly);
/// The text with full-width forms made half-width.
QString fullwidthToHalfwidth(const QString& text);
} // namespace PlatformCurrency

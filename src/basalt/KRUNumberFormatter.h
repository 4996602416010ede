#pragma once
// The bridge between number-format models and the locale-aware number formatter: one
// KRUNumberFormatter per locale (a shared one for the current locale) with ready-made parsers and
// the locale's patterns, the parser that tells what kind of number a user typed, the one writing
// function every number format uses, and small functions on patterns and numeric text.
//
// Value types: 0 decimal, 1 currency, 2 percentage, 3 scientific, 4 fraction, 5 base.
// Negative styles: 0 minus, 1 red only, 2 parentheses, 3 red and parentheses, 4 none.
// Everything here is used on the main thread; nothing is locked.

#include "KRULocaleServices.h"
#include "Object.h"
#include "PlatformNumberFormatter.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class Locale;
class Notification;

/// A decimal-places value that asks for all the digits the value needs.
constexpr std::uint16_t kKRUNumberFormatterDecimalPlacesAsManyAsNecessary = 65534;

using KRUPlatformFormatterList = std::vector<std::unique_ptr<PlatformNumberFormatter>>;

class KRUNumberFormatter : public Object {
    TV_OBJECT(KRUNumberFormatter)
public:
    // Look-ups of the shared formatter of the current locale.
    static QString currentLocaleCurrencyCode();
    static QString currencySymbolForCurrencyCode(const QString& code);
    static QString displayNameForCurrencyCode(const QString& code);
    static std::uint16_t defaultDecimalPlacesForCurrencyCode(const QString& code);
    /// Every ISO currency code the platform knows.
    static QStringList availableCurrencyCodes();
    /// The codes offered to the user: a short list of the usual currencies with the current
    /// locale's in front, or every common code when "KRTDefaultsShowCompleteCurrencyList" is on.
    static QStringList userVisibleCurrencyCodes();
    /// The pattern characters "0123456789@#.-,E+;'*%", U+2030 and U+00A4.
    static const QString& numberFormatStringSpecialSymbols();
    /// The locale's pattern: currency for 1, percent for 2, scientific for 3, decimal otherwise.
    static QString defaultFormatStringForValueType(std::int32_t valueType);
    /// That pattern transformed for negative style 0 to 3.
    static QString defaultFormatStringForValueType(std::int32_t valueType, std::int32_t negativeStyle);
    static QString localizedPercentSymbol();

    // Patterns.
    /// The positive subpattern, ";" and a negative subpattern for the style: minus (before the
    /// number, or after it when the pattern's own negative part puts it there), none, or
    /// parentheses. Any other style answers the pattern unchanged.
    static QString formatStringTransformedForNegativeStyle(const QString& pattern, std::int32_t negativeStyle);
    /// Replaces every occurrence of the text outside quoted stretches, in place.
    static void formatStringReplaceOccurencesOfUnescapedString(QString& pattern, const QString& text,
                                                              const QString& replacement);
    /// 1 when the symbol first occurs at or after the subpattern's first number symbol; 0 when it
    /// occurs before, is absent, or the subpattern has no number symbol.
    static int positionOfSymbol(const QString& symbol, const QString& subpattern);
    static int positionOfMinusSignInNumberFormatSubpattern(const QString& subpattern);
    static int positionOfCurrencySymbolInNumberFormatSubpattern(const QString& subpattern);

    /// The shared formatter of the current locale for null (made on first use and dropped when the
    /// current locale changes), or a new formatter of the given locale.
    static Ref<KRUNumberFormatter> formatterForLocale(const Locale* locale);
    /// A formatter of the locale, or of the current locale for null.
    static Ref<KRUNumberFormatter> create(const Locale* locale);

    /// The locale-change observer of the shared formatter: drops it so the next use builds one for
    /// the new locale.
    void numberPreferencesChanged(Notification* notification);

    Locale* locale() const;
    QString currencyCode() const;
    QString currencySymbol(const QString& code);
    QString halfWidthCurrencySymbol(const QString& code);
    QString displayName(const QString& code) const;
    std::uint16_t defaultDecimalPlaces(const QString& code) const;
    QString defaultFormatString(std::int32_t valueType) const;
    QString defaultFormatString(std::int32_t valueType, std::int32_t negativeStyle) const;
    QString percentSymbol() const;

    // Parsers; each answers whether the whole text was read, and the pattern (and code) of the
    // parser that read it.
    bool decimalFromString(const QString& text, double* value, QString* formatString);
    bool currencyFromString(const QString& text, const QString& additionalCurrencyCode, double* value,
                            QString* formatString, QString* currencyCode);
    bool percentageFromString(const QString& text, double* value, QString* formatString);
    bool scientificFromString(const QString& text, double* value, QString* formatString);
    bool fractionFromString(const QString& text, double* value);
    bool valueFromString(const QString& text, const KRUPlatformFormatterList& formatters, double* value,
                         QString* formatString, QString* currencyCode);
    /// The text in which a symbol of the locale's currency, USD, JPY, GBP, EUR or the extra code
    /// stands within eight characters of either end, with a half-width symbol made the full one;
    /// null when there is none.
    QString findCurrencySymbolInString(const QString& text, const QString& additionalCurrencyCode);

protected:
    explicit KRUNumberFormatter(const Locale* locale);
    ~KRUNumberFormatter() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// Writes the value with the pattern on the shared writing formatter of the current locale. A
/// standard pattern takes the decimal places (65534: as many as needed) and one integer digit at
/// least; a custom pattern keeps its own. The currency code, when given, stays set for later calls.
QString KRUNumberFormatterStringFromDoubleWithFormat(double value, std::int32_t valueType, const QString& pattern,
                                                     bool isStandardPattern, std::uint16_t minimumDecimalPlaces,
                                                     std::uint16_t maximumDecimalPlaces, bool useGrouping,
                                                     const QString& currencyCode, bool suppressMinusSign);

/// Recognises a decimal, currency, percentage, scientific or fraction number in the text (for the
/// locale, or the current one for null) and answers its value, type (-999 when none), the pattern
/// that read it (null for a fraction) and its currency code. Any out-place may be null.
bool KRUGetNumberValueAndTypeFromString(const QString& text, const Locale* locale, double* value,
                                        std::int32_t* valueType, QString* formatString, QString* currencyCode);
/// The same, also trying currency parsers for one extra code.
bool KRUGetNumberValueAndTypeFromStringWithCurrencyCode(const QString& text, const QString& additionalCurrencyCode,
                                                        const Locale* locale, double* value, std::int32_t* valueType,
                                                        QString* formatString, QString* currencyCode);
/// True only when the formatter read the whole text.
bool KRUImprovedCFNumberFormatterGetValueFromString(const PlatformNumberFormatter& formatter, const QString& text,
                                                     double* value);

KRUPlatformFormatterList KRUCreateArrayOfDecimalFormattersForLocale(const Locale* locale);
KRUPlatformFormatterList KRUCreateArrayOfCurrencyFormattersForLocale(const Locale* locale, const QStringList& codes);
KRUPlatformFormatterList KRUCreateArrayOfCurrencyFormattersForCurrencyCode(const Locale* locale,
                                                                           const QStringList& patterns,
                                                                           const QString& code);
KRUPlatformFormatterList KRUCreateArrayOfPercentageFormattersForLocale(const Locale* locale);
KRUPlatformFormatterList KRUCreateArrayOfScientificFormattersForLocale(const Locale* locale);
/// The locale's code, "USD", "JPY", "GBP", "EUR", then the additional code when there is one.
QStringList KRUCurrencyCodesForLocale(const Locale* locale, const QString& additionalCurrencyCode);

/// The locale's grouping size (the current locale's for null, cached until it changes).
std::int32_t KRUNumberFormatterGroupingSizeForLocale(const Locale* locale);
/// Makes "E" notation unreadable for the formatter.
void KRUNumberFormatterSetBogusExponentSymbol(PlatformNumberFormatter& formatter);

std::int32_t KRUNumberOfDecimalPlacesInValue(double value);
std::int32_t KRUNumberOfDecimalPlacesInNumericString(const QString& text, const Locale* locale);
bool KRUIsGroupingSeparatorUsedInNumericString(const QString& text, const Locale* locale);
/// The separator and its look-alikes ("." and U+FF0E, "," and U+FF0C, space and U+00A0), as the
/// characters of a string.
QString KRUSearchCharacterSetForSeparatorCharacter(QChar separator);
/// The significant digits of the value, less one.
std::int32_t KRUNumberOfDecimalPlacesNecessaryToDisplayFullPrecisionInScientificNotation(double value);
std::int32_t KRUNumberOfTrailingZerosInMantissaWhenFormattedAsScientific(double value, std::int32_t digits);
/// The pattern with its quoting removed: quotes that open or close literal text dropped, "''" made "'".
QString KRUNumberFormatterStringByUnescapingFormatString(const QString& pattern);

QString KRUNumberFormatterStringFromValueType(std::int32_t valueType);
QString KRUNumberFormatterStringFromNegativeStyle(std::int32_t negativeStyle);
QString KRUNumberFormatterStringFromFractionAccuracy(std::int32_t fractionAccuracy);

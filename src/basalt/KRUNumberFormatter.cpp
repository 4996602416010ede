#include "KRUNumberFormatter.h"

#include "KRUAssert.h"
#include "KRUFormatStringUtilities.h"
#include "KRULog.h"

#include "Locale.h"
#include "Notification.h"
#include "UserDefaults.h"

#include <QHash>

#include <climits>
#include <cmath>

TV_DEFINE_CLASS(KRUNumberFormatter, Object)

namespace {

const QString kBogusExponentSymbol = QStringLiteral("xyzzyqghbv&q");
const QChar kFormatterCurrencySign(0x00A4);
const Selector& numberPreferencesChangedSelector()
{
    static const Selector selector("numberPreferencesChanged:");
    return selector;
}

// The locale-change notification reaches the shared formatter through its method table.
[[maybe_unused]] const bool sNumberFormatterMethodsRegistered = [] {
    KRUNumberFormatter::staticClass().addMethod(numberPreferencesChangedSelector(),
                                                [](Object& self, const Arguments& arguments) -> Ref<Object> {
                                                    Notification* notification =
                                                        arguments.empty() ? nullptr
                                                                          : objectCast<Notification>(arguments[0].get());
                                                    static_cast<KRUNumberFormatter&>(self).numberPreferencesChanged(
                                                        notification);
                                                    return nullptr;
                                                });
    return true;
}();

KRULocaleFollowingSlot<KRUNumberFormatter>& sDefaultNumberFormatter()
{
    // Never destroyed: a number may be formatted while the process exits.
    static auto* slot = new KRULocaleFollowingSlot<KRUNumberFormatter>(numberPreferencesChangedSelector());
    return *slot;
}

QString localeIdentifierOf(const Locale* locale)
{
    return locale ? locale->identifier() : Locale::current()->identifier();
}

std::unique_ptr<PlatformNumberFormatter> makeFormatter(const QString& locale, PlatformNumberFormatter::Style style)
{
    auto formatter = PlatformNumberFormatter::create(locale, style);
    if (!formatter) // an identifier the library cannot read falls back to its root locale
        formatter = PlatformNumberFormatter::create(QStringLiteral("en_US_POSIX"), style);
    return formatter;
}

std::unique_ptr<PlatformNumberFormatter> makePatternFormatter(const QString& locale, const QString& pattern)
{
    auto formatter = makeFormatter(locale, PlatformNumberFormatter::NoStyle);
    formatter->setFormat(pattern);
    KRUNumberFormatterSetBogusExponentSymbol(*formatter);
    return formatter;
}

// Templates of the currency parsers: %C is the currency sign, %@ the number part.
const char* const kCurrencyPatternTemplates[] = {
    "%C%@", "%C%@;- %C%@", "%@%C", "%@%C;- %@%C", "%C %@", "%C %@;- %C %@", "%@ %C", "%@ %C;- %@ %C",
    "%C%@;%C-%@", "%C%@;%C -%@", "%C%@;%C- %@", "%C%@;%C - %@", "%C%@;(%C%@)", "%C%@;( %C%@)", "%C%@;(%C%@ )",
    "%C%@;(%C %@)", "%C%@;( %C %@)", "%C%@;(%C %@ )", "%C%@;( %C%@ )", "%C%@;( %C %@ )", "%C%@;%C(%@)",
    "%C%@;%C( %@)", "%C%@;%C(%@ )", "%C%@;%C (%@)", "%C%@;%C ( %@)", "%C%@;%C (%@ )", "%C%@;%C( %@ )",
    "%C%@;%C ( %@ )", "%@%C;(%@%C)", "%@%C;( %@%C)", "%@%C;(%@%C )", "%@%C;(%@ %C)", "%@%C;( %@ %C)",
    "%@%C;(%@ %C )", "%@%C;( %@%C )", "%@%C;( %@ %C )", "%@%C;(%@)%C", "%@%C;( %@)%C", "%@%C;(%@ )%C",
    "%@%C;(%@) %C", "%@%C;( %@) %C", "%@%C;(%@ ) %C", "%@%C;( %@ )%C", "%@%C;( %@ ) %C", "%C%@;%C%@-",
    "%C%@;%C%@ -", "%C%@;%C %@-", "%C%@;%C %@ -", "%@%C;%@%C-", "%@%C;%@%C -", "%@%C;%@ %C-", "%@%C;%@ %C -",
};

QStringList currencyPatternsForLocale(const QString& locale)
{
    auto currency = makeFormatter(locale, PlatformNumberFormatter::CurrencyStyle);
    const QString number =
        KRUNumberPortionOfNumberFormatSubpattern(KRUPositiveSubpatternOfNumberFormatPattern(currency->format()));
    QStringList patterns;
    for (const char* pattern : kCurrencyPatternTemplates) {
        QString filled = QString::fromLatin1(pattern);
        filled.replace(QLatin1String("%C"), QString(kFormatterCurrencySign));
        filled.replace(QLatin1String("%@"), number);
        patterns.append(filled);
    }
    return patterns;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The formatter of a locale

struct KRUNumberFormatter::Private {
    Ref<Locale> locale;
    QString localeId;
    KRUPlatformFormatterList decimalFormatters;
    KRUPlatformFormatterList currencyFormatters;
    KRUPlatformFormatterList percentageFormatters;
    KRUPlatformFormatterList scientificFormatters;
    std::unique_ptr<PlatformNumberFormatter> fractionFormatter;
    QHash<QString, QString> currencyCodeToSymbolMap;
    QHash<QString, QString> currencyCodeToHalfWidthSymbolMap;
    QString currencyString;
    QString percentageString;
    QString scientificString;
    QString decimalString;
    QString percentSymbol;
    QStringList transformedDecimalStrings;
    QStringList transformedCurrencyStrings;
    QStringList transformedPercentageStrings;
    QStringList transformedScientificStrings;
    QString additionalCurrencyCode;
    KRUPlatformFormatterList additionalCurrencyCodeFormatters;
    QString currencyCode;
};

KRUNumberFormatter::KRUNumberFormatter(const Locale* locale) : d(std::make_unique<Private>())
{
    d->locale = locale ? Locale::make(locale->identifier()) : Locale::current();
    d->localeId = d->locale->identifier();
    d->currencyCode = PlatformCurrency::currencyCodeForLocale(d->localeId);

    d->decimalFormatters = KRUCreateArrayOfDecimalFormattersForLocale(d->locale.get());
    d->currencyFormatters =
        KRUCreateArrayOfCurrencyFormattersForLocale(d->locale.get(), KRUCurrencyCodesForLocale(d->locale.get(), {}));
    d->percentageFormatters = KRUCreateArrayOfPercentageFormattersForLocale(d->locale.get());
    d->scientificFormatters = KRUCreateArrayOfScientificFormattersForLocale(d->locale.get());
    d->fractionFormatter = makeFormatter(d->localeId, PlatformNumberFormatter::DecimalStyle);
    KRUNumberFormatterSetBogusExponentSymbol(*d->fractionFormatter);

    // The first parser of each list is the locale's own style; its pattern, written without the
    // locale's symbols, is the style's default format string.
    d->currencyString = d->currencyFormatters.front()->format();
    d->percentageString = d->percentageFormatters.front()->format();
    {
        auto scientific = makeFormatter(d->localeId, PlatformNumberFormatter::NoStyle);
        scientific->setFormat(QStringLiteral("#E+00"));
        d->scientificString = scientific->format();
    }
    d->decimalString = d->decimalFormatters.front()->format();

    for (int style = 0; style < 4; ++style) {
        d->transformedDecimalStrings.append(formatStringTransformedForNegativeStyle(d->decimalString, style));
        d->transformedCurrencyStrings.append(formatStringTransformedForNegativeStyle(d->currencyString, style));
        d->transformedPercentageStrings.append(formatStringTransformedForNegativeStyle(d->percentageString, style));
        d->transformedScientificStrings.append(formatStringTransformedForNegativeStyle(d->scientificString, style));
    }
    d->percentSymbol = makeFormatter(d->localeId, PlatformNumberFormatter::NoStyle)->percentSymbol();
}

KRUNumberFormatter::~KRUNumberFormatter() = default;

Ref<KRUNumberFormatter> KRUNumberFormatter::create(const Locale* locale)
{
    return Ref<KRUNumberFormatter>::adopt(new KRUNumberFormatter(locale));
}

Ref<KRUNumberFormatter> KRUNumberFormatter::formatterForLocale(const Locale* locale)
{
    if (locale)
        return create(locale);
    return sDefaultNumberFormatter().get([] { return create(nullptr); });
}

void KRUNumberFormatter::numberPreferencesChanged(Notification*)
{
    Ref<KRUNumberFormatter> shared = sDefaultNumberFormatter().take();
    KRU_ASSERT(shared.get() == this, "Registered wrong formatter for number preference change notification");
    KRURemoveLocaleChangeObserver(this);
    if (shared)
        KRURemoveLocaleChangeObserver(shared.get());
    // `shared` may hold the last reference to this formatter: nothing may touch it after here.
}

Locale* KRUNumberFormatter::locale() const
{
    return d->locale.get();
}

QString KRUNumberFormatter::currencyCode() const
{
    return d->currencyCode;
}

QString KRUNumberFormatter::currencySymbol(const QString& code)
{
    auto found = d->currencyCodeToSymbolMap.constFind(code);
    if (found != d->currencyCodeToSymbolMap.constEnd())
        return *found;
    const QString symbol = PlatformCurrency::symbol(code, d->localeId);
    d->currencyCodeToSymbolMap.insert(code, symbol);
    return symbol;
}

QString KRUNumberFormatter::halfWidthCurrencySymbol(const QString& code)
{
    auto found = d->currencyCodeToHalfWidthSymbolMap.constFind(code);
    if (found != d->currencyCodeToHalfWidthSymbolMap.constEnd())
        return *found;
    const QString symbol = PlatformCurrency::fullwidthToHalfwidth(currencySymbol(code));
    d->currencyCodeToHalfWidthSymbolMap.insert(code, symbol);
    return symbol;
}

QString KRUNumberFormatter::displayName(const QString& code) const
{
    return PlatformCurrency::displayName(code, d->localeId);
}

std::uint16_t KRUNumberFormatter::defaultDecimalPlaces(const QString& code) const
{
    const int digits = PlatformCurrency::defaultFractionDigits(code);
    if (digits < 0) {
        KRULog(1, "Couldn't get decimal info for a currency code.");
        return 0;
    }
    return std::uint16_t(digits);
}

QString KRUNumberFormatter::defaultFormatString(std::int32_t valueType) const
{
    switch (valueType) {
    case 1:
        return d->currencyString;
    case 2:
        return d->percentageString;
    case 3:
        return d->scientificString;
    default:
        return d->decimalString;
    }
}

QString KRUNumberFormatter::defaultFormatString(std::int32_t valueType, std::int32_t negativeStyle) const
{
    const QStringList* table = &d->transformedDecimalStrings;
    if (valueType == 1)
        table = &d->transformedCurrencyStrings;
    else if (valueType == 2)
        table = &d->transformedPercentageStrings;
    else if (valueType == 3)
        table = &d->transformedScientificStrings;
    // Only styles 0 to 3 have a transformed pattern; "none" keeps the locale's own.
    if (negativeStyle < 0 || negativeStyle >= table->size())
        return defaultFormatString(valueType);
    return table->at(negativeStyle);
}

QString KRUNumberFormatter::percentSymbol() const
{
    return d->percentSymbol;
}

// ---------------------------------------------------------------------------------------------
// Class look-ups

QString KRUNumberFormatter::currentLocaleCurrencyCode()
{
    return formatterForLocale(nullptr)->currencyCode();
}

QString KRUNumberFormatter::currencySymbolForCurrencyCode(const QString& code)
{
    return formatterForLocale(nullptr)->currencySymbol(code);
}

QString KRUNumberFormatter::displayNameForCurrencyCode(const QString& code)
{
    return formatterForLocale(nullptr)->displayName(code);
}

std::uint16_t KRUNumberFormatter::defaultDecimalPlacesForCurrencyCode(const QString& code)
{
    return formatterForLocale(nullptr)->defaultDecimalPlaces(code);
}

QStringList KRUNumberFormatter::availableCurrencyCodes()
{
    return PlatformCurrency::isoCodes(false);
}

QStringList KRUNumberFormatter::userVisibleCurrencyCodes()
{
    if (UserDefaults::standard().boolForKey(QStringLiteral("KRTDefaultsShowCompleteCurrencyList")))
        return PlatformCurrency::isoCodes(true);
    QStringList codes = {
        QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("HKD"), QStringLiteral("SGD"),
        QStringLiteral("TWD"), QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("CHF"),
        QStringLiteral("SEK"), QStringLiteral("DKK"), QStringLiteral("NOK"), QStringLiteral("MXN"),
        QStringLiteral("GBP"), QStringLiteral("BRL"), QStringLiteral("INR"), QStringLiteral("KRW"),
        QStringLiteral("JPY"), QStringLiteral("CNY"), QStringLiteral("IDR"), QStringLiteral("RUB"),
        QStringLiteral("TRY"), QStringLiteral("THB"), QStringLiteral("PLN"), QStringLiteral("ZAR"),
        QStringLiteral("ARS"),
    };
    const QString current = currentLocaleCurrencyCode();
    if (!current.isEmpty() && !codes.contains(current))
        codes.prepend(current);
    return codes;
}

const QString& KRUNumberFormatter::numberFormatStringSpecialSymbols()
{
    static const QString symbols = QStringLiteral("0123456789@#.-,E+;'*%") + QChar(0x2030) + QChar(0x00A4);
    return symbols;
}

QString KRUNumberFormatter::defaultFormatStringForValueType(std::int32_t valueType)
{
    return formatterForLocale(nullptr)->defaultFormatString(valueType);
}

QString KRUNumberFormatter::defaultFormatStringForValueType(std::int32_t valueType, std::int32_t negativeStyle)
{
    return formatterForLocale(nullptr)->defaultFormatString(valueType, negativeStyle);
}

QString KRUNumberFormatter::localizedPercentSymbol()
{
    return formatterForLocale(nullptr)->percentSymbol();
}

// ---------------------------------------------------------------------------------------------
// Patterns

QString KRUNumberFormatter::formatStringTransformedForNegativeStyle(const QString& pattern, std::int32_t negativeStyle)
{
    if (negativeStyle < 0 || negativeStyle > 3)
        return pattern;
    const QString positive = KRUPositiveSubpatternOfNumberFormatPattern(pattern);
    QString unsignedPart = positive;
    formatStringReplaceOccurencesOfUnescapedString(unsignedPart, QStringLiteral("-"), QString());
    QString negative;
    switch (negativeStyle) {
    case 0:
        if (positionOfMinusSignInNumberFormatSubpattern(KRUNegativeSubpatternOfNumberFormatPattern(pattern)) == 1)
            negative = unsignedPart + QLatin1Char('-');
        else
            negative = QLatin1Char('-') + unsignedPart;
        break;
    case 1:
        negative = unsignedPart;
        break;
    default:
        negative = QLatin1Char('(') + unsignedPart + QLatin1Char(')');
        break;
    }
    return positive + QLatin1Char(';') + negative;
}

void KRUNumberFormatter::formatStringReplaceOccurencesOfUnescapedString(QString& pattern, const QString& text,
                                                                       const QString& replacement)
{
    if (text.isEmpty())
        return;
    const std::vector<Range> escaped = KRUCreateRangesOfEscapedCharactersInNumberFormatPattern(pattern);
    QString result;
    qsizetype i = 0;
    while (i < pattern.size()) {
        bool inside = false;
        for (const Range& range : escaped) {
            if (range.contains(std::uint32_t(i))) {
                inside = true;
                break;
            }
        }
        if (!inside && QStringView(pattern).mid(i).startsWith(text)) {
            result += replacement;
            i += text.size();
            continue;
        }
        result += pattern.at(i);
        ++i;
    }
    pattern = result;
}

int KRUNumberFormatter::positionOfSymbol(const QString& symbol, const QString& subpattern)
{
    const qsizetype found = subpattern.indexOf(symbol);
    if (found < 0)
        return 0;
    const int first = KRUIndexOfFirstNonPrefixCharacterInNumberFormatSubpattern(subpattern);
    if (first < 0)
        return 0;
    return found >= first ? 1 : 0;
}

int KRUNumberFormatter::positionOfMinusSignInNumberFormatSubpattern(const QString& subpattern)
{
    return positionOfSymbol(QStringLiteral("-"), subpattern);
}

int KRUNumberFormatter::positionOfCurrencySymbolInNumberFormatSubpattern(const QString& subpattern)
{
    return positionOfSymbol(QString(kFormatterCurrencySign), subpattern);
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool KRUNumberFormatter::valueFromString(const QString& text, const KRUPlatformFormatterList& formatters, double* value,
                                         QString* formatString, QString* currencyCode)
{
    for (const auto& formatter : formatters) {
        double read = 0;
        if (KRUImprovedCFNumberFormatterGetValueFromString(*formatter, text, &read)) {
            if (read == 0)
                read = +0.0;
            if (value)
                *value = read;
            if (formatString)
                *formatString = formatter->format();
            if (currencyCode)
                *currencyCode = formatter->currencyCode();
            return true;
        }
        if (value)
            *value = 0;
    }
    if (formatString)
        *formatString = QString();
    if (currencyCode)
        *currencyCode = QString();
    return false;
}

bool KRUNumberFormatter::decimalFromString(const QString& text, double* value, QString* formatString)
{
    return valueFromString(text, d->decimalFormatters, value, formatString, nullptr);
}

bool KRUNumberFormatter::percentageFromString(const QString& text, double* value, QString* formatString)
{
    return valueFromString(text, d->percentageFormatters, value, formatString, nullptr);
}

bool KRUNumberFormatter::scientificFromString(const QString& text, double* value, QString* formatString)
{
    return valueFromString(text, d->scientificFormatters, value, formatString, nullptr);
}

QString KRUNumberFormatter::findCurrencySymbolInString(const QString& text, const QString& additionalCurrencyCode)
{
    const qsizetype n = std::min<qsizetype>(8, text.size());
    const QString head = text.left(n);
    const QString tail = text.right(n);
    const qsizetype tailStart = text.size() - n;
    for (const QString& code : KRUCurrencyCodesForLocale(d->locale.get(), additionalCurrencyCode)) {
        const QString symbol = currencySymbol(code);
        if (symbol.isEmpty())
            continue;
        if (head.contains(symbol) || tail.contains(symbol))
            return text;
        const QString halfWidth = halfWidthCurrencySymbol(code);
        if (halfWidth.isEmpty())
            continue;
        qsizetype at = head.indexOf(halfWidth);
        if (at < 0) {
            at = tail.indexOf(halfWidth);
            if (at >= 0)
                at += tailStart;
        }
        if (at >= 0) {
            QString replaced = text;
            replaced.replace(at, halfWidth.size(), symbol);
            return replaced;
        }
    }
    return QString();
}

bool KRUNumberFormatter::currencyFromString(const QString& text, const QString& additionalCurrencyCode, double* value,
                                            QString* formatString, QString* currencyCode)
{
    const QString found = findCurrencySymbolInString(text, additionalCurrencyCode);
    if (found.isNull()) {
        if (value)
            *value = 0;
        return false;
    }
    if (valueFromString(found, d->currencyFormatters, value, formatString, currencyCode))
        return true;
    if (additionalCurrencyCode.isEmpty())
        return false;
    if (d->additionalCurrencyCode != additionalCurrencyCode || d->additionalCurrencyCodeFormatters.empty()) {
        d->additionalCurrencyCode = additionalCurrencyCode;
        d->additionalCurrencyCodeFormatters =
            KRUCreateArrayOfCurrencyFormattersForLocale(d->locale.get(), QStringList{additionalCurrencyCode});
    }
    return valueFromString(found, d->additionalCurrencyCodeFormatters, value, formatString, currencyCode);
}

bool KRUNumberFormatter::fractionFromString(const QString& text, double* value)
{
    if (value)
        *value = 0;
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0 || slash == text.size() - 1)
        return false;
    const QString left = text.left(slash).trimmed();
    const QString right = text.mid(slash + 1).trimmed();
    double whole = 0;
    bool negativeWhole = false;
    QString numeratorText = left;
    const qsizetype space = left.indexOf(QLatin1Char(' '));
    if (space >= 0) {
        double wholeRead = 0;
        if (!KRUImprovedCFNumberFormatterGetValueFromString(*d->fractionFormatter, left.left(space), &wholeRead))
            return false;
        if (std::fabs(wholeRead - std::round(wholeRead)) > 1e-05)
            return false;
        // "-1 1/2" is minus one and a half, as the fraction writer writes -1.5; "-0 1/2" is -0.5.
        negativeWhole = std::signbit(wholeRead);
        whole = negativeWhole ? -std::floor(-wholeRead + 1e-05) : std::floor(wholeRead + 1e-05);
        numeratorText = left.mid(space + 1);
    }
    double numerator = 0;
    double denominator = 0;
    if (!KRUImprovedCFNumberFormatterGetValueFromString(*d->fractionFormatter, numeratorText, &numerator))
        return false;
    if (!KRUImprovedCFNumberFormatterGetValueFromString(*d->fractionFormatter, right, &denominator))
        return false;
    if (denominator == 0)
        return false;
    const double result = negativeWhole ? whole - numerator / denominator : whole + numerator / denominator;
    if (std::isinf(result) || std::isnan(result))
        return false;
    if (value)
        *value = result;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Functions

bool KRUImprovedCFNumberFormatterGetValueFromString(const PlatformNumberFormatter& formatter, const QString& text,
                                                     double* value)
{
    if (text.isEmpty())
        return false;
    qsizetype parsed = 0;
    double read = 0;
    if (!formatter.getValueFromString(text, &read, &parsed) || parsed != text.size())
        return false;
    if (value)
        *value = read;
    return true;
}

bool KRUGetNumberValueAndTypeFromString(const QString& text, const Locale* locale, double* value,
                                        std::int32_t* valueType, QString* formatString, QString* currencyCode)
{
    return KRUGetNumberValueAndTypeFromStringWithCurrencyCode(text, QString(), locale, value, valueType, formatString,
                                                              currencyCode);
}

bool KRUGetNumberValueAndTypeFromStringWithCurrencyCode(const QString& text, const QString& additionalCurrencyCode,
                                                        const Locale* locale, double* value, std::int32_t* valueType,
                                                        QString* formatString, QString* currencyCode)
{
    if (text.isNull())
        return false;
    if (valueType)
        *valueType = -999;
    Ref<KRUNumberFormatter> formatter = KRUNumberFormatter::formatterForLocale(locale);
    const QString cleaned = KRUCreateStringBySubstitutingCharactersCFNumberFormatterDoesntUnderstand(
        PlatformCurrency::fullwidthToHalfwidth(text));
    double read = 0;
    QString pattern;
    QString code;
    std::int32_t type = -999;
    if (formatter->decimalFromString(cleaned, &read, &pattern))
        type = 0;
    else if (formatter->currencyFromString(cleaned, additionalCurrencyCode, &read, &pattern, &code))
        type = 1;
    else if (formatter->percentageFromString(cleaned, &read, &pattern))
        type = 2;
    else if (formatter->scientificFromString(cleaned, &read, &pattern))
        type = 3;
    else if (formatter->fractionFromString(cleaned, &read)) {
        type = 4;
        pattern = QString();
    }
    if (value)
        *value = type == -999 ? 0 : read;
    if (type == -999) {
        if (formatString)
            *formatString = QString();
        if (currencyCode)
            *currencyCode = QString();
        return false;
    }
    if (valueType)
        *valueType = type;
    if (formatString)
        *formatString = pattern;
    if (currencyCode)
        *currencyCode = code;
    return true;
}

KRUPlatformFormatterList KRUCreateArrayOfDecimalFormattersForLocale(const Locale* locale)
{
    const QString id = localeIdentifierOf(locale);
    KRUPlatformFormatterList list;
    auto decimal = makeFormatter(id, PlatformNumberFormatter::DecimalStyle);
    KRUNumberFormatterSetBogusExponentSymbol(*decimal);
    list.push_back(std::move(decimal));
    for (const char* pattern : {"#,##0;- #,##0", "#,##0;(#,##0)", "#,##0;( #,##0 )"})
        list.push_back(makePatternFormatter(id, QString::fromLatin1(pattern)));
    return list;
}

KRUPlatformFormatterList KRUCreateArrayOfCurrencyFormattersForLocale(const Locale* locale, const QStringList& codes)
{
    const QString id = localeIdentifierOf(locale);
    KRUPlatformFormatterList list;
    auto currency = makeFormatter(id, PlatformNumberFormatter::CurrencyStyle);
    KRUNumberFormatterSetBogusExponentSymbol(*currency);
    list.push_back(std::move(currency));
    const QStringList patterns = currencyPatternsForLocale(id);
    for (const QString& code : codes) {
        KRUPlatformFormatterList forCode = KRUCreateArrayOfCurrencyFormattersForCurrencyCode(locale, patterns, code);
        for (auto& formatter : forCode)
            list.push_back(std::move(formatter));
    }
    return list;
}

KRUPlatformFormatterList KRUCreateArrayOfCurrencyFormattersForCurrencyCode(const Locale* locale,
                                                                           const QStringList& patterns,
                                                                           const QString& code)
{
    const QString id = localeIdentifierOf(locale);
    KRUPlatformFormatterList list;
    for (const QString& pattern : patterns) {
        auto formatter = makeFormatter(id, PlatformNumberFormatter::NoStyle);
        formatter->setFormat(pattern);
        formatter->setCurrencyCode(code);
        KRUNumberFormatterSetBogusExponentSymbol(*formatter);
        list.push_back(std::move(formatter));
    }
    return list;
}

KRUPlatformFormatterList KRUCreateArrayOfPercentageFormattersForLocale(const Locale* locale)
{
    const QString id = localeIdentifierOf(locale);
    KRUPlatformFormatterList list;
    auto percent = makeFormatter(id, PlatformNumberFormatter::PercentStyle);
    KRUNumberFormatterSetBogusExponentSymbol(*percent);
    list.push_back(std::move(percent));
    list.push_back(makePatternFormatter(id, QStringLiteral("#,##0 %")));
    list.push_back(makePatternFormatter(id, QStringLiteral("#,##0%")));
    return list;
}

KRUPlatformFormatterList KRUCreateArrayOfScientificFormattersForLocale(const Locale* locale)
{
    KRUPlatformFormatterList list;
    list.push_back(makeFormatter(localeIdentifierOf(locale), PlatformNumberFormatter::ScientificStyle));
    return list;
}

QStringList KRUCurrencyCodesForLocale(const Locale* locale, const QString& additionalCurrencyCode)
{
    QStringList codes = {PlatformCurrency::currencyCodeForLocale(localeIdentifierOf(locale)), QStringLiteral("USD"),
                         QStringLiteral("JPY"), QStringLiteral("GBP"), QStringLiteral("EUR")};
    if (!additionalCurrencyCode.isEmpty())
        codes.append(additionalCurrencyCode);
    return codes;
}

void KRUNumberFormatterSetBogusExponentSymbol(PlatformNumberFormatter& formatter)
{
    formatter.setExponentSymbol(kBogusExponentSymbol);
}

namespace {

/// The two writing formatters of the current locale, made again after the locale changes.
struct WritingFormatters {
    unsigned generation = 0;
    std::unique_ptr<PlatformNumberFormatter> normal;
    std::unique_ptr<PlatformNumberFormatter> withoutMinusSign;
};

WritingFormatters& writingFormatters()
{
    static WritingFormatters formatters;
    const unsigned generation = kru_detail::currentLocaleGeneration();
    if (!formatters.normal || formatters.generation != generation) {
        const QString id = KRUGetCurrentLocale()->identifier();
        formatters.normal = makeFormatter(id, PlatformNumberFormatter::NoStyle);
        formatters.withoutMinusSign = makeFormatter(id, PlatformNumberFormatter::NoStyle);
        formatters.normal->setRoundingMode(PlatformNumberFormatter::RoundHalfUp);
        formatters.withoutMinusSign->setRoundingMode(PlatformNumberFormatter::RoundHalfUp);
        formatters.generation = generation;
    }
    return formatters;
}

/// A shared en_US formatter with pattern "0" and every fraction digit the value needs.
PlatformNumberFormatter& plainDigitsFormatter()
{
    static std::unique_ptr<PlatformNumberFormatter> formatter = [] {
        auto made = makeFormatter(QStringLiteral("en_US"), PlatformNumberFormatter::NoStyle);
        made->setFormat(QStringLiteral("0"));
        made->setMinimumFractionDigits(0);
        made->setMaximumFractionDigits(INT_MAX);
        return made;
    }();
    return *formatter;
}

} // namespace

QString KRUNumberFormatterStringFromDoubleWithFormat(double value, std::int32_t, const QString& pattern,
                                                     bool isStandardPattern, std::uint16_t minimumDecimalPlaces,
                                                     std::uint16_t maximumDecimalPlaces, bool useGrouping,
                                                     const QString& currencyCode, bool suppressMinusSign)
{
    WritingFormatters& formatters = writingFormatters();
    PlatformNumberFormatter& formatter = suppressMinusSign ? *formatters.withoutMinusSign : *formatters.normal;
    if (!currencyCode.isEmpty()) {
        formatter.setCurrencyCode(currencyCode);
        if (currencyCode == QLatin1String("CHF"))
            formatter.setRoundingIncrement(0);
    }
    if (formatter.format() != pattern)
        formatter.setFormat(pattern);
    if (isStandardPattern) {
        if (maximumDecimalPlaces == kKRUNumberFormatterDecimalPlacesAsManyAsNecessary) {
            formatter.setMinimumFractionDigits(0);
            formatter.setMaximumFractionDigits(INT_MAX);
        } else {
            formatter.setMinimumFractionDigits(minimumDecimalPlaces);
            formatter.setMaximumFractionDigits(maximumDecimalPlaces);
        }
    }
    if (suppressMinusSign)
        formatter.setMinusSign(QStringLiteral(""));
    formatter.setUsesGroupingSeparator(useGrouping);
    if (isStandardPattern)
        formatter.setMinimumIntegerDigits(1);
    return formatter.stringFromDouble(value);
}

std::int32_t KRUNumberFormatterGroupingSizeForLocale(const Locale* locale)
{
    if (locale)
        return makeFormatter(locale->identifier(), PlatformNumberFormatter::DecimalStyle)->groupingSize();
    static std::int32_t cached = -1;
    static unsigned generation = 0;
    const unsigned now = kru_detail::currentLocaleGeneration();
    if (cached < 0 || generation != now) {
        cached = makeFormatter(KRUGetCurrentLocale()->identifier(), PlatformNumberFormatter::DecimalStyle)->groupingSize();
        generation = now;
    }
    return cached;
}

std::int32_t KRUNumberOfDecimalPlacesInValue(double value)
{
    if (!std::isfinite(value) || value == std::trunc(value))
        return 0;
    const QString text = plainDigitsFormatter().stringFromDouble(value);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : std::int32_t(text.size() - point - 1);
}

namespace {
QString separatorOfLocale(const Locale* locale, bool decimal)
{
    auto formatter = makeFormatter(localeIdentifierOf(locale), PlatformNumberFormatter::DecimalStyle);
    return decimal ? formatter->decimalSeparator() : formatter->groupingSeparator();
}
} // namespace

std::int32_t KRUNumberOfDecimalPlacesInNumericString(const QString& text, const Locale* locale)
{
    const QString separator = separatorOfLocale(locale, true);
    if (separator.isEmpty())
        return 0;
    const QString set = KRUSearchCharacterSetForSeparatorCharacter(separator.at(0));
    qsizetype at = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (set.contains(text.at(i))) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return 0;
    std::int32_t count = 0;
    for (qsizetype i = at + 1; i < text.size() && text.at(i).isDigit(); ++i)
        ++count;
    return count;
}

bool KRUIsGroupingSeparatorUsedInNumericString(const QString& text, const Locale* locale)
{
    const QString separator = separatorOfLocale(locale, false);
    if (separator.isEmpty())
        return false;
    const QString set = KRUSearchCharacterSetForSeparatorCharacter(separator.at(0));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!set.contains(text.at(i)))
            continue;
        return i > 0 && i + 1 < text.size() && text.at(i - 1).isDigit() && text.at(i + 1).isDigit();
    }
    return false;
}

QString KRUSearchCharacterSetForSeparatorCharacter(QChar separator)
{
    switch (separator.unicode()) {
    case '.':
    case 0xFF0E:
        return QStringLiteral(".") + QChar(0xFF0E);
    case ',':
    case 0xFF0C:
        return QStringLiteral(",") + QChar(0xFF0C);
    case ' ':
    case 0x00A0:
        return QStringLiteral(" ") + QChar(0x00A0);
    default:
        return QString(separator);
    }
}

std::int32_t KRUNumberOfDecimalPlacesNecessaryToDisplayFullPrecisionInScientificNotation(double value)
{
    auto formatter = makeFormatter(QStringLiteral("en_US"), PlatformNumberFormatter::NoStyle);
    formatter->setFormat(QStringLiteral("0"));
    formatter->setMaximumFractionDigits(INT_MAX);
    const QString text = formatter->stringFromDouble(value);
    const QString insignificant = QStringLiteral("0.-");
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (insignificant.contains(text.at(i)))
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    if (first < 0 || first == text.size() - 1)
        return 0;
    std::int32_t distance = std::int32_t(last - first);
    const qsizetype point = text.indexOf(QLatin1Char('.'), first);
    if (point >= 0 && point < last)
        --distance;
    return distance;
}

std::int32_t KRUNumberOfTrailingZerosInMantissaWhenFormattedAsScientific(double value, std::int32_t digits)
{
    static std::unique_ptr<PlatformNumberFormatter> formatter = [] {
        auto made = makeFormatter(QStringLiteral("en_US"), PlatformNumberFormatter::NoStyle);
        made->setFormat(QStringLiteral("#E+00"));
        return made;
    }();
    formatter->setMinimumFractionDigits(digits);
    formatter->setMaximumFractionDigits(digits);
    formatter->setMinimumIntegerDigits(1);
    const QString text = formatter->stringFromDouble(value);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype exponent = text.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (point < 0 || exponent < 0 || exponent < point)
        return 0;
    std::int32_t zeros = 0;
    for (qsizetype i = exponent - 1; i > point && text.at(i) == QLatin1Char('0'); --i)
        ++zeros;
    return zeros;
}

QString KRUNumberFormatterStringByUnescapingFormatString(const QString& pattern)
{
    QString result;
    result.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern.at(i);
        if (ch != QLatin1Char('\'')) {
            result += ch;
            continue;
        }
        if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
            result += QLatin1Char('\'');
            ++i;
        }
        // A lone quote opens or closes literal text and is dropped.
    }
    return result;
}

QString KRUNumberFormatterStringFromValueType(std::int32_t valueType)
{
    switch (valueType) {
    case 0:
        return QStringLiteral("decimal");
    case 1:
        return QStringLiteral("currency");
    case 2:
        return QStringLiteral("percentage");
    case 3:
        return QStringLiteral("scientific");
    case 4:
        return QStringLiteral("fraction");
    case 5:
        return QStringLiteral("base");
    default:
        return QStringLiteral("unknown");
    }
}

QString KRUNumberFormatterStringFromNegativeStyle(std::int32_t negativeStyle)
{
    switch (negativeStyle) {
    case 0:
        return QStringLiteral("minus");
    case 1:
        return QStringLiteral("red only");
    case 2:
        return QStringLiteral("parentheses");
    case 3:
        return QStringLiteral("red and parentheses");
    case 4:
        return QStringLiteral("none");
    default:
        return QStringLiteral("unknown");
    }
}

QString KRUNumberFormatterStringFromFractionAccuracy(std::int32_t fractionAccuracy)
{
    switch (fractionAccuracy) {
    case -1:
        return QStringLiteral("up to 1 digit");
    case -2:
        return QStringLiteral("up to 2 digits");
    case -3:
        return QStringLiteral("up to 3 digits");
    default:
        if (fractionAccuracy > 0)
            return QStringLiteral("1/%1").arg(fractionAccuracy);
        return QStringLiteral("unknown");
    }
}

#include "PlatformNumberFormatter.h"

#include <QStringList>

#include <unicode/ucurr.h>
#include <unicode/uenum.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/utrans.h>

#include <mutex>
#include <vector>

namespace {

const UChar* uchars(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

QString fromUChars(const UChar* text, int32_t length)
{
    return QString(reinterpret_cast<const QChar*>(text), length);
}

/// Runs an ICU call that writes text into a buffer, growing the buffer once when it is too small.
template <class Call>
QString readText(Call call)
{
    std::vector<UChar> buffer(128);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = call(buffer.data(), int32_t(buffer.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(std::size_t(length) + 1);
        status = U_ZERO_ERROR;
        length = call(buffer.data(), int32_t(buffer.size()), &status);
    }
    if (U_FAILURE(status))
        return QString();
    return fromUChars(buffer.data(), length);
}

} // namespace

struct PlatformNumberFormatter::Private {
    QString locale;
    QByteArray localeBytes;
    UNumberFormat* format = nullptr;

    ~Private()
    {
        if (format)
            unum_close(format);
    }

    QString symbol(UNumberFormatSymbol which) const
    {
        return readText([&](UChar* buffer, int32_t size, UErrorCode* status) {
            return unum_getSymbol(format, which, buffer, size, status);
        });
    }
    void setSymbol(UNumberFormatSymbol which, const QString& value)
    {
        UErrorCode status = U_ZERO_ERROR;
        unum_setSymbol(format, which, uchars(value), int32_t(value.size()), &status);
    }
};

PlatformNumberFormatter::PlatformNumberFormatter(std::unique_ptr<Private> p) : d(std::move(p)) {}
PlatformNumberFormatter::~PlatformNumberFormatter() = default;

std::unique_ptr<PlatformNumberFormatter> PlatformNumberFormatter::create(const QString& localeIdentifier, Style style)
{
    auto p = std::make_unique<Private>();
    p->locale = localeIdentifier;
    p->localeBytes = localeIdentifier.toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    static const QString barePattern = QStringLiteral("#");
    switch (style) {
    case NoStyle:
        p->format = unum_open(UNUM_PATTERN_DECIMAL, uchars(barePattern), int32_t(barePattern.size()),
                              p->localeBytes.constData(), nullptr, &status);
        break;
    case DecimalStyle:
        p->format = unum_open(UNUM_DECIMAL, nullptr, 0, p->localeBytes.constData(), nullptr, &status);
        break;
    case CurrencyStyle:
        p->format = unum_open(UNUM_CURRENCY, nullptr, 0, p->localeBytes.constData(), nullptr, &status);
        break;
    case PercentStyle:
        p->format = unum_open(UNUM_PERCENT, nullptr, 0, p->localeBytes.constData(), nullptr, &status);
        break;
    case ScientificStyle:
        p->format = unum_open(UNUM_SCIENTIFIC, nullptr, 0, p->localeBytes.constData(), nullptr, &status);
        break;
    }
    if (U_FAILURE(status) || !p->format)
        return nullptr;
    return std::unique_ptr<PlatformNumberFormatter>(new PlatformNumberFormatter(std::move(p)));
}

const QString& PlatformNumberFormatter::localeIdentifier() const
{
    return d->locale;
}

QString PlatformNumberFormatter::format() const
{
    return readText([&](UChar* buffer, int32_t size, UErrorCode* status) {
        return unum_toPattern(d->format, false, buffer, size, status);
    });
}

void PlatformNumberFormatter::setFormat(const QString& pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError error;
    unum_applyPattern(d->format, false, uchars(pattern), int32_t(pattern.size()), &error, &status);
}

QString PlatformNumberFormatter::stringFromDouble(double value) const
{
    return readText([&](UChar* buffer, int32_t size, UErrorCode* status) {
        return unum_formatDouble(d->format, value, buffer, size, nullptr, status);
    });
}

bool PlatformNumberFormatter::getValueFromString(const QString& text, double* value, qsizetype* parsedLength) const
{
    int32_t position = parsedLength ? int32_t(*parsedLength) : 0;
    const int32_t start = position;
    UErrorCode status = U_ZERO_ERROR;
    const double result = unum_parseDouble(d->format, uchars(text), int32_t(text.size()), &position, &status);
    if (U_FAILURE(status) || position == start) {
        if (parsedLength)
            *parsedLength = start;
        return false;
    }
    if (value)
        *value = result;
    if (parsedLength)
        *parsedLength = position;
    return true;
}

QString PlatformNumberFormatter::currencyCode() const
{
    return readText([&](UChar* buffer, int32_t size, UErrorCode* status) {
        return unum_getTextAttribute(d->format, UNUM_CURRENCY_CODE, buffer, size, status);
    });
}

void PlatformNumberFormatter::setCurrencyCode(const QString& code)
{
    UErrorCode status = U_ZERO_ERROR;
    unum_setTextAttribute(d->format, UNUM_CURRENCY_CODE, uchars(code), int32_t(code.size()), &status);
}

void PlatformNumberFormatter::setRoundingMode(RoundingMode mode)
{
    unum_setAttribute(d->format, UNUM_ROUNDING_MODE, int32_t(mode));
}

void PlatformNumberFormatter::setRoundingIncrement(double increment)
{
    unum_setDoubleAttribute(d->format, UNUM_ROUNDING_INCREMENT, increment);
}

void PlatformNumberFormatter::setMinimumFractionDigits(int digits)
{
    unum_setAttribute(d->format, UNUM_MIN_FRACTION_DIGITS, digits);
}

void PlatformNumberFormatter::setMaximumFractionDigits(int digits)
{
    unum_setAttribute(d->format, UNUM_MAX_FRACTION_DIGITS, digits);
}

void PlatformNumberFormatter::setMinimumIntegerDigits(int digits)
{
    unum_setAttribute(d->format, UNUM_MIN_INTEGER_DIGITS, digits);
}

void PlatformNumberFormatter::setUsesGroupingSeparator(bool uses)
{
    unum_setAttribute(d->format, UNUM_GROUPING_USED, uses ? 1 : 0);
}

int PlatformNumberFormatter::groupingSize() const
{
    return unum_getAttribute(d->format, UNUM_GROUPING_SIZE);
}

QString PlatformNumberFormatter::exponentSymbol() const
{
    return d->symbol(UNUM_EXPONENTIAL_SYMBOL);
}

void PlatformNumberFormatter::setExponentSymbol(const QString& symbol)
{
    d->setSymbol(UNUM_EXPONENTIAL_SYMBOL, symbol);
}

QString PlatformNumberFormatter::minusSign() const
{
    return d->symbol(UNUM_MINUS_SIGN_SYMBOL);
}

void PlatformNumberFormatter::setMinusSign(const QString& sign)
{
    d->setSymbol(UNUM_MINUS_SIGN_SYMBOL, sign);
}

QString PlatformNumberFormatter::decimalSeparator() const
{
    return d->symbol(UNUM_DECIMAL_SEPARATOR_SYMBOL);
}

void PlatformNumberFormatter::setDecimalSeparator(const QString& separator)
{
    d->setSymbol(UNUM_DECIMAL_SEPARATOR_SYMBOL, separator);
}

QString PlatformNumberFormatter::groupingSeparator() const
{
    return d->symbol(UNUM_GROUPING_SEPARATOR_SYMBOL);
}

QString PlatformNumberFormatter::percentSymbol() const
{
    return d->symbol(UNUM_PERCENT_SYMBOL);
}

QString PlatformNumberFormatter::currencySymbol() const
{
    return d->symbol(UNUM_CURRENCY_SYMBOL);
}

namespace PlatformCurrency {

QString currencyCodeForLocale(const QString& localeIdentifier)
{
    const QByteArray locale = localeIdentifier.toUtf8();
    QString code = readText([&](UChar* buffer, int32_t size, UErrorCode* status) {
        return ucurr_forLocale(locale.constData(), buffer, size, status);
    });
    if (!code.isEmpty())
        return code;
    // A locale without a region ("en") names its currency through the region it most likely means.
    char likely[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    uloc_addLikelySubtags(locale.constData(), likely, sizeof likely, &status);
    if (U_FAILURE(status))
        return QString();
    return readText([&](UChar* buffer, int32_t size, UErrorCode* status) {
        return ucurr_forLocale(likely, buffer, size, status);
    });
}

namespace {
QString currencyName(const QString& code, const QString& localeIdentifier, UCurrNameStyle style)
{
    if (code.size() != 3)
        return QString();
    const QByteArray locale = localeIdentifier.toUtf8();
    UBool isChoiceFormat = false;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    const UChar* name = ucurr_getName(uchars(code), locale.constData(), style, &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || !name)
        return QString();
    return fromUChars(name, length);
}
} // namespace

QString symbol(const QString& code, const QString& localeIdentifier)
{
    return currencyName(code, localeIdentifier, UCURR_SYMBOL_NAME);
}

QString displayName(const QString& code, const QString& localeIdentifier)
{
    return currencyName(code, localeIdentifier, UCURR_LONG_NAME);
}

int defaultFractionDigits(const QString& code)
{
    if (code.size() != 3)
        return -1;
    UErrorCode status = U_ZERO_ERROR;
    // The library answers the fallback of 2 for any three letters; only a known code has digits.
    static const QStringList known = isoCodes(false);
    if (!known.contains(code))
        return -1;
    const int32_t digits = ucurr_getDefaultFractionDigits(uchars(code), &status);
    return U_FAILURE(status) ? -1 : digits;
}

QStringList isoCodes(bool commonOnly)
{
    QStringList codes;
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t selection = commonOnly ? (UCURR_COMMON | UCURR_NON_DEPRECATED) : UCURR_ALL;
    UEnumeration* all = ucurr_openISOCurrencies(selection, &status);
    if (U_FAILURE(status))
        return codes;
    int32_t length = 0;
    while (const char* code = uenum_next(all, &length, &status)) {
        if (U_FAILURE(status))
            break;
        codes.append(QString::fromLatin1(code, length));
    }
    uenum_close(all);
    codes.sort();
    return codes;
}

QString fullwidthToHalfwidth(const QString& text)
{
    static std::mutex mutex;
    static UTransliterator* transform = [] {
        static const QString id = QStringLiteral("Fullwidth-Halfwidth");
        UErrorCode status = U_ZERO_ERROR;
        UTransliterator* made = utrans_openU(uchars(id), int32_t(id.size()), UTRANS_FORWARD, nullptr, 0, nullptr, &status);
        return U_FAILURE(status) ? nullptr : made;
    }();
    if (!transform || text.isEmpty())
        return text;
    std::lock_guard lock(mutex);
    std::vector<UChar> buffer(std::size_t(text.size()) * 2 + 16);
    std::copy(text.utf16(), text.utf16() + text.size(), buffer.begin());
    int32_t length = int32_t(text.size());
    int32_t limit = length;
    UErrorCode status = U_ZERO_ERROR;
    utrans_transUChars(transform, buffer.data(), &length, int32_t(buffer.size()), 0, &limit, &status);
    if (U_FAILURE(status))
        return text;
    return fromUChars(buffer.data(), length);
}

} // namespace PlatformCurrency

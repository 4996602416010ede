#include "Decimal.h"
#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr std::uint64_t kTen19 = 10000000000000000000ULL; // the first 20-digit number

int digitCount(std::uint64_t value) noexcept
{
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

Decimal normalised(std::uint64_t mantissa, long long exponent, bool negative) noexcept
{
    if (mantissa == 0)
        return Decimal{};
    while (mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    if (exponent > Decimal::MaxExponent || exponent < Decimal::MinExponent - Decimal::MaxDigits)
        return exponent > 0 ? Decimal::notANumber() : Decimal{};
    while (exponent < Decimal::MinExponent) {
        // Too small to hold exactly: drop digits, rounding half up.
        const std::uint64_t last = mantissa % 10;
        mantissa = mantissa / 10 + (last >= 5 ? 1 : 0);
        ++exponent;
        if (mantissa == 0)
            return Decimal{};
    }
    Decimal result;
    result.mantissa = mantissa;
    result.exponent = std::int32_t(exponent);
    result.negative = negative;
    return result;
}

template <class Char>
std::optional<Decimal> decimalFromCharacters(const Char* p, const Char* end)
{
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t mantissa = 0;
    long long exponent = 0;
    int digits = 0; // significant digits taken into the mantissa
    bool anyDigit = false;
    bool roundUp = false;
    bool droppedDigit = false;
    auto takeDigit = [&](int digit, bool fractional) {
        anyDigit = true;
        if (digits == 0 && digit == 0) {
            if (fractional)
                --exponent;
            return;
        }
        if (digits < Decimal::MaxDigits) {
            mantissa = mantissa * 10 + std::uint64_t(digit);
            ++digits;
            if (fractional)
                --exponent;
            return;
        }
        if (!droppedDigit)
            roundUp = digit >= 5;
        droppedDigit = true;
        if (!fractional)
            ++exponent;
    };
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        takeDigit(*p - '0', false);
    if (p < end && *p == '.') {
        ++p;
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            takeDigit(*p - '0', true);
    }
    if (!anyDigit)
        return std::nullopt;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        if (p == end || *p < '0' || *p > '9')
            return std::nullopt;
        long long value = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            value = value * 10 + (*p - '0');
            if (value > 100000)
                return std::nullopt;
        }
        exponent += negativeExponent ? -value : value;
    }
    if (p != end)
        return std::nullopt;
    if (roundUp)
        ++mantissa;
    if (mantissa >= kTen19) {
        mantissa /= 10;
        ++exponent;
    }
    if (mantissa != 0 && exponent + digitCount(mantissa) - 1 > Decimal::MaxExponent + Decimal::MaxDigits)
        return std::nullopt;
    Decimal result = normalised(mantissa, exponent, negative);
    if (result.nan)
        return std::nullopt;
    return result;
}

} // namespace

Decimal Decimal::make(std::uint64_t mantissa, int exponent, bool negative) noexcept
{
    long long e = exponent;
    // Keep at most 19 digits: a 20-digit mantissa loses its last digit, rounded half up.
    if (mantissa >= kTen19) {
        const std::uint64_t last = mantissa % 10;
        mantissa /= 10;
        ++e;
        if (last >= 5)
            ++mantissa; // at most 1844674407370955162, still 19 digits
    }
    return normalised(mantissa, e, negative);
}

Decimal Decimal::fromLongLong(long long value) noexcept
{
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
    return make(magnitude, 0, negative);
}

Decimal Decimal::fromUnsignedLongLong(unsigned long long value) noexcept
{
    return make(value, 0, false);
}

Decimal Decimal::fromDouble(double value) noexcept
{
    if (!std::isfinite(value))
        return notANumber();
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc())
        return notANumber();
    return fromCharacters(static_cast<const char*>(buffer), end).value_or(notANumber());
}

std::optional<Decimal> Decimal::fromString(const QString& text)
{
    const QString trimmed = text.trimmed();
    const auto* units = reinterpret_cast<const char16_t*>(trimmed.utf16());
    return decimalFromCharacters(units, units + trimmed.size());
}

std::optional<Decimal> Decimal::fromCharacters(const char16_t* begin, const char16_t* end)
{
    return decimalFromCharacters(begin, end);
}

std::optional<Decimal> Decimal::fromCharacters(const char* begin, const char* end)
{
    return decimalFromCharacters(begin, end);
}

namespace {

/// The text of the decimal's members into the buffer, which holds at least the longest text they
/// can need.
std::size_t writeDecimalText(const Decimal& value, char* text)
{
    if (value.nan) {
        std::memcpy(text, "NaN", 3);
        return 3;
    }
    char digits[24];
    const std::size_t digitCount = std::size_t(std::to_chars(digits, digits + sizeof digits, value.mantissa).ptr - digits);
    std::size_t length = 0;
    const auto put = [&](const char* from, std::size_t count) {
        std::memcpy(text + length, from, count);
        length += count;
    };
    const auto putZeros = [&](std::size_t count) {
        std::memset(text + length, '0', count);
        length += count;
    };
    if (value.negative)
        text[length++] = '-';
    if (value.mantissa == 0 || value.exponent >= 0) {
        put(digits, digitCount);
        if (value.mantissa != 0)
            putZeros(std::size_t(value.exponent));
    } else {
        const long long integerDigits = (long long)digitCount + value.exponent;
        if (integerDigits > 0) {
            put(digits, std::size_t(integerDigits));
            text[length++] = '.';
            put(digits + integerDigits, digitCount - std::size_t(integerDigits));
        } else {
            put("0.", 2);
            putZeros(std::size_t(-integerDigits));
            put(digits, digitCount);
        }
    }
    return length;
}

/// At least the length of the text writeDecimalText writes for the value: a sign, a point, a
/// leading zero, the digits of the mantissa and no more zeros than the exponent's size.
std::size_t longestDecimalText(const Decimal& value)
{
    const long long exponent = value.exponent;
    return 3 + 20 + std::size_t(exponent < 0 ? -exponent : exponent);
}

} // namespace

QString Decimal::toString() const
{
    // Written into one buffer, on the stack for any normalised value: writers call this for every
    // number they put out.
    char onStack[TextCapacity];
    if (const std::size_t length = toCharacters(onStack))
        return QString::fromLatin1(onStack, qsizetype(length));
    std::string onHeap(longestDecimalText(*this), '\0');
    return QString::fromLatin1(onHeap.data(), qsizetype(writeDecimalText(*this, onHeap.data())));
}

std::size_t Decimal::toCharacters(char (&buffer)[TextCapacity]) const
{
    if (longestDecimalText(*this) > TextCapacity)
        return 0;
    return writeDecimalText(*this, buffer);
}

double Decimal::toDouble() const
{
    if (nan)
        return std::nan("");
    // Let the correctly rounding reader do the work on the scientific form.
    const std::string text = (negative ? "-" : "") + std::to_string(mantissa) + "e" + std::to_string(exponent);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return exponent > 0 ? (negative ? -HUGE_VAL : HUGE_VAL) : (negative ? -0.0 : 0.0);
    return value;
}

int Decimal::compare(const Decimal& a, const Decimal& b) noexcept
{
    if (a.nan || b.nan)
        return a.nan == b.nan ? 0 : (a.nan ? -1 : 1);
    const int signA = a.mantissa == 0 ? 0 : (a.negative ? -1 : 1);
    const int signB = b.mantissa == 0 ? 0 : (b.negative ? -1 : 1);
    if (signA != signB)
        return signA < signB ? -1 : 1;
    if (signA == 0)
        return 0;
    // Same sign: compare magnitudes by the position of the leading digit, then digit by digit.
    const std::string da = std::to_string(a.mantissa);
    const std::string db = std::to_string(b.mantissa);
    const long long leadA = (long long)da.size() + a.exponent;
    const long long leadB = (long long)db.size() + b.exponent;
    int magnitude = 0;
    if (leadA != leadB) {
        magnitude = leadA < leadB ? -1 : 1;
    } else {
        const std::size_t n = std::max(da.size(), db.size());
        for (std::size_t i = 0; i < n && magnitude == 0; ++i) {
            const char ca = i < da.size() ? da[i] : '0';
            const char cb = i < db.size() ? db[i] : '0';
            if (ca != cb)
                magnitude = ca < cb ? -1 : 1;
        }
    }
    return signA > 0 ? magnitude : -magnitude;
}

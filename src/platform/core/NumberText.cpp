#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

/// Lays out the digits and exponent of a scientific form "d.ddde±x" in %g's manner.
QString layOut(const char* begin, const char* end)
{
    std::string text(begin, end);
    std::string sign;
    if (!text.empty() && text[0] == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const int exponent = std::stoi(text.substr(e + 1));
    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits += c;
    }
    std::string result;
    if (exponent < -4 || exponent >= 17) {
        result = digits.substr(0, 1);
        if (digits.size() > 1)
            result += "." + digits.substr(1);
        const int magnitude = std::abs(exponent);
        result += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10)
            result += '0';
        result += std::to_string(magnitude);
    } else if (exponent < 0) {
        result = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else if (std::size_t(exponent) + 1 >= digits.size()) {
        result = digits + std::string(std::size_t(exponent) + 1 - digits.size(), '0');
    } else {
        result = digits.substr(0, std::size_t(exponent) + 1) + "." + digits.substr(std::size_t(exponent) + 1);
    }
    return QString::fromLatin1(sign + result);
}

template <class Float>
QString shortestText(Float value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return layOut(buffer, result.ptr);
}

} // namespace

QString shortestDoubleText(double value)
{
    return shortestText(value);
}

QString shortestFloatText(float value)
{
    return shortestText(value);
}

#include "StringNumbers.h"

#include "Number.h"
#include "String.h"

#include <QLocale>

#include <limits>

namespace StringNumbers {
namespace {

qsizetype skipSpace(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

long long integerValue(const QString& text)
{
    qsizetype i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    unsigned long long magnitude = 0;
    const unsigned long long limit = negative ? 1ull + std::numeric_limits<long long>::max()
                                              : std::numeric_limits<long long>::max();
    for (; i < text.size() && isDigit(text.at(i)); ++i) {
        const unsigned digit = text.at(i).unicode() - u'0';
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<long long>(magnitude);
    return magnitude == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
}

double doubleValue(const QString& text)
{
    // Take the longest prefix of the form [sign] digits [. digits] [e [sign] digits] and read it
    // in the C locale (the process locale may use a decimal comma).
    qsizetype i = skipSpace(text);
    const qsizetype start = i;
    auto digits = [&] {
        qsizetype from = i;
        while (i < text.size() && isDigit(text.at(i)))
            ++i;
        return i > from;
    };
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    bool any = digits();
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        any = digits() || any;
    }
    if (!any)
        return 0;
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype mark = i++;
        if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
            ++i;
        if (!digits())
            i = mark;
    }
    return QLocale::c().toDouble(QStringView(text).mid(start, i - start));
}

bool boolValue(const QString& text)
{
    const qsizetype i = skipSpace(text);
    if (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'Y' || c == u'y' || c == u'T' || c == u't')
            return true;
    }
    return doubleValue(text) != 0;
}

bool boolValueOfObject(const Object* value)
{
    if (const auto* number = objectCast<const Number>(value))
        return number->boolValue();
    if (const auto* text = objectCast<const String>(value))
        return boolValue(text->string());
    return false;
}

int hexDigitValue(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

} // namespace StringNumbers

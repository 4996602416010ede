#include "CharacterSet.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <vector>

CharacterSet::CharacterSet() : m_contains([](char32_t) { return false; }) {}

CharacterSet::CharacterSet(std::function<bool(char32_t)> contains) : m_contains(std::move(contains)) {}

CharacterSet CharacterSet::fromString(const QString& characters)
{
    std::vector<char32_t> points;
    for (char32_t point : characters.toUcs4())
        points.push_back(point);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return CharacterSet([points = std::move(points)](char32_t c) { return std::binary_search(points.begin(), points.end(), c); });
}

CharacterSet CharacterSet::fromRange(char32_t first, char32_t length)
{
    return CharacterSet([first, length](char32_t c) { return c >= first && c - first < length; });
}

CharacterSet CharacterSet::fromPredicate(std::function<bool(char32_t)> contains)
{
    return CharacterSet(std::move(contains));
}

namespace {
bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}
bool isHorizontalSpace(char32_t c)
{
    return c == u' ' || c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}
} // namespace

CharacterSet CharacterSet::whitespace()
{
    return CharacterSet(isHorizontalSpace);
}

CharacterSet CharacterSet::whitespaceAndNewline()
{
    return CharacterSet([](char32_t c) { return isHorizontalSpace(c) || isNewline(c); });
}

CharacterSet CharacterSet::newline()
{
    return CharacterSet(isNewline);
}

CharacterSet CharacterSet::decimalDigits()
{
    return CharacterSet([](char32_t c) { return QChar::category(c) == QChar::Number_DecimalDigit; });
}

CharacterSet CharacterSet::letters()
{
    return CharacterSet([](char32_t c) { return QChar::isLetter(c) || QChar::isMark(c); });
}

CharacterSet CharacterSet::alphanumerics()
{
    return CharacterSet([](char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); });
}

CharacterSet CharacterSet::punctuation()
{
    return CharacterSet([](char32_t c) { return QChar::isPunct(c); });
}

CharacterSet CharacterSet::controlCharacters()
{
    return CharacterSet([](char32_t c) {
        const QChar::Category category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Other_Format;
    });
}

CharacterSet CharacterSet::uppercaseLetters()
{
    return CharacterSet([](char32_t c) { return QChar::isUpper(c) || QChar::isTitleCase(c); });
}

CharacterSet CharacterSet::lowercaseLetters()
{
    return CharacterSet([](char32_t c) { return QChar::isLower(c); });
}

CharacterSet CharacterSet::illegalCharacters()
{
    return CharacterSet([](char32_t c) { return QChar::category(c) == QChar::Other_NotAssigned; });
}

CharacterSet CharacterSet::inverted() const
{
    return CharacterSet([inner = m_contains](char32_t c) { return !inner(c); });
}

CharacterSet CharacterSet::united(const CharacterSet& other) const
{
    return CharacterSet([a = m_contains, b = other.m_contains](char32_t c) { return a(c) || b(c); });
}

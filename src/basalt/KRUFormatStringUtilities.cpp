#include "KRUFormatStringUtilities.h"

#include "KRUAssert.h"

namespace {

bool isEscaped(const std::vector<Range>& escaped, qsizetype index)
{
    for (const Range& range : escaped) {
        if (range.contains(std::uint32_t(index)))
            return true;
    }
    return false;
}

std::int32_t firstUnescapedSymbol(const QString& subpattern, const std::vector<Range>& escaped)
{
    for (qsizetype i = 0; i < subpattern.size(); ++i) {
        if (numberSymbols().contains(subpattern.at(i).unicode()) && !isEscaped(escaped, i))
            return std::int32_t(i);
    }
    return -1;
}

std::int32_t lastUnescapedSymbol(const QString& subpattern, const std::vector<Range>& escaped)
{
    for (qsizetype i = subpattern.size() - 1; i >= 0; --i) {
        if (numberSymbols().contains(subpattern.at(i).unicode()) && !isEscaped(escaped, i))
            return std::int32_t(i);
    }
    return -1;
}

} // namespace

std::vector<Range> createRangesOfEscapedCharactersInNumberFormatPattern(const QString& pattern)
{
    std::vector<Range> ranges;
    qsizetype from = 0;
    for (;;) {
        const qsizetype quote = pattern.indexOf(u'\'', from);
        if (quote < 0)
            break;
        const qsizetype closing = quote + 1 < pattern.size() ? pattern.indexOf(u'\'', quote + 1) : -1;
        if (closing < 0) {
            ranges.push_back({std::uint32_t(quote), std::uint32_t(pattern.size() - quote)});
            break;
        }
        ranges.push_back({std::uint32_t(quote), std::uint32_t(closing - quote + 1)});
        from = closing + 1;
    }
    return ranges;
}

QString stringByRemovingEscapedCharactersFromNumberFormatPattern(const QString& pattern)
{
    const std::vector<Range> escaped = createRangesOfEscapedCharactersInNumberFormatPattern(pattern);
    if (escaped.empty())
        return pattern;
    QString result = pattern;
    qsizetype removed = 0;
    for (const Range& range : escaped) {
        result.remove(qsizetype(range.location) - removed, range.length);
        removed += range.length;
    }
    return result;
}

bool isNumberFormatPattern(const QString& pattern)
{
    const QString plain = stringByRemovingEscapedCharactersFromNumberFormatPattern(pattern);
    for (QChar c : plain) {
        if (numberSymbols().contains(c.unicode()))
            return true;
    }
    return false;
}

std::int32_t indexOfNumberFormatSubpatternSeparator(const QString& pattern)
{
    const std::vector<Range> escaped = createRangesOfEscapedCharactersInNumberFormatPattern(pattern);
    for (qsizetype index = pattern.indexOf(u';'); index >= 0; index = pattern.indexOf(u';', index + 1)) {
        if (!isEscaped(escaped, index))
            return std::int32_t(index);
    }
    return -1;
}

QString positiveSubpatternOfNumberFormatPattern(const QString& pattern)
{
    const std::int32_t separator = indexOfNumberFormatSubpatternSeparator(pattern);
    return separator < 0 ? pattern : pattern.left(separator);
}

QString negativeSubpatternOfNumberFormatPattern(const QString& pattern)
{
    const std::int32_t separator = indexOfNumberFormatSubpatternSeparator(pattern);
    return separator < 0 ? QString(u""_qs) : pattern.mid(separator + 1);
}

const CharacterSet& numberSymbols()
{
    static const CharacterSet symbols = CharacterSet::fromString(QStringLiteral("0123456789#@"));
    return symbols;
}

std::int32_t indexOfFirstNonPrefixCharacterInNumberFormatSubpattern(const QString& subpattern)
{
    const std::int32_t index = firstUnescapedSymbol(subpattern, createRangesOfEscapedCharactersInNumberFormatPattern(subpattern));
    KRU_CASSERT(index >= 0, "invalid number format subpattern");
    return index;
}

std::int32_t indexOfLastNonSuffixCharacterInNumberFormatSubpattern(const QString& subpattern)
{
    const std::int32_t index = lastUnescapedSymbol(subpattern, createRangesOfEscapedCharactersInNumberFormatPattern(subpattern));
    KRU_CASSERT(index >= 0, "invalid number format subpattern");
    return index;
}

QString prefixOfNumberFormatSubpattern(const QString& subpattern)
{
    const std::int32_t first = indexOfFirstNonPrefixCharacterInNumberFormatSubpattern(subpattern);
    return first < 0 ? QString(u""_qs) : subpattern.left(first);
}

QString suffixOfNumberFormatSubpattern(const QString& subpattern)
{
    const std::int32_t last = indexOfLastNonSuffixCharacterInNumberFormatSubpattern(subpattern);
    return subpattern.mid(last + 1);
}

QString numberPortionOfNumberFormatSubpattern(const QString& subpattern)
{
    const std::int32_t first = indexOfFirstNonPrefixCharacterInNumberFormatSubpattern(subpattern);
    const std::int32_t last = indexOfLastNonSuffixCharacterInNumberFormatSubpattern(subpattern);
    if (first < 0 || last < first)
        return QString(u""_qs);
    return subpattern.mid(first, last - first + 1);
}

QString createStringBySubstitutingCharactersCFNumberFormatterDoesntUnderstand(const QString& text)
{
    const auto minus = [](QChar c) { return c == QChar(0x2212) || c == QChar(0xFE63) || c == QChar(0xFF0D); };
    const auto plus = [](QChar c) { return c == QChar(0xFE62) || c == QChar(0xFF0B); };
    qsizetype first = 0;
    while (first < text.size() && !minus(text.at(first)) && !plus(text.at(first)))
        ++first;
    if (first == text.size())
        return text;
    QString result = text;
    for (qsizetype i = first; i < result.size(); ++i) {
        if (minus(result.at(i)))
            result[i] = u'-';
        else if (plus(result.at(i)))
            result[i] = u'+';
    }
    return result;
}

QString stringByReplacing4DigitYearStringWith2DigitYearString(const QString& format)
{
    QString result = format;
    result.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    return result;
}

QString stringByReplacing2DigitYearStringWith4DigitYearString(const QString& format)
{
    QString result = format;
    result.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return result;
}

QString formatMenuItemTitleFromFormatName(const QString& name)
{
    if (name.size() <= 55)
        return name;
    return name.left(27) + QChar(0x2026) + name.right(27);
}

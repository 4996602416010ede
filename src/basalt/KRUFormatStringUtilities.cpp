#include "KRUFormatStringUtilities.h"

#include "KRUAssert.h"

namespace {

bool isEscaped(const std::vector<Range>& ranges, qsizetype index)
{
    for (const Range& range : ranges) {
        if (range.contains(std::uint32_t(index)))
            return true;
    }
    return false;
}

bool isNumberSymbol(QChar ch)
{
    return KRUNumberFormatNumberSymbols().contains(ch);
}

} // namespace

const QString& KRUNumberFormatNumberSymbols()
{
    static const QString symbols = QStringLiteral("0123456789#@");
    return symbols;
}

std::vector<Range> KRUCreateRangesOfEscapedCharactersInNumberFormatPattern(const QString& pattern)
{
    std::vector<Range> ranges;
    qsizetype from = 0;
    const qsizetype length = pattern.size();
    while (from < length) {
        const qsizetype open = pattern.indexOf(QLatin1Char('\''), from);
        if (open < 0)
            break;
        const qsizetype close = open + 1 < length ? pattern.indexOf(QLatin1Char('\''), open + 1) : -1;
        if (close < 0) {
            ranges.push_back(Range::make(std::uint32_t(open), std::uint32_t(length - open)));
            break;
        }
        ranges.push_back(Range::makeFirstLast(std::uint32_t(open), std::uint32_t(close)));
        from = close + 1;
    }
    return ranges;
}

QString KRUStringByRemovingEscapedCharactersFromNumberFormatPattern(const QString& pattern)
{
    const std::vector<Range> ranges = KRUCreateRangesOfEscapedCharactersInNumberFormatPattern(pattern);
    if (ranges.empty())
        return pattern;
    QString result = pattern;
    std::uint32_t removed = 0;
    for (const Range& range : ranges) {
        result.remove(range.location - removed, range.length);
        removed += range.length;
    }
    return result;
}

bool KRUIsNumberFormatPattern(const QString& pattern)
{
    const QString bare = KRUStringByRemovingEscapedCharactersFromNumberFormatPattern(pattern);
    for (QChar ch : bare) {
        if (isNumberSymbol(ch))
            return true;
    }
    return false;
}

int KRUIndexOfNumberFormatSubpatternSeparator(const QString& pattern)
{
    const std::vector<Range> ranges = KRUCreateRangesOfEscapedCharactersInNumberFormatPattern(pattern);
    for (qsizetype i = pattern.indexOf(QLatin1Char(';')); i >= 0; i = pattern.indexOf(QLatin1Char(';'), i + 1)) {
        if (!isEscaped(ranges, i))
            return int(i);
    }
    return -1;
}

QString KRUPositiveSubpatternOfNumberFormatPattern(const QString& pattern)
{
    const int separator = KRUIndexOfNumberFormatSubpatternSeparator(pattern);
    return separator < 0 ? pattern : pattern.left(separator);
}

QString KRUNegativeSubpatternOfNumberFormatPattern(const QString& pattern)
{
    const int separator = KRUIndexOfNumberFormatSubpatternSeparator(pattern);
    return separator < 0 ? QString(QLatin1String("")) : pattern.mid(separator + 1);
}

int KRUIndexOfFirstNonPrefixCharacterInNumberFormatSubpattern(const QString& subpattern)
{
    const std::vector<Range> ranges = KRUCreateRangesOfEscapedCharactersInNumberFormatPattern(subpattern);
    for (qsizetype i = 0; i < subpattern.size(); ++i) {
        if (isNumberSymbol(subpattern.at(i)) && !isEscaped(ranges, i))
            return int(i);
    }
    KRU_CFAIL("invalid number format subpattern");
    return -1;
}

int KRUIndexOfLastNonSuffixCharacterInNumberFormatSubpattern(const QString& subpattern)
{
    const std::vector<Range> ranges = KRUCreateRangesOfEscapedCharactersInNumberFormatPattern(subpattern);
    for (qsizetype i = subpattern.size() - 1; i >= 0; --i) {
        if (isNumberSymbol(subpattern.at(i)) && !isEscaped(ranges, i))
            return int(i);
    }
    KRU_CFAIL("invalid number format subpattern");
    return -1;
}

QString KRUPrefixOfNumberFormatSubpattern(const QString& subpattern)
{
    const int first = KRUIndexOfFirstNonPrefixCharacterInNumberFormatSubpattern(subpattern);
    return first < 0 ? subpattern : subpattern.left(first);
}

QString KRUSuffixOfNumberFormatSubpattern(const QString& subpattern)
{
    const int last = KRUIndexOfLastNonSuffixCharacterInNumberFormatSubpattern(subpattern);
    return last < 0 ? subpattern : subpattern.mid(last + 1);
}

QString KRUNumberPortionOfNumberFormatSubpattern(const QString& subpattern)
{
    const int first = KRUIndexOfFirstNonPrefixCharacterInNumberFormatSubpattern(subpattern);
    if (first < 0)
        return QString(QLatin1String(""));
    const int last = KRUIndexOfLastNonSuffixCharacterInNumberFormatSubpattern(subpattern);
    return subpattern.mid(first, last - first + 1);
}

QString KRUCreateStringBySubstitutingCharactersCFNumberFormatterDoesntUnderstand(const QString& text)
{
    QString result = text;
    for (QChar& ch : result) {
        switch (ch.unicode()) {
        case 0x2212:
        case 0xFE63:
        case 0xFF0D:
            ch = QLatin1Char('-');
            break;
        case 0xFE62:
        case 0xFF0B:
            ch = QLatin1Char('+');
            break;
        default:
            break;
        }
    }
    return result;
}

#include "StringSearch.h"

#include <QChar>

namespace {

/// The code point that starts at `index` and how many units it takes.
char32_t pointAt(const QString& text, qsizetype index, qsizetype end, int& units)
{
    const char16_t unit = text.at(index).unicode();
    if (QChar::isHighSurrogate(unit) && index + 1 < end && QChar::isLowSurrogate(text.at(index + 1).unicode())) {
        units = 2;
        return QChar::surrogateToUcs4(unit, text.at(index + 1).unicode());
    }
    units = 1;
    return unit;
}

} // namespace

Range rangeOfCharacterFromSet(const QString& text, const CharacterSet& set, std::uint32_t options, Range range)
{
    const qsizetype start = qMin<qsizetype>(range.location, text.size());
    const qsizetype end = qMin<qsizetype>(qsizetype(range.end()), text.size());
    const bool anchored = options & AnchoredSearch;
    if (options & BackwardsSearch) {
        for (qsizetype index = end - 1; index >= start; --index) {
            // Step back over a whole surrogate pair.
            if (index > start && QChar::isLowSurrogate(text.at(index).unicode())
                && QChar::isHighSurrogate(text.at(index - 1).unicode()))
                --index;
            int units = 1;
            if (set.contains(pointAt(text, index, end, units)))
                return {std::uint32_t(index), std::uint32_t(units)};
            if (anchored)
                break;
        }
        return Range::notFound();
    }
    for (qsizetype index = start; index < end;) {
        int units = 1;
        if (set.contains(pointAt(text, index, end, units)))
            return {std::uint32_t(index), std::uint32_t(units)};
        if (anchored)
            break;
        index += units;
    }
    return Range::notFound();
}

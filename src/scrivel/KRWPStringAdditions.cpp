#include "KRWPStringAdditions.h"

#include "KRWPBaseSelection.h"
#include "KRWPCharacterSetAdditions.h"
#include "KRWPTextBreaks.h"

#include "AttributedStringDrawing.h"
#include "FontMetrics.h"
#include "TextLayout.h"
#include "TextLayoutStyle.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "CharacterSet.h"

#include <QStringView>

#include <array>

const CharacterSet& predefinedCharacterSet(int number)
{
    static const std::array<CharacterSet, 16> sets = [] {
        std::array<CharacterSet, 16> made;
        made[1] = CharacterSet::controlCharacters();
        made[2] = CharacterSet::whitespace();
        made[3] = CharacterSet::whitespaceAndNewline();
        made[4] = CharacterSet::decimalDigits();
        made[5] = CharacterSet::letters();
        made[6] = CharacterSet::lowercaseLetters();
        made[7] = CharacterSet::uppercaseLetters();
        made[10] = CharacterSet::alphanumerics();
        made[11] = CharacterSet::punctuation();
        made[12] = CharacterSet::illegalCharacters();
        made[15] = CharacterSet::newline();
        return made;
    }();
    return sets[number >= 0 && number < 16 ? std::size_t(number) : 0];
}

bool IsWhitespaceCharacter(char16_t c)
{
    return predefinedCharacterSet(2).contains(c) || c == 0x000D || c == 0x000A || c == 0x2029 || c == 0x000B
        || c == 0x0004 || c == 0x0007 || c == 0x0005 || c == 0x000C || c == 0x0006 || c == 0x2028;
}

bool containsCharacter(const QString& string, char16_t c)
{
    return string.contains(QChar(c));
}

bool allWhitespace(const QString& string)
{
    for (QChar c : string) {
        if (!IsWhitespaceCharacter(c.unicode()))
            return false;
    }
    return true;
}

bool isHomogenousForCharacterSet(const QString& string, int predefinedSet)
{
    const CharacterSet& set = predefinedCharacterSet(predefinedSet);
    for (QChar c : string) {
        const char16_t u = c.unicode();
        if (predefinedSet == 3 && (u == 0x0004 || u == 0x0007 || u == 0x0005))
            continue;
        if (!set.contains(u))
            return false;
    }
    return true;
}

std::uint32_t countOfCharactersInSet(const QString& string, const CharacterSet& set)
{
    std::uint32_t count = 0;
    for (QChar c : string) {
        if (set.contains(c.unicode()))
            ++count;
    }
    return count;
}

std::uint32_t countOfNormalQuotes(const QString& string)
{
    return countOfCharactersInSet(string, normalQuotesCharacterSet());
}

std::uint32_t countOfSmartQuotes(const QString& string)
{
    return countOfCharactersInSet(string, smartQuotesCharacterSet());
}

std::uint32_t findIndexOfCharacter(const QString& string, char16_t c, std::uint32_t start)
{
    const qsizetype at = start < std::uint32_t(string.size()) ? string.indexOf(QChar(c), qsizetype(start)) : -1;
    return at < 0 ? std::uint32_t(string.size()) : std::uint32_t(at);
}

QString stringByConvertingCRLFLineEndings(const QString& string)
{
    if (!string.contains(QLatin1String("\r\n")))
        return string;
    QString converted = string;
    converted.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return converted;
}

QString stringByRemovingCharactersInSet(const QString& string, const CharacterSet& set)
{
    QString kept;
    kept.reserve(string.size());
    for (QChar c : string) {
        if (!set.contains(c.unicode()))
            kept += c;
    }
    return kept;
}

Ref<KRWPBaseSelection> selectionFromRangesOfString(const QString& string, const QString& other, Range range)
{
    if (other.isEmpty())
        return nullptr;
    const qsizetype end = std::min<qsizetype>(qsizetype(range.location) + range.length, string.size());
    Ref<KRWPBaseSelection> selection;
    for (qsizetype at = string.indexOf(other, range.location); at >= 0 && at + other.size() <= end;
         at = string.indexOf(other, at + other.size())) {
        const Range found{std::uint32_t(at), std::uint32_t(other.size())};
        if (!selection)
            selection = KRWPBaseSelection::make(found);
        else
            selection->addRange(found);
    }
    return selection;
}

namespace {

QStringView stringAdditionsSlice(const QString& string, Range range)
{
    const qsizetype start = std::min<qsizetype>(range.location, string.size());
    return QStringView(string).mid(start, std::min<qsizetype>(range.length, string.size() - start));
}

} // namespace

bool allNumbersInRange(const QString& string, Range range)
{
    for (QChar c : stringAdditionsSlice(string, range)) {
        if (!predefinedCharacterSet(4).contains(c.unicode()))
            return false;
    }
    return true;
}

bool allLowercaseCharactersInRange(const QString& string, Range range)
{
    for (QChar c : stringAdditionsSlice(string, range)) {
        if (c.isLetter() && !c.isLower())
            return false;
    }
    return true;
}

bool allUppercaseCharactersInRange(const QString& string, Range range)
{
    for (QChar c : stringAdditionsSlice(string, range)) {
        if (c.isLetter() && !c.isUpper())
            return false;
    }
    return true;
}

bool hasUppercaseCharactersInRange(const QString& string, Range range)
{
    for (QChar c : stringAdditionsSlice(string, range)) {
        if (c.isUpper())
            return true;
    }
    return false;
}

bool wordCapitalizedInRange(const QString& string, Range range)
{
    if (range.location + range.length > std::uint32_t(string.size()) || range.length == 0) {
        KRU_CASSERT(range.location + range.length <= std::uint32_t(string.size()), "Bad range");
        return false;
    }
    const QStringView slice = stringAdditionsSlice(string, range);
    if (!slice[0].isUpper())
        return false;
    for (qsizetype i = 1; i < slice.size(); ++i) {
        if (slice[i].isUpper())
            return false;
    }
    return true;
}

bool startsSentenceAtIndex(const QString& string, std::uint32_t index)
{
    if (index >= std::uint32_t(string.size()) || !string[index].isLetter())
        return false;
    const auto endsSentenceBefore = [](char16_t c) {
        return isParagraphBreakingCharacter(c) || c == 0x2028;
    };
    if (index == 0)
        return true;
    const char16_t before = string[index - 1].unicode();
    if (endsSentenceBefore(before) || before == 0x00BF || before == 0x00A1)
        return true;
    std::uint32_t at = index;
    bool sawWhitespace = false;
    while (at > 0 && predefinedCharacterSet(2).contains(string[at - 1].unicode())) {
        --at;
        sawWhitespace = true;
    }
    if (!sawWhitespace)
        return false;
    if (at == 0)
        return true;
    const char16_t c = string[at - 1].unicode();
    return endsSentenceBefore(c) || c == u'.' || c == u'!' || c == u'?';
}

Range isNumberWithSuffix(const QString& string, const QStringList& suffixes)
{
    qsizetype digits = 0;
    while (digits < string.size() && string[digits] >= QLatin1Char('0') && string[digits] <= QLatin1Char('9'))
        ++digits;
    if (digits == 0 || digits == string.size())
        return Range::notFound();
    const auto n = qsizetype(suffixes.size());
    if (n < 10) {
        KRU_CFAIL("Missing data in OrdinalSuffixes plist");
        if (n == 0)
            return Range::notFound();
    }
    // The last digits decide the suffix (101 takes the suffix of 1), as few as name an entry.
    const QStringView number = QStringView(string).left(digits);
    qsizetype take = std::min<qsizetype>(n / 10 + 1, digits);
    long long value = 0;
    for (; take > 0; --take) {
        value = number.right(take).toLongLong();
        if (value < n)
            break;
    }
    if (take == 0 || value >= n)
        return Range::notFound();
    const QStringView rest = QStringView(string).mid(digits);
    for (const QString& suffix : suffixes[qsizetype(value)].split(QLatin1Char(','))) {
        if (rest.compare(suffix, Qt::CaseInsensitive) == 0)
            return {std::uint32_t(digits), std::uint32_t(rest.size())};
    }
    return Range::notFound();
}

void appendUTF16Char(QString& string, char16_t c)
{
    string += QChar(c);
}

void appendUTF8String(QString& string, const char* utf8)
{
    if (!utf8 || !*utf8)
        return;
    string += QString::fromUtf8(utf8);
}

void replaceBreaksWithPlainTextVersions(QString& string)
{
    const qsizetype before = string.size();
    for (QChar& c : string) {
        const char16_t u = c.unicode();
        if (u == 0x000A || u == 0x000B || u == 0x2029 || u == 0x000F)
            c = QChar(0x000D);
        else if (u == 0x0005)
            c = QChar(0x000C);
    }
    KRU_CASSERT(string.size() == before, "Replacing breaks changed the length");
}

std::uint32_t replaceOccurrencesOfCharactersInSet(QString& string, const CharacterSet& set, const QString& replacement)
{
    std::uint32_t count = 0;
    for (qsizetype i = 0; i < string.size();) {
        if (!set.contains(string[i].unicode())) {
            ++i;
            continue;
        }
        string.replace(i, 1, replacement);
        i += replacement.size();
        ++count;
    }
    return count;
}

Size KRWPStringSizeWithFontSubstitution(const QString& string, const Font* font)
{
    // Set on one line by the text-layout service, as the typesetter sets text; a font whose face
    // is not installed (or none) measures as the user's font of its size (12 for none).
    const float size = font ? font->pointSize() : 12;
    std::uint32_t face = font ? TextLayoutStyle::fontIdentifierForFont(*font) : 0;
    Ref<Font> used = font ? Ref<Font>::retain(const_cast<Font*>(font)) : Ref<Font>();
    if (face == 0) {
        used = TextLayout::userFont(size);
        face = used ? TextLayoutStyle::fontIdentifierForFont(*used) : 0;
    }
    if (face == 0)
        return sizeOfStringInFont(string, font);
    Ref<TextLayoutStyle> style = TextLayoutStyle::make();
    style->setFontIdentifier(face);
    style->setSize(TextLayoutStyle::fixedFromFloat(size));
    const std::u16string units(reinterpret_cast<const char16_t*>(string.utf16()), std::size_t(string.size()));
    Ref<TextLayout> layout = TextLayout::create(units.data(), std::uint32_t(units.size()), {std::uint32_t(units.size())}, {style});
    std::vector<TextLayout::GlyphRecord> records;
    if (!layout)
        return sizeOfStringInFont(string, font);
    layout->setAutomaticFontSubstitution(true);
    const std::uint32_t options = TextLayout::NoDevicePixelAdjustment;
    const TextLayout::LayoutControl tag = TextLayout::LayoutControl::LineOptions;
    const std::size_t optionsSize = sizeof options;
    const void* value = &options;
    layout->setLayoutControls(1, &tag, &optionsSize, &value);
    if (layout->getGlyphRecords(0, &records) != TextLayout::NoError || records.empty())
        return sizeOfStringInFont(string, font);
    // The line is as tall as the tallest face it uses.
    float height = FontMetrics::defaultLineHeight(*Font::make(used->fontName(), size));
    for (const TextLayout::GlyphRecord& record : records)
        if (record.fontIdentifier != 0 && record.fontIdentifier != face) {
            const QString name = TextLayoutStyle::fontNameForIdentifier(record.fontIdentifier);
            if (!name.isNull())
                height = std::max(height, FontMetrics::defaultLineHeight(*Font::make(name, size)));
        }
    return {float(TextLayoutStyle::floatFromFixed(records.back().x)), height};
}

ComparisonResult caseInsensitiveCompare(const QString& a, const QString& b)
{
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order < 0 ? ComparisonResult::Ascending : order > 0 ? ComparisonResult::Descending : ComparisonResult::Same;
}

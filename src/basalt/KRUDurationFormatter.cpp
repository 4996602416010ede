#include "KRUDurationFormatter.h"

#include "FormattersBundle.h"
#include "KRUAssert.h"
#include "KRULocaleServices.h"
#include "KRUNumberFormatter.h"
#include "KRUPair.h"
#include "PlatformNumberFormatter.h"

#include "Array.h"
#include "MutableArray.h"
#include "Number.h"
#include "String.h"

#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

constexpr int kUnitCount = 6;
constexpr int kMaxPlaceholders = 6;
constexpr std::array<unsigned, kUnitCount> kUnits = {KRUDurationUnitWeeks,   KRUDurationUnitDays,
                                                     KRUDurationUnitHours,   KRUDurationUnitMinutes,
                                                     KRUDurationUnitSeconds, KRUDurationUnitMilliseconds};
constexpr std::array<char, kUnitCount> kLetters = {'w', 'd', 'h', 'm', 's', 'f'};
constexpr std::array<double, kUnitCount> kSeconds = {604800.0, 86400.0, 3600.0, 60.0, 1.0, 0.001};

int indexOfUnit(unsigned unit)
{
    for (int i = 0; i < kUnitCount; ++i) {
        if (kUnits[i] == unit)
            return i;
    }
    return -1;
}

int indexOfLetter(QChar c)
{
    for (int i = 0; i < kUnitCount; ++i) {
        if (c == QLatin1Char(kLetters[i]))
            return i;
    }
    return -1;
}

// Unit texts, read once.
struct UnitTexts {
    QString longSingular;
    QString longPlural;
    QString mediumSingular; // null for milliseconds
    QString mediumPlural;
    QString shortText;
};

std::array<UnitTexts, kUnitCount>& unitTexts()
{
    static std::array<UnitTexts, kUnitCount> texts;
    return texts;
}

// The character sets of the tokenizer. The number separators are the current locale's; they are
// read again after the current locale changes, as the number parser they feed reads the new one.
struct CharacterSets {
    unsigned generation = 0;
    bool made = false;
    QString numberSeparators; // the locale's decimal and grouping separators
};

const CharacterSets& characterSets()
{
    static CharacterSets sets;
    const unsigned generation = kru_detail::currentLocaleGeneration();
    if (!sets.made || sets.generation != generation) {
        sets.numberSeparators.clear();
        if (auto formatter = PlatformNumberFormatter::create(KRUGetCurrentLocale()->identifier(),
                                                             PlatformNumberFormatter::DecimalStyle))
            sets.numberSeparators = formatter->decimalSeparator() + formatter->groupingSeparator();
        sets.generation = generation;
        sets.made = true;
    }
    return sets;
}

QString integerText(double value, int minimumDigits)
{
    return KRUNumberFormatterStringFromDoubleWithFormat(value, 0, QString(qsizetype(minimumDigits), QLatin1Char('0')),
                                                        false, 0, 0, false, QString(), false);
}

struct Placeholder {
    qsizetype position;
    int unit;
    int width;
};

// Walks the pattern: literal text goes to `literal`, placeholders are handed to `onPlaceholder`
// with the length of the literal text so far.
template <class OnPlaceholder>
void walkFormat(const QString& format, QString* literal, OnPlaceholder onPlaceholder)
{
    bool quoted = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('\'')) {
                if (literal)
                    literal->append(c);
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        const int unit = quoted ? -1 : indexOfLetter(c);
        if (unit < 0) {
            if (literal)
                literal->append(c);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < format.size() && format.at(end) == c)
            ++end;
        onPlaceholder(literal ? literal->size() : 0, unit, int(end - i));
        i = end;
    }
}

int styleOfWidth(int width)
{
    if (width <= 2)
        return KRUDurationStyleCompact;
    return width == 3 ? KRUDurationStyleShort : KRUDurationStyleLong;
}

// A token of a typed duration.
struct Token {
    enum Kind { Number, Word, Separator, Minus } kind;
    QString text;
    double value = 0.0;
};

bool tokenize(const QString& input, std::vector<Token>* tokens, bool* compact)
{
    const QString text = input.trimmed();
    const QString& numberSeparators = characterSets().numberSeparators;
    bool sawFieldSeparator = false;
    bool sawDecimalPoint = false;
    const auto skipSpaces = [&](qsizetype& i) {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const bool previousIsNumber = !tokens->empty() && tokens->back().kind == Token::Number;
        if (c.isLetter()) {
            if (!previousIsNumber || sawFieldSeparator || sawDecimalPoint)
                return false;
            qsizetype end = i;
            while (end < text.size() && text.at(end).isLetter())
                ++end;
            tokens->push_back({Token::Word, text.mid(i, end - i)});
            i = end;
        } else if (c.isDigit() || (!sawFieldSeparator && numberSeparators.contains(c))) {
            if (previousIsNumber)
                return false;
            qsizetype end = i;
            while (end < text.size() &&
                   (text.at(end).isDigit() || (!sawFieldSeparator && numberSeparators.contains(text.at(end)))))
                ++end;
            const QString digits = text.mid(i, end - i);
            double value = 0.0;
            if (!KRUGetNumberValueAndTypeFromString(digits, nullptr, &value, nullptr, nullptr, nullptr))
                return false;
            tokens->push_back({Token::Number, digits, value});
            i = end;
        } else if (c == QLatin1Char('-')) {
            if (!tokens->empty())
                return false;
            while (i < text.size() && text.at(i) == QLatin1Char('-'))
                ++i;
            tokens->push_back({Token::Minus, QStringLiteral("-")});
        } else {
            return false;
        }

        skipSpaces(i);
        qsizetype end = i;
        while (end < text.size() && (text.at(end) == QLatin1Char(':') || text.at(end) == QLatin1Char('.')))
            ++end;
        if (end > i) {
            if (tokens->empty() || sawDecimalPoint)
                return false;
            const QString separator = text.mid(i, end - i);
            if (separator == QLatin1String("."))
                sawDecimalPoint = true;
            else
                sawFieldSeparator = true;
            tokens->push_back({Token::Separator, separator});
            i = end;
            skipSpaces(i);
        }
    }
    if (tokens->empty() || tokens->back().kind == Token::Separator)
        return false;
    *compact = sawFieldSeparator || sawDecimalPoint;
    if (sawFieldSeparator) {
        for (const Token& token : *tokens) {
            if (token.kind == Token::Number && token.value != std::floor(token.value))
                return false;
        }
    } else {
        if (sawDecimalPoint)
            return false;
        const bool minus = tokens->front().kind == Token::Minus;
        if ((tokens->size() - (minus ? 1 : 0)) % 2 != 0)
            return false;
    }
    if (tokens->size() == 1 && tokens->front().kind == Token::Minus)
        return false;
    return true;
}

} // namespace

void KRTDurationFormatterInitializeStrings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const auto text = [](const char* english) {
            return formattersbundle::localizedString(QString::fromLatin1(english));
        };
        auto& texts = unitTexts();
        texts[0] = {text("week"), text("weeks"), text("wk"), text("wks"), text("w")};
        texts[1] = {text("day"), text("days"), text("day"), text("days"), text("d")};
        texts[2] = {text("hour"), text("hours"), text("hr"), text("hrs"), text("h")};
        texts[3] = {text("minute"), text("minutes"), text("min"), text("mins"), text("m")};
        texts[4] = {text("second"), text("seconds"), text("sec"), text("secs"), text("s")};
        texts[5] = {text("millisecond"), text("milliseconds"), QString(), QString(), text("ms")};
    });
}

QString KRTDurationFormatterUnitString(double value, unsigned unit, int style)
{
    KRTDurationFormatterInitializeStrings();
    const int index = indexOfUnit(unit);
    if (index < 0) {
        KRU_CFAIL("Unknown unit!");
        return QStringLiteral("");
    }
    const UnitTexts& texts = unitTexts()[index];
    switch (style) {
    case KRUDurationStyleShort:
        return texts.shortText;
    case KRUDurationStyleLong:
        return value == 1.0 ? texts.longSingular : texts.longPlural;
    default:
        return QStringLiteral("");
    }
}

QString KRUDurationFormatterStringFromTimeIntervalWithFormat(double seconds, const QString& format)
{
    QString output;
    output.reserve(format.size());
    if (seconds < 0) {
        output.append(QLatin1Char('-'));
        seconds = -seconds;
    }
    std::vector<Placeholder> placeholders;
    bool reportedTooMany = false;
    walkFormat(format, &output, [&](qsizetype position, int unit, int width) {
        if (placeholders.size() >= std::size_t(kMaxPlaceholders)) {
            if (!reportedTooMany)
                KRU_CFAIL("Too many placeholders in duration format string!");
            reportedTooMany = true;
            return;
        }
        placeholders.push_back({position, unit, width});
    });
    if (placeholders.empty()) {
        KRU_CFAIL("Unknown minimum unit!");
        return output;
    }

    std::array<bool, kUnitCount> present{};
    for (const Placeholder& placeholder : placeholders)
        present[placeholder.unit] = true;
    int largest = 0;
    while (!present[largest])
        ++largest;
    int smallest = kUnitCount - 1;
    while (!present[smallest])
        --smallest;

    // Split, largest unit first; a unit the pattern does not show leaves its share in the rest.
    std::array<double, kUnitCount> values{};
    double rest = seconds;
    for (int i = 0; i < kUnitCount - 1; ++i) {
        if (!present[i])
            continue;
        values[i] = std::floor(rest / kSeconds[i]);
        rest -= values[i] * kSeconds[i];
    }
    // Round at the smallest unit shown.
    if (smallest == kUnitCount - 1)
        values[smallest] = std::round(rest * 1000.0);
    else if (std::round(rest / kSeconds[smallest]) >= 1.0)
        values[smallest] += 1.0;
    // Carry upward into the next larger unit shown, which takes whole ones of it; the largest has
    // no limit.
    for (int i = smallest; i > largest;) {
        int larger = i - 1;
        while (!present[larger])
            --larger;
        const double limit = std::round(kSeconds[larger] / kSeconds[i]);
        if (values[i] < limit)
            break;
        values[i] -= limit;
        values[larger] += 1.0;
        i = larger;
    }

    qsizetype inserted = 0;
    for (const Placeholder& placeholder : placeholders) {
        const double value = values[placeholder.unit];
        const bool milliseconds = placeholder.unit == kUnitCount - 1;
        const int style = styleOfWidth(placeholder.width);
        const int digits = style == KRUDurationStyleCompact ? (milliseconds ? 3 : placeholder.width) : 1;
        QString text = integerText(value, digits);
        if (style == KRUDurationStyleShort)
            text = text + KRTDurationFormatterUnitString(value, kUnits[placeholder.unit], style);
        else if (style == KRUDurationStyleLong)
            text = text + QLatin1Char(' ') + KRTDurationFormatterUnitString(value, kUnits[placeholder.unit], style);
        output.insert(placeholder.position + inserted, text);
        inserted += text.size();
    }
    return output;
}

Ref<Array> KRUDurationFormatterTokensFromString(const QString& text, bool* isCompact)
{
    std::vector<Token> tokens;
    bool compact = false;
    if (!tokenize(text, &tokens, &compact))
        return nullptr;
    if (isCompact)
        *isCompact = compact;
    const Ref<MutableArray> array = MutableArray::make();
    for (const Token& token : tokens) {
        if (token.kind == Token::Number)
            array->addObject(KRUPair::make(Number::fromDouble(token.value), str(token.text)));
        else
            array->addObject(str(token.text));
    }
    return array;
}

bool KRUDurationFormatterTimeIntervalFromString(const QString& text, double* seconds, unsigned* units, int* style)
{
    return KRUDurationFormatterTimeIntervalFromStringWithCompactStyleStartUnit(text, seconds, units, style, 0);
}

bool KRUDurationFormatterTimeIntervalFromStringWithCompactStyleStartUnit(const QString& text, double* seconds,
                                                                        unsigned* units, int* style,
                                                                        unsigned startUnit)
{
    std::vector<Token> tokens;
    bool compact = false;
    if (!tokenize(text, &tokens, &compact))
        return false;
    unsigned found = 0;
    if (units)
        *units = 0;
    const bool negative = tokens.front().kind == Token::Minus;
    std::array<double, kUnitCount> values{};

    if (compact) {
        if (style)
            *style = KRUDurationStyleCompact;
        std::vector<const Token*> numbers;
        for (const Token& token : tokens) {
            if (token.kind == Token::Number)
                numbers.push_back(&token);
        }
        const bool hasFraction = tokens.size() >= 2 && tokens[tokens.size() - 2].kind == Token::Separator &&
                                 tokens[tokens.size() - 2].text == QLatin1String(".");
        const int wholeFields = int(numbers.size()) - (hasFraction ? 1 : 0);
        if (wholeFields > 5 || wholeFields < 1)
            return false;
        int unit = -1;
        if (startUnit != 0 &&
            KRUDurationFormatterMaxValuesForCompactStyleDurationWithMaxUnit(startUnit, hasFraction) >= int(numbers.size()))
            unit = indexOfUnit(startUnit);
        if (unit < 0) {
            static constexpr std::array<int, 6> unitOfFieldCount = {-1, 4, 3, 2, 1, 0};
            unit = unitOfFieldCount[std::size_t(wholeFields)];
        }
        for (int field = 0; field < wholeFields; ++field) {
            if (unit < 0 || unit >= kUnitCount - 1) {
                KRU_CFAIL("Unexpected duration unit!");
                continue;
            }
            values[unit] = numbers[field]->value;
            found |= kUnits[unit];
            ++unit;
        }
        if (hasFraction) {
            QString digits = numbers.back()->text;
            while (digits.size() < 3)
                digits.append(QLatin1Char('0'));
            values[kUnitCount - 1] = digits.toDouble();
            found |= KRUDurationUnitMilliseconds;
        }
    } else {
        bool styleTaken = false;
        for (std::size_t i = negative ? 1 : 0; i + 1 < tokens.size(); i += 2) {
            int wordStyle = KRUDurationStyleLong;
            const unsigned unit = KRUDurationFormatterDurationUnitFromString(tokens[i + 1].text, &wordStyle);
            if (!unit)
                return false;
            if (!styleTaken && style)
                *style = wordStyle;
            styleTaken = true;
            values[indexOfUnit(unit)] = tokens[i].value;
            found |= unit;
            if (units)
                *units = found;
        }
    }
    if (units)
        *units = found;

    double span = 0.0;
    for (int i = 0; i < kUnitCount; ++i)
        span += values[i] * kSeconds[i];
    if (seconds)
        *seconds = negative ? -span : span;
    return true;
}

void KRUDurationFormatterGetFormatInfo(const QString& format, unsigned* units, int* style)
{
    unsigned found = 0;
    int lastWidth = 0;
    walkFormat(format, nullptr, [&](qsizetype, int unit, int width) {
        found |= kUnits[unit];
        lastWidth = width;
    });
    if (units)
        *units = found;
    if (style && lastWidth > 0)
        *style = styleOfWidth(lastWidth);
}

unsigned KRUDurationFormatterDurationUnitsInFormat(const QString& format)
{
    unsigned units = 0;
    KRUDurationFormatterGetFormatInfo(format, &units, nullptr);
    return units;
}

QString KRUDurationFormatterFormatFromDurationUnits(unsigned units, int style, bool extend)
{
    const int count = KRUDurationFormatterDurationUnitCountInUnits(units);
    if (count == 0) {
        KRU_CFAIL("No units passed to KRUDurationFormatterFormatFromDurationUnits()!");
        return QStringLiteral("");
    }
    if (style == KRUDurationStyleCompact)
        extend = true;
    static const std::array<std::array<const char*, 3>, kUnitCount> pieces = {{
        {"w:", "www ", "wwww "},
        {"d:", "ddd ", "dddd "},
        {"h:", "hhh ", "hhhh "},
        {nullptr, "mmm ", "mmmm "},
        {nullptr, "sss ", "ssss "},
        {"f.", "fff ", "ffff "},
    }};
    const int column = style == KRUDurationStyleShort ? 1 : style == KRUDurationStyleLong ? 2 : 0;
    QString format;
    bool written = false;
    for (int i = 0; i < kUnitCount; ++i) {
        const bool inSet = units & kUnits[i];
        bool write = inSet;
        if (!write && written && i < kUnitCount - 1) {
            const bool moreToCome = (units & ~((kUnits[i] << 1) - 1)) != 0;
            write = moreToCome || extend;
        }
        if (!write)
            continue;
        written = true;
        if (column == 0 && i == 3)
            format += count > 1 ? QLatin1String("mm:") : QLatin1String("m:");
        else if (column == 0 && i == 4)
            format += count > 1 ? QLatin1String("ss.") : QLatin1String("s:");
        else
            format += QLatin1String(pieces[i][column]);
    }
    format.chop(1);
    return format;
}

unsigned KRUDurationFormatterDurationUnitsNecessaryToFullyDisplayDuration(double seconds, unsigned startUnit)
{
    int index = indexOfUnit(startUnit);
    if (index < 0) {
        KRU_CFAIL("Unknown duration unit!");
        return startUnit;
    }
    unsigned units = startUnit;
    double rest = std::fabs(seconds);
    if (rest == 0.0)
        return units;
    rest = std::fmod(rest, kSeconds[index]);
    while (rest > 0.0 && index < kUnitCount - 1) {
        ++index;
        units |= kUnits[index];
        if (index == kUnitCount - 1)
            break;
        rest = std::fmod(rest, kSeconds[index]);
    }
    return units;
}

double KRUDurationFormatterSecondsInDurationUnit(unsigned units)
{
    const int index = indexOfUnit(KRUDurationFormatterMaxDurationUnitInUnits(units));
    if (index < 0) {
        KRU_CFAIL("Unknown duration unit in KRUDurationFormatterSecondsInDurationUnit!");
        return -1.0;
    }
    return kSeconds[index];
}

int KRUDurationFormatterMaxValuesForCompactStyleDurationWithMaxUnit(unsigned maxUnit, bool hasFraction)
{
    int values = 5;
    switch (maxUnit) {
    case KRUDurationUnitWeeks: values = 5; break;
    case KRUDurationUnitDays: values = 4; break;
    case KRUDurationUnitHours: values = 3; break;
    case KRUDurationUnitMinutes: values = 2; break;
    case KRUDurationUnitSeconds: values = 1; break;
    case KRUDurationUnitMilliseconds: values = 0; break;
    default: break;
    }
    return values + (hasFraction ? 1 : 0);
}

unsigned KRUDurationFormatterMaxDurationUnitInUnits(unsigned units)
{
    for (unsigned unit : kUnits) {
        if (units & unit)
            return unit;
    }
    return 0;
}

unsigned KRUDurationFormatterMinDurationUnitInUnits(unsigned units)
{
    for (int i = kUnitCount - 1; i >= 0; --i) {
        if (units & kUnits[i])
            return kUnits[i];
    }
    return 0;
}

int KRUDurationFormatterDurationUnitCountInUnits(unsigned units)
{
    int count = 0;
    for (unsigned unit : kUnits)
        count += (units & unit) ? 1 : 0;
    return count;
}

unsigned KRUDurationFormatterDurationUnitFromString(const QString& text, int* style)
{
    KRTDurationFormatterInitializeStrings();
    for (int i = 0; i < kUnitCount; ++i) {
        const UnitTexts& texts = unitTexts()[i];
        if (text == texts.longSingular || text == texts.longPlural) {
            if (style)
                *style = KRUDurationStyleLong;
            return kUnits[i];
        }
        const bool medium = !texts.mediumSingular.isNull() && (text == texts.mediumSingular || text == texts.mediumPlural);
        if (medium || text == texts.shortText) {
            if (style)
                *style = KRUDurationStyleShort;
            return kUnits[i];
        }
    }
    return 0;
}

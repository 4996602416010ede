#include "KRWPNumberLabels.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kLabelMaximumRepeat = 100;

const struct {
    std::uint32_t value;
    const char* numeral;
} kRomanNumerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},   {1, "I"}};

QString romanLabel(std::uint32_t value, bool upper)
{
    if (value == 0) {
        KRULog(10, "Illegal value for roman numeral topic label <= 0");
        value = 1;
    }
    QString text;
    std::uint32_t thousands = value / 1000;
    if (thousands > kLabelMaximumRepeat) {
        // The run of "M"s is capped; what lies below a thousand still follows.
        thousands = kLabelMaximumRepeat;
        value %= 1000;
    } else {
        value -= thousands * 1000;
    }
    text.fill(QLatin1Char('M'), qsizetype(thousands));
    for (const auto& numeral : kRomanNumerals) {
        while (value >= numeral.value) {
            text += QLatin1String(numeral.numeral);
            value -= numeral.value;
        }
    }
    return upper ? text : text.toLower();
}

QString alphabeticLabel(std::uint32_t value, bool upper)
{
    if (value == 0) {
        KRULog(10, "Illegal value for alphabetic topic label <= 0");
        value = 1;
    }
    const QChar letter(char16_t((upper ? u'A' : u'a') + (value - 1) % 26));
    const std::uint32_t repeat = std::min((value - 1) / 26 + 1, kLabelMaximumRepeat);
    return QString(qsizetype(repeat), letter);
}

QString arabicLabel(std::uint32_t value, bool twoDigits, bool ordinal)
{
    QString text = QString::number(value);
    if (twoDigits && text.size() == 1)
        text.prepend(QLatin1Char('0'));
    if (ordinal) {
        const std::uint32_t last = value % 10;
        const bool teen = (value / 10) % 10 == 1;
        if (!teen && last == 1)
            text += QLatin1String("st");
        else if (!teen && last == 2)
            text += QLatin1String("nd");
        else if (!teen && last == 3)
            text += QLatin1String("rd");
        else
            text += QLatin1String("th");
    }
    return text;
}

QString symbolLabel(std::uint32_t value)
{
    // 0 counts as 1, as the roman and letter forms take it.
    if (value == 0)
        value = 1;
    static const char16_t symbols[] = {0x002A, 0x2020, 0x2021, 0x00A7};
    const std::uint32_t repeat = std::min((value - 1) / 4 + 1, kLabelMaximumRepeat);
    return QString(qsizetype(repeat), QChar(symbols[(value - 1) % 4]));
}

// Each word delimited by white space starts upper case, the rest lower case.
QString capitalizedLabel(const QString& text)
{
    QString result = text.toLower();
    bool startOfWord = true;
    for (QChar& c : result) {
        if (c.isSpace()) {
            startOfWord = true;
            continue;
        }
        if (startOfWord)
            c = c.toUpper();
        startOfWord = false;
    }
    return result;
}

struct EnglishNumberRow {
    std::uint32_t value;
    const char* ordinal;
    const char* cardinal;
    bool multiplier;
    const char* joiner;
};

const EnglishNumberRow kEnglishNumberRows[] = {
    {1000, "thousandth", "thousand", true, " "}, {100, "hundredth", "hundred", true, " "},
    {90, "ninetieth", "ninety", false, "-"},     {80, "eightieth", "eighty", false, "-"},
    {70, "seventieth", "seventy", false, "-"},   {60, "sixtieth", "sixty", false, "-"},
    {50, "fiftieth", "fifty", false, "-"},       {40, "fortieth", "forty", false, "-"},
    {30, "thirtieth", "thirty", false, "-"},     {20, "twentieth", "twenty", false, "-"},
    {19, "nineteenth", "nineteen", false, " "},  {18, "eighteenth", "eighteen", false, " "},
    {17, "seventeenth", "seventeen", false, " "}, {16, "sixteenth", "sixteen", false, " "},
    {15, "fifteenth", "fifteen", false, " "},    {14, "fourteenth", "fourteen", false, " "},
    {13, "thirteenth", "thirteen", false, " "},  {12, "twelfth", "twelve", false, " "},
    {11, "eleventh", "eleven", false, " "},      {10, "tenth", "ten", false, " "},
    {9, "ninth", "nine", false, " "},            {8, "eighth", "eight", false, " "},
    {7, "seventh", "seven", false, " "},         {6, "sixth", "six", false, " "},
    {5, "fifth", "five", false, " "},            {4, "fourth", "four", false, " "},
    {3, "third", "three", false, " "},           {2, "second", "two", false, " "},
    {1, "first", "one", false, " "},             {0, "zeroth", "zero", false, " "},
};

QString englishWords(std::uint32_t value, bool ordinal, bool outermost)
{
    QString text;
    QString joiner = QStringLiteral(" ");
    for (const EnglishNumberRow& row : kEnglishNumberRows) {
        if (value == 0)
            break;
        if (row.value == 0)
            continue;
        const std::uint32_t q = value / row.value;
        if (q == 0)
            continue;
        if (!text.isEmpty())
            text += joiner;
        if (row.multiplier) {
            text += englishWords(q, ordinal, false);
            text += QLatin1Char(' ');
        }
        const std::uint32_t part = row.multiplier ? q * row.value : row.value;
        const bool whole = value == (row.multiplier ? part : q * row.value);
        text += QLatin1String(ordinal && outermost && whole ? row.ordinal : row.cardinal);
        joiner = QLatin1String(row.joiner);
        value -= row.multiplier ? part : q * row.value;
    }
    if (outermost && text.isEmpty())
        text = QLatin1String(ordinal ? "zeroth" : "zero");
    return text;
}

const char16_t kJapaneseDigits[] = {0x3007, 0x4E00, 0x4E8C, 0x4E09, 0x56DB, 0x4E94, 0x516D, 0x4E03, 0x516B, 0x4E5D};
const struct {
    std::uint32_t value;
    char16_t character;
} kJapaneseSmallPowers[] = {{1000, 0x5343}, {100, 0x767E}, {10, 0x5341}},
  kJapaneseLargePowers[] = {{100000000, 0x5104}, {10000, 0x4E07}};

const char16_t kHiraganaGojuon[] = u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";
const char16_t kHiraganaIroha[] = u"いろはにほへとちりぬるをわかよたれそつねならむうゐのおくやまけふこえてあさきゆめみしゑひもせす";

} // namespace

QString p_englishStringForValue(std::uint32_t value, bool ordinal)
{
    return englishWords(value, ordinal, true);
}

void appendJapaneseDigit(QString& string, std::uint32_t digit)
{
    if (digit > 9) {
        KRU_CFAIL("inDigit is larger than single digit");
        return;
    }
    string += QChar(kJapaneseDigits[digit]);
}

void appendJapaneseDigitIfNotOne(QString& string, std::uint32_t digit)
{
    if (digit != 1)
        appendJapaneseDigit(string, digit);
}

void appendMultipleJapaneseDigits(QString& string, std::uint32_t value)
{
    string += japaneseNumberStringForSmallValue(value);
}

std::uint32_t convertJapanesePowerOfTen(QString& string, std::uint32_t value, int powerRow,
                                        void (*appendDigits)(QString&, std::uint32_t))
{
    const bool large = powerRow >= 3;
    const auto& power = large ? kJapaneseLargePowers[powerRow - 3] : kJapaneseSmallPowers[powerRow];
    const std::uint32_t q = value / power.value;
    if (q == 0)
        return value;
    appendDigits(string, q);
    string += QChar(power.character);
    return value - q * power.value;
}

QString japaneseNumberStringForSmallValue(std::uint32_t value)
{
    if (value > 9999) {
        KRU_CFAIL("inValue too large for japaneseNumberStringForSmallValue");
        value %= 10000;
    }
    QString text;
    for (int row = 0; row < 3; ++row)
        value = convertJapanesePowerOfTen(text, value, row, appendJapaneseDigitIfNotOne);
    if (value > 0)
        appendJapaneseDigit(text, value);
    return text;
}

QString japaneseNumberStringForValue(std::uint32_t value)
{
    if (value == 0)
        return QString(QChar(kJapaneseDigits[0]));
    QString text;
    for (int row = 3; row < 5; ++row)
        value = convertJapanesePowerOfTen(text, value, row, appendMultipleJapaneseDigits);
    text += japaneseNumberStringForSmallValue(value);
    return text;
}

const char16_t* hiraganaGojuonTable(std::uint32_t* length)
{
    if (length)
        *length = std::uint32_t(std::size(kHiraganaGojuon) - 1);
    return kHiraganaGojuon;
}

const char16_t* hiraganaIrohaTable(std::uint32_t* length)
{
    if (length)
        *length = std::uint32_t(std::size(kHiraganaIroha) - 1);
    return kHiraganaIroha;
}

QString kanaStringForValue(std::uint32_t value, const char16_t* table, std::uint32_t tableLength, bool katakana)
{
    if (value == 0 || !table || tableLength == 0)
        return QString();
    const char16_t kana = char16_t(table[(value - 1) % tableLength] + (katakana ? 0x60 : 0));
    const std::uint32_t repeat = std::min((value - 1) / tableLength + 1, kLabelMaximumRepeat);
    return QString(qsizetype(repeat), QChar(kana));
}

QString stringForValue(std::uint32_t value, int format)
{
    std::uint32_t length = 0;
    switch (format) {
    case 1:
        return arabicLabel(value, false, false);
    case 2:
    case 3:
        return romanLabel(value, format == 2);
    case 4:
    case 5:
        return alphabeticLabel(value, format == 4);
    case 6:
        return arabicLabel(value, false, true);
    case 7:
    case 8:
        return capitalizedLabel(p_englishStringForValue(value, format == 8));
    case 9:
        return arabicLabel(value, true, false);
    case 10:
        return japaneseNumberStringForValue(value);
    case 11:
    case 12: {
        const char16_t* table = hiraganaGojuonTable(&length);
        return kanaStringForValue(value, table, length, format == 12);
    }
    case 13:
    case 14: {
        const char16_t* table = hiraganaIrohaTable(&length);
        return kanaStringForValue(value, table, length, format == 14);
    }
    case 15:
        return symbolLabel(value);
    default:
        KRULog(10, "Label format invalid for numeric list.");
        return QStringLiteral("");
    }
}

long long p_NumberForArabicString(const QString& string)
{
    // Leading white space and a sign, then digits to the end of the string.
    qsizetype at = 0;
    while (at < string.size() && string[at].isSpace())
        ++at;
    bool negative = false;
    if (at < string.size() && (string[at] == QLatin1Char('+') || string[at] == QLatin1Char('-')))
        negative = string[at++] == QLatin1Char('-');
    if (at == string.size())
        return -1;
    long long value = 0;
    for (; at < string.size(); ++at) {
        const char16_t c = string[at].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = std::min<long long>(value * 10 + (c - u'0'), 0x7FFFFFFFFFFFLL);
    }
    return negative ? -value : value;
}

long long p_NumberForAlphabeticString(const QString& string)
{
    const QString upper = string.toUpper();
    if (upper.isEmpty())
        return -1;
    const char16_t first = upper[0].unicode();
    if (first < u'A' || first > u'Z')
        return -1;
    for (QChar c : upper) {
        if (c.unicode() != first)
            return -1;
    }
    return (first - u'A' + 1) + 26LL * (upper.size() - 1);
}

long long p_NumberForRomanString(const QString& string)
{
    long long total = 0;
    qsizetype at = 0;
    while (at < string.size()) {
        bool matched = false;
        for (const auto& numeral : kRomanNumerals) {
            const QLatin1String digit(numeral.numeral);
            if (digit.size() > string.size() - at)
                continue;
            if (QStringView(string).mid(at, digit.size()).compare(digit, Qt::CaseInsensitive) == 0) {
                total += numeral.value;
                at += digit.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            return -1;
    }
    return total;
}

bool convertToNumberForFormat(const QString& string, long long* value, int format)
{
    if (string.isEmpty())
        return false;
    const QString trimmed = string.trimmed();
    if (format > 9) {
        KRULog(10, "Invalid label format: %d", format);
        return false;
    }
    if (format == 0)
        return false;
    long long number = -1;
    if (format == 2 || format == 3)
        number = p_NumberForRomanString(trimmed);
    else if (format == 4 || format == 5)
        number = p_NumberForAlphabeticString(trimmed);
    else
        number = p_NumberForArabicString(trimmed);
    if (value)
        *value = number;
    return number != -1;
}

bool convertToNumberAndFormat(const QString& string, long long* value, int* format)
{
    if (string.isEmpty())
        return false;
    const QString trimmed = string.trimmed();
    if (trimmed.isEmpty())
        return false;
    const bool upper = trimmed[0].isUpper();
    long long number = p_NumberForArabicString(trimmed);
    int type = 1;
    if (number < 0) {
        number = p_NumberForRomanString(trimmed);
        type = upper ? 2 : 3;
    }
    if (number < 0) {
        number = p_NumberForAlphabeticString(trimmed);
        type = upper ? 4 : 5;
    }
    if (number < 0)
        return false;
    if (value)
        *value = number;
    if (format)
        *format = type;
    return true;
}

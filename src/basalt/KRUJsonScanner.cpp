#include "KRUJsonScanner.h"

#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableString.h"
#include "Null.h"
#include "String.h"
#include "Number.h"
#include "StringNumbers.h"

#include <algorithm>

TV_DEFINE_CLASS(KRUJsonScanner, Object)

namespace {

// Only ASCII digits are digits: the digits of other scripts are no part of a JSON number, and the
// decimal reader would not take them.
bool isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// The ASCII members of the white-space-and-newline set: tab, the newlines and the space.
bool isAsciiWhitespace(char16_t unit)
{
    return unit == u' ' || (unit >= 0x09 && unit <= 0x0D);
}

/// The slot of a run of units in a cache of repeated values, and whether it holds that run.
template <class Cache>
typename Cache::value_type& jsonRepeatedValueSlot(Cache& cache, const char16_t* units, std::uint32_t length, bool* holds)
{
    std::size_t hash = length;
    for (std::uint32_t i = 0; i < length; ++i)
        hash = hash * 31 + units[i];
    auto& slot = cache[hash % cache.size()];
    *holds = slot.length == length && std::equal(units, units + length, slot.units.begin());
    return slot;
}

template <class Slot>
void jsonRememberRepeatedValue(Slot& slot, const char16_t* units, std::uint32_t length)
{
    std::copy(units, units + length, slot.units.begin());
    slot.length = length;
}

/// Counts one level of nesting for the length of a parse.
class NestingLevel {
public:
    explicit NestingLevel(int& depth) : m_depth(depth) { ++m_depth; }
    ~NestingLevel() { --m_depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    bool tooDeep() const { return m_depth > KRUJsonScanner::MaximumNestingDepth; }

private:
    int& m_depth;
};

} // namespace

KRUJsonScanner::KRUJsonScanner(const QString& string)
    : m_string(string),
      m_characters(reinterpret_cast<const char16_t*>(m_string.utf16())),
      m_length(std::uint32_t(m_string.size())),
      m_whitespaceCharacterSet(CharacterSet::whitespaceAndNewline())
{
}

Ref<KRUJsonScanner> KRUJsonScanner::make(const QString& string)
{
    return Ref<KRUJsonScanner>::adopt(new KRUJsonScanner(string));
}

char16_t KRUJsonScanner::nextCharacter()
{
    if (atEnd())
        return 0;
    return m_characters[m_offset++];
}

void KRUJsonScanner::skipWhitespaceRun()
{
    while (!atEnd()) {
        const char16_t unit = m_characters[m_offset];
        // Nearly all white space in JSON is ASCII; the full set is asked only beyond it.
        if (unit < 0x80 ? !isAsciiWhitespace(unit) : !m_whitespaceCharacterSet.contains(unit))
            return;
        ++m_offset;
    }
}

Ref<Object> KRUJsonScanner::parseObject()
{
    skipWhitespace();
    if (atEnd())
        return nullptr;
    switch (peek()) {
    case u'{':
        return parseDictionary();
    case u'[':
        return parseArray();
    case u'"':
        return parseString();
    case u't':
        return parseTrue();
    case u'f':
        return parseFalse();
    case u'n':
        return parseNull();
    default:
        return parseNumber();
    }
}

Ref<Dictionary> KRUJsonScanner::parseDictionary()
{
    if (peek() != u'{')
        return nullptr;
    ++m_offset;
    const NestingLevel level(m_depth);
    if (level.tooDeep())
        return nullptr;
    skipWhitespace();
    if (peek() == u'}') {
        ++m_offset;
        return Dictionary::make();
    }
    // The entries wait on the scanner's stack as an array's members do, and the dictionary is
    // made at the end with room for exactly them.
    const std::size_t first = m_pendingEntries.size();
    struct PendingEntries {
        std::vector<KeyValue>& entries;
        std::vector<std::size_t>& hashes;
        std::size_t first;
        ~PendingEntries()
        {
            entries.erase(entries.begin() + std::ptrdiff_t(first), entries.end());
            hashes.resize(first);
        }
    } const pending{m_pendingEntries, m_pendingKeyHashes, first};
    for (;;) {
        std::size_t hash = 0;
        Ref<String> key = scanKey(hash);
        if (!key)
            return nullptr;
        skipWhitespace();
        if (nextCharacter() != u':')
            return nullptr;
        skipWhitespace();
        Ref<Object> value = parseObject();
        if (!value)
            return nullptr;
        m_pendingEntries.emplace_back(std::move(key), std::move(value));
        m_pendingKeyHashes.push_back(hash);
        skipWhitespace();
        const char16_t next = nextCharacter();
        if (next == u'}')
            return makeDictionary(first);
        if (next != u',')
            return nullptr;
        skipWhitespace();
    }
}

Ref<Dictionary> KRUJsonScanner::makeDictionary(std::size_t first)
{
    const std::size_t count = m_pendingEntries.size() - first;
    KeyValue* entries = m_pendingEntries.data() + first;
    const std::size_t* hashes = m_pendingKeyHashes.data() + first;
    // Equal keys have equal units and so equal hashes; only where two hashes meet (or the object
    // is too large to pair them all) are the keys compared, a later one replacing the value of
    // an earlier one in its place.
    bool distinct = count <= MaximumPairedKeys;
    for (std::size_t i = 1; distinct && i < count; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (hashes[i] == hashes[j]) {
                distinct = false;
                break;
            }
        }
    }
    if (distinct)
        return MutableDictionary::makeWithDistinctKeys(entries, count);
    Ref<MutableDictionary> dictionary = MutableDictionary::makeWithCapacity(count);
    for (std::size_t i = 0; i < count; ++i)
        dictionary->setObject(std::move(entries[i].value), std::move(entries[i].key));
    return dictionary;
}

Ref<Array> KRUJsonScanner::parseArray()
{
    if (peek() != u'[')
        return nullptr;
    ++m_offset;
    const NestingLevel level(m_depth);
    if (level.tooDeep())
        return nullptr;
    skipWhitespace();
    if (peek() == u']') {
        ++m_offset;
        return Array::make();
    }
    // The members wait on the scanner's stack, above those of the arrays around this one, and
    // leave it whether the array reads or not.
    const std::size_t first = m_pendingMembers.size();
    struct PendingMembers {
        std::vector<Ref<Object>>& members;
        std::size_t first;
        ~PendingMembers() { members.resize(first); }
    } const pending{m_pendingMembers, first};
    for (;;) {
        Ref<Object> value = parseObject();
        if (!value)
            return nullptr;
        m_pendingMembers.push_back(std::move(value));
        skipWhitespace();
        const char16_t next = nextCharacter();
        if (next == u']') {
            std::vector<Ref<Object>> members(std::make_move_iterator(m_pendingMembers.begin() + std::ptrdiff_t(first)),
                                             std::make_move_iterator(m_pendingMembers.end()));
            return MutableArray::make(std::move(members));
        }
        if (next != u',')
            return nullptr;
        skipWhitespace();
    }
}

void KRUJsonScanner::appendCharactersInRange(Range range, MutableString& string) const
{
    if (range.length == 0)
        return;
    string.appendString(
        QString::fromRawData(reinterpret_cast<const QChar*>(m_characters + range.location), qsizetype(range.length)));
}

Ref<MutableString> KRUJsonScanner::parseString()
{
    // A short string without escapes that was read before shares that one's text.
    if (peek() == u'"') {
        std::uint32_t end = m_offset + 1;
        const std::uint32_t limit = std::min(m_length, end + std::uint32_t(RepeatedValue::MaximumLength));
        while (end < limit) {
            const char16_t unit = m_characters[end];
            if (unit == u'"' || unit == u'\\' || unit <= 0x1F || (unit >= 0x7F && unit <= 0x9F))
                break;
            ++end;
        }
        const std::uint32_t length = end - m_offset - 1;
        if (end < m_length && m_characters[end] == u'"' && length > 0) {
            bool holds = false;
            RepeatedValue& slot = jsonRepeatedValueSlot(m_stringCache, m_characters + m_offset + 1, length, &holds);
            if (!holds) {
                jsonRememberRepeatedValue(slot, m_characters + m_offset + 1, length);
                slot.text = QString(reinterpret_cast<const QChar*>(m_characters + m_offset + 1), qsizetype(length));
            }
            m_offset = end + 1;
            return MutableString::make(slot.text);
        }
    }
    QString text;
    if (!scanString(text))
        return nullptr;
    return MutableString::make(std::move(text));
}

Ref<String> KRUJsonScanner::scanKey(std::size_t& hash)
{
    // A key without escapes whose units match one made before is that key again; any other goes
    // the full way, and one without escapes is remembered.
    Ref<String>* cached = nullptr;
    if (peek() == u'"') {
        std::uint32_t end = m_offset + 1;
        std::size_t unitsHash = 0;
        while (end < m_length) {
            const char16_t unit = m_characters[end];
            if (unit == u'"' || unit == u'\\' || unit <= 0x1F || (unit >= 0x7F && unit <= 0x9F))
                break;
            unitsHash = unitsHash * 31 + unit;
            ++end;
        }
        if (end < m_length && m_characters[end] == u'"') {
            const std::uint32_t length = end - m_offset - 1;
            hash = unitsHash + length;
            // Two places may hold a key, the second beside the first, so that two keys of one
            // object that fall on the same place do not push each other out at every record.
            const std::size_t place = std::size_t((std::uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> 58) % KeyCacheSize;
            const char16_t* units = m_characters + m_offset + 1;
            const auto holds = [&](const Ref<String>& key) {
                if (!key)
                    return false;
                const QString& text = key->string();
                return text.size() == qsizetype(length)
                    && std::equal(units, units + length, reinterpret_cast<const char16_t*>(text.constData()));
            };
            for (const std::size_t candidate : {place, place ^ 1}) {
                if (holds(m_keyCache[candidate])) {
                    m_offset = end + 1;
                    return m_keyCache[candidate];
                }
            }
            cached = &m_keyCache[m_keyCache[place] && !m_keyCache[place ^ 1] ? place ^ 1 : place];
        }
    }
    QString text;
    if (!scanString(text))
        return nullptr;
    if (!cached) {
        // The hash of a key with escapes is of the units they stand for, as a plain key's is.
        std::size_t unitsHash = 0;
        for (const QChar unit : std::as_const(text))
            unitsHash = unitsHash * 31 + unit.unicode();
        hash = unitsHash + std::size_t(text.size());
    }
    // The dictionary would copy a mutable key; an immutable one it keeps as it is.
    Ref<String> key = String::make(std::move(text));
    if (cached)
        *cached = key;
    return key;
}

bool KRUJsonScanner::scanString(QString& text)
{
    if (peek() != u'"')
        return false;
    ++m_offset;
    std::uint32_t runStart = m_offset;
    bool escapes = false;
    const auto appendRun = [&] {
        text.append(reinterpret_cast<const QChar*>(m_characters + runStart), qsizetype(m_offset - runStart));
    };
    while (!atEnd()) {
        const char16_t unit = m_characters[m_offset];
        if (unit == u'"') {
            // A string without escapes is copied once, at its full length; an empty one stays a
            // null text, as it always has.
            if (!escapes && m_offset > runStart)
                text = QString(reinterpret_cast<const QChar*>(m_characters + runStart), qsizetype(m_offset - runStart));
            else if (m_offset > runStart)
                appendRun();
            ++m_offset;
            return true;
        }
        if (unit <= 0x1F || (unit >= 0x7F && unit <= 0x9F))
            return false;
        if (unit != u'\\') {
            ++m_offset;
            continue;
        }
        escapes = true;
        if (m_offset > runStart)
            appendRun();
        ++m_offset;
        char16_t escaped = 0;
        switch (nextCharacter()) {
        case u'"':
            escaped = u'"';
            break;
        case u'\\':
            escaped = u'\\';
            break;
        case u'/':
            escaped = u'/';
            break;
        case u'b':
            escaped = u'\b';
            break;
        case u'f':
            escaped = u'\f';
            break;
        case u'n':
            escaped = u'\n';
            break;
        case u'r':
            escaped = u'\r';
            break;
        case u't':
            escaped = u'\t';
            break;
        case u'u':
            if (!parseHexCharacter(escaped))
                return false;
            break;
        default:
            return false;
        }
        text.append(QChar(escaped));
        runStart = m_offset;
    }
    return false;
}

bool KRUJsonScanner::parseHexCharacter(char16_t& unit)
{
    unsigned value = 0;
    for (int digit = 0; digit < 4; ++digit) {
        const int hex = atEnd() ? -1 : StringNumbers::hexDigitValue(m_characters[m_offset]);
        if (hex < 0)
            return false;
        ++m_offset;
        value = value * 16 + unsigned(hex);
    }
    unit = char16_t(value);
    return true;
}

Ref<Object> KRUJsonScanner::parseNumber()
{
    // The value is gathered while the number is scanned: up to 19 significant digits and an
    // exponent of up to four digits make the decimal at once. Anything longer is read again by
    // the decimal reader, which rounds the digits past the 19th.
    const std::uint32_t start = m_offset;
    std::uint64_t mantissa = 0;
    long long exponent = 0;
    int significantDigits = 0;
    const auto digits = [&](bool fractional) {
        const std::uint32_t first = m_offset;
        while (!atEnd() && isDigit(m_characters[m_offset])) {
            const unsigned digit = unsigned(m_characters[m_offset] - u'0');
            ++m_offset;
            if (mantissa == 0 && digit == 0) {
                // A leading zero is no significant digit.
                if (fractional)
                    --exponent;
                continue;
            }
            if (++significantDigits <= Decimal::MaxDigits) {
                mantissa = mantissa * 10 + digit;
                if (fractional)
                    --exponent;
            }
        }
        return m_offset > first;
    };
    const bool negative = peek() == u'-';
    if (negative)
        ++m_offset;
    if (!digits(false))
        return nullptr;
    if (peek() == u'.') {
        ++m_offset;
        if (!digits(true))
            return nullptr;
    }
    bool shortExponent = true;
    if (peek() == u'e' || peek() == u'E') {
        ++m_offset;
        bool negativeExponent = false;
        if (peek() == u'+' || peek() == u'-') {
            negativeExponent = peek() == u'-';
            ++m_offset;
        }
        const std::uint32_t first = m_offset;
        long long value = 0;
        while (!atEnd() && isDigit(m_characters[m_offset])) {
            value = value * 10 + (m_characters[m_offset] - u'0');
            ++m_offset;
            if (m_offset - first > 4) {
                shortExponent = false;
                value = 0;
            }
        }
        if (m_offset == first)
            return nullptr;
        exponent += negativeExponent ? -value : value;
    }
    const std::uint32_t length = m_offset - start;
    bool holds = false;
    RepeatedValue* slot = nullptr;
    if (length <= RepeatedValue::MaximumLength) {
        slot = &jsonRepeatedValueSlot(m_numberCache, m_characters + start, length, &holds);
        if (holds)
            return slot->number;
    }
    // A value beyond what a decimal holds is no number either.
    std::optional<Decimal> value;
    if (significantDigits <= Decimal::MaxDigits && shortExponent && exponent > -1000000 && exponent < 1000000) {
        const Decimal exact = Decimal::make(mantissa, int(exponent), negative);
        if (!exact.isNaN())
            value = exact;
    } else {
        value = Decimal::fromCharacters(m_characters + start, m_characters + m_offset);
    }
    if (!value)
        return nullptr;
    Ref<Object> number = DecimalNumber::make(*value);
    if (slot) {
        jsonRememberRepeatedValue(*slot, m_characters + start, length);
        slot->number = number;
    }
    return number;
}

bool KRUJsonScanner::parseConstantString(const char* word)
{
    for (const char* letter = word; *letter; ++letter) {
        if (atEnd() || m_characters[m_offset] != char16_t(*letter))
            return false;
        ++m_offset;
    }
    return true;
}

Ref<Object> KRUJsonScanner::parseTrue()
{
    return parseConstantString("true") ? Number::fromBool(true) : nullptr;
}

Ref<Object> KRUJsonScanner::parseFalse()
{
    return parseConstantString("false") ? Number::fromBool(false) : nullptr;
}

Ref<Object> KRUJsonScanner::parseNull()
{
    return parseConstantString("null") ? Null::ref() : nullptr;
}

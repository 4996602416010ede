#include "KRUJsonAdditions.h"

#include "KRUAssertionHandler.h"

#include "Array.h"
#include "Class.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableString.h"
#include "Null.h"
#include "Number.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

bool jsonNeedsEscaping(char16_t unit)
{
    // Most units are letters above the backslash and below the line separator: one comparison
    // each.
    if (unit > u'\\' && unit < 0x2028)
        return false;
    return unit < 0x20 || unit == u'"' || unit == u'\\' || unit == 0x2028 || unit == 0x2029;
}

/// The units of a text being written, in a QString that grows in place: the finished text is the
/// string itself, with no copy at the end, and a large one grows by reallocation, which moves
/// pages instead of copying them. Its appends are inline.
class JsonUnitBuffer {
public:
    void push_back(char16_t unit)
    {
        if (m_size == m_capacity)
            grow(1);
        m_units[m_size++] = unit;
    }
    void append(const char16_t* units, std::size_t count)
    {
        if (count == 0)
            return;
        std::memcpy(extend(count), units, count * sizeof(char16_t));
    }
    template <std::size_t N>
    void append(const char16_t (&literal)[N])
    {
        append(literal, N - 1);
    }
    /// Room for that many more units, which the caller fills.
    char16_t* extend(std::size_t count)
    {
        if (m_capacity - m_size < count)
            grow(count);
        char16_t* at = m_units + m_size;
        m_size += count;
        return at;
    }
    /// Gives back the last units of room taken and not filled.
    void giveBack(std::size_t count) { m_size -= count; }
    QString take()
    {
        if (m_size == 0)
            return QStringLiteral(""); // empty, never null, as the text has always been
        m_text.resize(qsizetype(m_size));
        if (m_text.capacity() - m_text.size() > m_text.size() / 8)
            m_text.squeeze();
        m_units = nullptr;
        m_size = m_capacity = 0;
        return std::move(m_text);
    }

private:
    void grow(std::size_t count)
    {
        const std::size_t capacity = std::max<std::size_t>({m_size + count, m_capacity * 2, 256});
        m_text.resize(qsizetype(capacity));
        m_units = reinterpret_cast<char16_t*>(m_text.data());
        m_capacity = capacity;
    }

    QString m_text;
    char16_t* m_units = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

/// Writes the text of one value after another into one buffer of units. The kind of each value
/// is told by its class record, which costs a few pointer comparisons, where a chain of
/// `dynamic_cast`s across the shared libraries compares type names.
class JsonTextWriter {
public:
    // The class records and the null object are looked up once: each lookup is a call into the
    // platform library past a guard, and a text asks them for every value. The classes a reader
    // makes are told by address; any other goes up its class chain.
    explicit JsonTextWriter(JsonUnitBuffer& out)
        : m_out(out),
          m_null(Null::null()),
          m_stringClass(&String::staticClass()),
          m_mutableStringClass(&MutableString::staticClass()),
          m_numberClass(&Number::staticClass()),
          m_decimalNumberClass(&DecimalNumber::staticClass()),
          m_dictionaryClass(&Dictionary::staticClass()),
          m_mutableDictionaryClass(&MutableDictionary::staticClass()),
          m_arrayClass(&Array::staticClass()),
          m_mutableArrayClass(&MutableArray::staticClass())
    {
    }

    void write(const Object& object)
    {
        if (&object == m_null) {
            m_out.append(u"null");
            return;
        }
        const Class& cls = object.objectClass();
        switch (kindOf(cls)) {
        case Kind::String:
            writeQuoted(static_cast<const String&>(object).string());
            return;
        case Kind::Number:
            writeNumber(static_cast<const Number&>(object), cls);
            return;
        case Kind::Dictionary: {
            const auto& dictionary = static_cast<const Dictionary&>(object);
            // A tree's objects lie apart in memory: the values are asked for all at once, so
            // that their loads overlap instead of each waiting for the last.
            for (const auto& entry : dictionary)
                prefetch(entry.value.get());
            m_out.push_back(u'{');
            for (auto entry = dictionary.begin(); entry != dictionary.end();) {
                if (entry != dictionary.begin())
                    m_out.push_back(u',');
                const auto current = entry++;
                // A string's units lie in a block of their own, found only through the string.
                if (entry != dictionary.end())
                    prefetchUnits(*entry->value);
                write(*current->key);
                m_out.push_back(u':');
                write(*current->value);
            }
            m_out.push_back(u'}');
            return;
        }
        case Kind::Array: {
            const std::vector<Ref<Object>>& members = static_cast<const Array&>(object).objects();
            const std::size_t count = members.size();
            for (std::size_t i = 0; i < std::min<std::size_t>(count, PrefetchDistance); ++i)
                prefetch(members[i].get());
            m_out.push_back(u'[');
            for (std::size_t i = 0; i < count; ++i) {
                if (i)
                    m_out.push_back(u',');
                if (i + PrefetchDistance < count)
                    prefetch(members[i + PrefetchDistance].get());
                write(*members[i]);
            }
            m_out.push_back(u']');
            return;
        }
        case Kind::Other:
            break;
        }
        KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector("appendJsonStringToString"), &object,
                                                                    QStringLiteral("src/basalt/KRUJson"), 440,
                                                                    "%@ doesn't support JSON encoding", object.className());
    }

private:
    enum class Kind { String, Number, Dictionary, Array, Other };
    /// How many members of an array ahead are asked for.
    static constexpr std::size_t PrefetchDistance = 4;

    static void prefetch(const void* address)
    {
#if defined(__GNUC__)
        __builtin_prefetch(address);
#else
        (void)address;
#endif
    }

    void prefetchUnits(const Object& object) const
    {
        const Class* cls = &object.objectClass();
        if (cls == m_mutableStringClass || cls == m_stringClass)
            prefetch(static_cast<const String&>(object).string().constData());
    }

    Kind kindOf(const Class& cls) const
    {
        if (&cls == m_mutableStringClass || &cls == m_stringClass)
            return Kind::String;
        if (&cls == m_decimalNumberClass || &cls == m_numberClass)
            return Kind::Number;
        if (&cls == m_mutableDictionaryClass || &cls == m_dictionaryClass)
            return Kind::Dictionary;
        if (&cls == m_mutableArrayClass || &cls == m_arrayClass)
            return Kind::Array;
        if (cls.isSubclassOf(*m_stringClass))
            return Kind::String;
        if (cls.isSubclassOf(*m_numberClass))
            return Kind::Number;
        if (cls.isSubclassOf(*m_dictionaryClass))
            return Kind::Dictionary;
        if (cls.isSubclassOf(*m_arrayClass))
            return Kind::Array;
        return Kind::Other;
    }

    void writeNumber(const Number& number, const Class& cls)
    {
        switch (number.type()) {
        case Number::Type::Bool:
        case Number::Type::Char:
            if (number.boolValue())
                m_out.append(u"true");
            else
                m_out.append(u"false");
            return;
        case Number::Type::Decimal:
            // The platform's own numbers write a decimal's digits straight into the text; a
            // subclass may spell its value otherwise.
            if (&cls == m_decimalNumberClass || &cls == m_numberClass) {
                char digits[Decimal::TextCapacity];
                if (const std::size_t length = number.decimalValue().toCharacters(digits)) {
                    appendAscii(digits, length);
                    return;
                }
            }
            appendText(number.stringValue());
            return;
        case Number::Type::Float:
        case Number::Type::Double:
            appendText(number.stringValue());
            return;
        case Number::Type::UnsignedLong:
        case Number::Type::UnsignedLongLong:
        case Number::Type::UnsignedInt:
        case Number::Type::UnsignedShort:
        case Number::Type::UnsignedChar:
            appendDigits(number.unsignedLongLongValue());
            return;
        default:
            appendDigits(number.longLongValue());
            return;
        }
    }

    template <class Integer>
    void appendDigits(Integer value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        appendAscii(digits, std::size_t(result.ptr - digits));
    }

    /// Widens ASCII text unit by unit; appending a range of another character type would go
    /// through a temporary string.
    void appendAscii(const char* text, std::size_t length)
    {
        char16_t* units = m_out.extend(length);
        for (std::size_t i = 0; i < length; ++i)
            units[i] = char16_t(static_cast<unsigned char>(text[i]));
    }

    void appendText(const QString& text)
    {
        m_out.append(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    }

    void appendUnits(const QChar* units, qsizetype count)
    {
        m_out.append(reinterpret_cast<const char16_t*>(units), std::size_t(count));
    }

    void writeQuoted(const QString& text)
    {
        // Most strings need no escape: their units are copied as they are checked, into room
        // taken for all of them and the quotes; at the first escape the room left is given back
        // and the rest is written run by run.
        const QChar* units = text.constData();
        const qsizetype length = text.size();
        char16_t* out = m_out.extend(std::size_t(length) + 2);
        *out++ = u'"';
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t unit = units[i].unicode();
            if (jsonNeedsEscaping(unit)) {
                m_out.giveBack(std::size_t(length - i) + 1);
                writeQuotedRest(units + i, length - i);
                return;
            }
            out[i] = unit;
        }
        out[length] = u'"';
    }

    /// The rest of a string from its first unit that needs an escape, and the closing quote.
    void writeQuotedRest(const QChar* units, qsizetype length)
    {
        qsizetype runStart = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t unit = units[i].unicode();
            if (!jsonNeedsEscaping(unit))
                continue;
            appendUnits(units + runStart, i - runStart);
            runStart = i + 1;
            switch (unit) {
            case u'\b':
                m_out.append(u"\\b");
                break;
            case u'\t':
                m_out.append(u"\\t");
                break;
            case u'\r':
                m_out.append(u"\\r");
                break;
            case u'\f':
                m_out.append(u"\\f");
                break;
            case u'\n':
                m_out.append(u"\\n");
                break;
            case u'"':
                m_out.append(u"\\\"");
                break;
            case u'\\':
                m_out.append(u"\\\\");
                break;
            case 0x2028:
                m_out.append(u"\\u2028");
                break;
            case 0x2029:
                m_out.append(u"\\u2029");
                break;
            default:
                break; // any other control character is dropped
            }
        }
        appendUnits(units + runStart, length - runStart);
        m_out.push_back(u'"');
    }

    JsonUnitBuffer& m_out;
    const Object* m_null;
    const Class* m_stringClass;
    const Class* m_mutableStringClass;
    const Class* m_numberClass;
    const Class* m_decimalNumberClass;
    const Class* m_dictionaryClass;
    const Class* m_mutableDictionaryClass;
    const Class* m_arrayClass;
    const Class* m_mutableArrayClass;
};

} // namespace

void appendJsonStringToString(const Object& object, MutableString& string)
{
    JsonUnitBuffer units;
    JsonTextWriter(units).write(object);
    const QString text = units.take();
    // An empty string takes the text as it is rather than a copy of it.
    if (string.string().isEmpty())
        string.setString(text);
    else
        string.appendString(text);
}

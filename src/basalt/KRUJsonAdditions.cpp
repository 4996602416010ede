#include "KRUJsonAdditions.h"

#include "KRUAssertionHandler.h"

#include "Array.h"
#include "Class.h"
#include "Dictionary.h"
#include "MutableString.h"
#include "Null.h"
#include "Number.h"

#include <charconv>
#include <string>

namespace {

bool jsonNeedsEscaping(char16_t unit)
{
    return unit < 0x20 || unit == u'"' || unit == u'\\' || unit == 0x2028 || unit == 0x2029;
}

/// Writes the text of one value after another into one buffer of units. The kind of each value
/// is told by its class record, which costs a few pointer comparisons, where a chain of
/// `dynamic_cast`s across the shared libraries compares type names. The buffer is a standard
/// string, whose appends of a unit or a few are inline, where a QString's are calls.
class JsonTextWriter {
public:
    explicit JsonTextWriter(std::u16string& out) : m_out(out) {}

    void write(const Object& object)
    {
        if (isNullObject(&object)) {
            m_out.append(u"null");
            return;
        }
        const Class& cls = object.objectClass();
        if (cls.isSubclassOf(String::staticClass())) {
            writeQuoted(static_cast<const String&>(object).string());
            return;
        }
        if (cls.isSubclassOf(Number::staticClass())) {
            writeNumber(static_cast<const Number&>(object));
            return;
        }
        if (cls.isSubclassOf(Dictionary::staticClass())) {
            m_out.push_back(u'{');
            bool first = true;
            for (const auto& [key, value] : static_cast<const Dictionary&>(object)) {
                if (!first)
                    m_out.push_back(u',');
                first = false;
                write(*key);
                m_out.push_back(u':');
                write(*value);
            }
            m_out.push_back(u'}');
            return;
        }
        if (cls.isSubclassOf(Array::staticClass())) {
            m_out.push_back(u'[');
            bool first = true;
            for (const Ref<Object>& element : static_cast<const Array&>(object)) {
                if (!first)
                    m_out.push_back(u',');
                first = false;
                write(*element);
            }
            m_out.push_back(u']');
            return;
        }
        KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector("appendJsonStringToString"), &object,
                                                                    QStringLiteral("src/basalt/KRUJson"), 440,
                                                                    "%@ doesn't support JSON encoding", object.className());
    }

private:
    void writeNumber(const Number& number)
    {
        switch (number.type()) {
        case Number::Type::Bool:
        case Number::Type::Char:
            m_out.append(number.boolValue() ? u"true" : u"false");
            return;
        case Number::Type::Float:
        case Number::Type::Double:
        case Number::Type::Decimal:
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
        m_out.append(digits, result.ptr);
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
        m_out.push_back(u'"');
        const QChar* units = text.constData();
        const qsizetype length = text.size();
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

    std::u16string& m_out;
};

} // namespace

void appendJsonStringToString(const Object& object, MutableString& string)
{
    std::u16string units;
    JsonTextWriter(units).write(object);
    const QString text(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
    // An empty string takes the text as it is rather than a copy of it.
    if (string.string().isEmpty())
        string.setString(text);
    else
        string.appendString(text);
}

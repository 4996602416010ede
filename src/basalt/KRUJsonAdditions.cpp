#include "KRUJsonAdditions.h"

#include "KRUAssertionHandler.h"

#include "Array.h"
#include "Class.h"
#include "Dictionary.h"
#include "MutableString.h"
#include "Null.h"
#include "Number.h"

#include <charconv>

namespace {

bool jsonNeedsEscaping(char16_t unit)
{
    return unit < 0x20 || unit == u'"' || unit == u'\\' || unit == 0x2028 || unit == 0x2029;
}

/// Writes the text of one value after another into one string. The kind of each value is told
/// by its class record, which costs a few pointer comparisons, where a chain of `dynamic_cast`s
/// across the shared libraries compares type names.
class JsonTextWriter {
public:
    explicit JsonTextWriter(QString& out) : m_out(out) {}

    void write(const Object& object)
    {
        if (isNullObject(&object)) {
            m_out.append(QLatin1String("null"));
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
            m_out.append(u'{');
            bool first = true;
            for (const auto& [key, value] : static_cast<const Dictionary&>(object)) {
                if (!first)
                    m_out.append(u',');
                first = false;
                write(*key);
                m_out.append(u':');
                write(*value);
            }
            m_out.append(u'}');
            return;
        }
        if (cls.isSubclassOf(Array::staticClass())) {
            m_out.append(u'[');
            bool first = true;
            for (const Ref<Object>& element : static_cast<const Array&>(object)) {
                if (!first)
                    m_out.append(u',');
                first = false;
                write(*element);
            }
            m_out.append(u']');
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
            m_out.append(number.boolValue() ? QLatin1String("true") : QLatin1String("false"));
            return;
        case Number::Type::Float:
        case Number::Type::Double:
        case Number::Type::Decimal:
            m_out.append(number.stringValue());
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
        m_out.append(QLatin1String(digits, qsizetype(result.ptr - digits)));
    }

    void writeQuoted(const QString& text)
    {
        m_out.append(u'"');
        const QChar* units = text.constData();
        const qsizetype length = text.size();
        qsizetype runStart = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t unit = units[i].unicode();
            if (!jsonNeedsEscaping(unit))
                continue;
            m_out.append(units + runStart, i - runStart);
            runStart = i + 1;
            switch (unit) {
            case u'\b':
                m_out.append(QLatin1String("\\b"));
                break;
            case u'\t':
                m_out.append(QLatin1String("\\t"));
                break;
            case u'\r':
                m_out.append(QLatin1String("\\r"));
                break;
            case u'\f':
                m_out.append(QLatin1String("\\f"));
                break;
            case u'\n':
                m_out.append(QLatin1String("\\n"));
                break;
            case u'"':
                m_out.append(QLatin1String("\\\""));
                break;
            case u'\\':
                m_out.append(QLatin1String("\\\\"));
                break;
            case 0x2028:
                m_out.append(QLatin1String("\\u2028"));
                break;
            case 0x2029:
                m_out.append(QLatin1String("\\u2029"));
                break;
            default:
                break; // any other control character is dropped
            }
        }
        m_out.append(units + runStart, length - runStart);
        m_out.append(u'"');
    }

    QString& m_out;
};

} // namespace

void appendJsonStringToString(const Object& object, MutableString& string)
{
    QString text;
    JsonTextWriter(text).write(object);
    // An empty string takes the text as it is rather than a copy of it.
    if (string.string().isEmpty())
        string.setString(text);
    else
        string.appendString(text);
}

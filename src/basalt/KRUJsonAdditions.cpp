#include "KRUJsonAdditions.h"

#include "KRUAssertionHandler.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableString.h"
#include "Null.h"
#include "Number.h"

namespace {

bool needsEscaping(char16_t unit)
{
    return unit < 0x20 || unit == u'"' || unit == u'\\' || unit == 0x2028 || unit == 0x2029;
}

void appendQuoted(const QString& text, MutableString& string)
{
    QString json;
    json.reserve(text.size() + 2);
    json += QLatin1Char('"');
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar unit) { return needsEscaping(unit.unicode()); });
    if (plain) {
        json += text;
    } else {
        for (const QChar unit : text) {
            switch (unit.unicode()) {
            case u'\b':
                json += QLatin1String("\\b");
                break;
            case u'\t':
                json += QLatin1String("\\t");
                break;
            case u'\r':
                json += QLatin1String("\\r");
                break;
            case u'\f':
                json += QLatin1String("\\f");
                break;
            case u'\n':
                json += QLatin1String("\\n");
                break;
            case u'"':
                json += QLatin1String("\\\"");
                break;
            case u'\\':
                json += QLatin1String("\\\\");
                break;
            case 0x2028:
                json += QLatin1String("\\u2028");
                break;
            case 0x2029:
                json += QLatin1String("\\u2029");
                break;
            default:
                if (unit.unicode() >= 0x20)
                    json += unit;
                break;
            }
        }
    }
    json += QLatin1Char('"');
    string.appendString(json);
}

} // namespace

void appendJsonStringToString(const Object& object, MutableString& string)
{
    if (isNullObject(&object)) {
        string.appendString(QStringLiteral("null"));
        return;
    }
    if (const auto* number = dynamic_cast<const Number*>(&object)) {
        if (number->type() == Number::Type::Bool || number->type() == Number::Type::Char)
            string.appendString(number->boolValue() ? QStringLiteral("true") : QStringLiteral("false"));
        else
            string.appendString(number->stringValue());
        return;
    }
    if (const auto* text = dynamic_cast<const String*>(&object)) {
        appendQuoted(text->string(), string);
        return;
    }
    if (const auto* array = dynamic_cast<const Array*>(&object)) {
        string.appendString(QStringLiteral("["));
        bool first = true;
        for (const Ref<Object>& element : *array) {
            if (!first)
                string.appendString(QStringLiteral(","));
            first = false;
            appendJsonStringToString(*element, string);
        }
        string.appendString(QStringLiteral("]"));
        return;
    }
    if (const auto* dictionary = dynamic_cast<const Dictionary*>(&object)) {
        string.appendString(QStringLiteral("{"));
        bool first = true;
        for (const auto& [key, value] : *dictionary) {
            if (!first)
                string.appendString(QStringLiteral(","));
            first = false;
            appendJsonStringToString(*key, string);
            string.appendString(QStringLiteral(":"));
            appendJsonStringToString(*value, string);
        }
        string.appendString(QStringLiteral("}"));
        return;
    }
    KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector("appendJsonStringToString"), &object,
                                                                QStringLiteral("src/basalt/KRUJson"), 440,
                                                                "%@ doesn't support JSON encoding", object.className());
}

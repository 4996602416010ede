#include "CollectionDescription.h"

#include "Array.h"
#include "Dictionary.h"
#include "Set.h"
#include "String.h"

namespace {

bool needsQuotes(const QString& text)
{
    if (text.isEmpty())
        return true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
            || u == '$' || u == '.' || u == '/' || u == ':' || u == '-';
        if (!plain)
            return true;
    }
    return false;
}

} // namespace

namespace detail {

QString indentation(int level)
{
    return QString(qsizetype(level) * 4, QLatin1Char(' '));
}

QString describeMember(const Object* object, int level)
{
    if (!object)
        return QStringLiteral("(null)");
    if (const auto* array = dynamic_cast<const Array*>(object))
        return array->descriptionWithIndent(level);
    if (const auto* dictionary = dynamic_cast<const Dictionary*>(object))
        return dictionary->descriptionWithIndent(level);
    if (const auto* set = dynamic_cast<const Set*>(object))
        return set->descriptionWithIndent(level);
    if (const auto* string = dynamic_cast<const String*>(object)) {
        const QString& text = string->string();
        if (!needsQuotes(text))
            return text;
        QString quoted = text;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return object->description();
}

} // namespace detail

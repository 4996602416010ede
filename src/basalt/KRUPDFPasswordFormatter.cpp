#include "KRUPDFPasswordFormatter.h"

#include "Beep.h"
#include "String.h"

TV_DEFINE_CLASS(KRUPDFPasswordFormatter, Formatter)

Ref<KRUPDFPasswordFormatter> KRUPDFPasswordFormatter::create()
{
    return Ref<KRUPDFPasswordFormatter>::adopt(new KRUPDFPasswordFormatter());
}

QString KRUPDFPasswordFormatter::stringForObjectValue(const Object* value) const
{
    if (const auto* string = dynamic_cast<const String*>(value))
        return string->string();
    return QStringLiteral("");
}

bool KRUPDFPasswordFormatter::getObjectValue(Ref<Object>* object, const QString& string, QString*) const
{
    if (string.isNull())
        return false;
    if (object)
        *object = str(string);
    return true;
}

bool KRUPDFPasswordFormatter::isPartialStringValid(const QString& partialString, QString*, QString*) const
{
    // Passwords of PDF documents are made of printable ASCII: space (32) to tilde (126).
    for (QChar c : partialString) {
        if (c.unicode() < 32 || c.unicode() > 126) {
            beep();
            return false;
        }
    }
    return true;
}

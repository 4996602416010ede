#include "Formatter.h"

#include "AttributedString.h"

TV_DEFINE_CLASS(Formatter, Object)

Ref<AttributedString> Formatter::attributedStringForObjectValue(const Object*, const Dictionary*) const
{
    return nullptr;
}

bool Formatter::isPartialStringValid(const QString&, QString*, QString*) const
{
    return true;
}

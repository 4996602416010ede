#include "KRWPAttribute.h"

KRWPAttribute::~KRWPAttribute() = default;

QString KRWPAttribute::Description() const
{
    return QStringLiteral("offset %1: %2").arg(offset).arg(object ? object->description() : QStringLiteral("(none)"));
}

#include "KRUControlAdditions.h"

#include "Control.h"

void setStringValueSafely(Control& control, const QString& value)
{
    control.setStringValue(value.isNull() ? QStringLiteral("") : value);
}

#pragma once

#include <QString>

class Control;

/// Sets the string value, a null string as "".
void setStringValueSafely(Control& control, const QString& value);

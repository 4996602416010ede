#pragma once

#include <QString>

/// The shortest text that reads back as exactly `value`, laid out as printf's "%.17g" would lay
/// out those digits: plain notation for decimal exponents from -5 to 16, otherwise "d.ddde±XX".
/// Examples: 0.1 → "0.1", 100 → "100", 1e17 → "1e+17", 1.5e-7 → "1.5e-07". NaN is "nan",
/// infinities "inf" and "-inf"; -0 is "-0". Locale-independent.
QString shortestDoubleText(double value);
/// The same for a 32-bit float: the shortest text that reads back as the same float (0.1f → "0.1").
QString shortestFloatText(float value);

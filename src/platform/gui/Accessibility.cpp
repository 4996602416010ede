#include "Accessibility.h"

namespace AccessibilityUnitValue {
const QString Unknown = QStringLiteral("AXUnknownUnitValue");
const QString Inches = QStringLiteral("AXInchesUnitValue");
const QString Centimeters = QStringLiteral("AXCentimetersUnitValue");
const QString Points = QStringLiteral("AXPointsUnitValue");
const QString Picas = QStringLiteral("AXPicasUnitValue");
} // namespace AccessibilityUnitValue

#pragma once

#include <QString>

/// The units that accessibility clients are told a ruler measures in.
namespace AccessibilityUnitValue {
extern const QString Unknown;     // "AXUnknownUnitValue"
extern const QString Inches;      // "AXInchesUnitValue"
extern const QString Centimeters; // "AXCentimetersUnitValue"
extern const QString Points;      // "AXPointsUnitValue"
extern const QString Picas;       // "AXPicasUnitValue"
} // namespace AccessibilityUnitValue

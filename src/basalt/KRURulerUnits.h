#pragma once

// The user's measurement unit for rulers, inspectors and on-canvas help tips, with the two ruler
// options, their defaults and change notifications, conversion to and from points, and the
// formatters that show values with the unit's abbreviation.
//
// Unit codes: 0 inches, 1 centimetres, 2 points, 3 picas, 4 pixels (a pixel is a point).

#include "Object.h"

#include <QString>

#include <cstdint>

class Formatter;
class UserDefaults;

/// The decimal separator the user chose ("NSDecimalSeparator"), else the current locale's; "."
/// when neither gives one.
QString KRUUserDecimalSeparator(const UserDefaults& defaults);

extern const QString KRUDefaultsRulerUnits;                       // "RulerUnits"
extern const QString KRUDefaultsShowRulerAsPercentage;            // "ShowRulerAsPercentage"
extern const QString KRUDefaultsCenterRulerOrigin;                // "CenterRulerOrigin"
extern const QString KRURulerUnitsDidChangeNotification;          // "KRURulerUnitsDidChangeNotification"
extern const QString KRURulerShowPercentageDidChangeNotification; // "KRURulerShowPercentageDidChangeNotification"
extern const QString KRURulerOriginDidChangeNotification;         // "KRURulerOriginDidChangeNotification"

/// Every setter that changes a value writes it to the defaults, saves them at once and posts its
/// notification (sender: this object, no user information) on the default centre. Changes made
/// to the defaults behind the object's back are not noticed. Main thread only.
class KRURulerUnits : public Object {
    TV_OBJECT(KRURulerUnits)
public:
    /// The shared object over the standard defaults, made on first use and kept for the process.
    static KRURulerUnits& instance();
    /// An object over other defaults, which it reads now and writes on every change.
    static Ref<KRURulerUnits> create(UserDefaults& defaults);

    std::int32_t rulerUnits() const { return mRulerUnits; }
    bool showRulerAsPercentage() const { return mShowRulerAsPercentage; }
    bool centerRulerOrigin() const { return mCenterRulerOrigin; }
    /// A unit code kept for callers; 2 at first.
    std::int32_t preferredPixelUnit() const { return mPreferredPixelUnit; }

    void setRulerUnits(std::int32_t units);
    void setShowRulerAsPercentage(bool show);
    void setCenterRulerOrigin(bool center);
    /// Stores the code; no defaults, no notification.
    void setPreferredPixelUnit(std::int32_t unit) { mPreferredPixelUnit = unit; }

    /// "Inches", "Centimeters", "Points", "Picas" or "Pixels"; null for any other code.
    QString compatibleRulerUnits() const;
    /// That name in this library's strings (the name itself without a translation); null as above.
    QString localizedCompatibleRulerUnits() const;
    /// 0.25 for inches, 1 for every other unit.
    float defaultStepperIncrementForRulerUnits() const;
    /// Times the points per unit: 72 an inch, 28.346457 a centimetre, 12 a pica; points, pixels
    /// and unknown codes are not converted.
    float convertRulerUnitsToPixels(float value) const;
    float convertPixelsToRulerUnits(float value) const;
    bool rulerUnitsArePixelsOrPoints() const;

    /// A new formatter for the unit: a pica formatter ("p" between picas and points) for picas;
    /// otherwise a number formatter with the places as fraction digits (always shown with
    /// trailing zeros, else only as needed), the unit's abbreviation ("0.## in"), its zero text
    /// ("0 in") and the user's decimal separator. Codes without an abbreviation get empty formats.
    Ref<Formatter> formatterForUnits(std::int32_t units, std::int32_t decimalPlaces, bool trailingZeros) const;
    /// The current unit with 0 places for points and pixels, 2 for the others, no trailing zeros.
    Ref<Formatter> defaultFormatterForRulerUnits() const;
    /// The current unit with 4 places for inches, 2 for centimetres, 0 for the others.
    Ref<Formatter> highPrecisionFormatterForRulerUnits() const;
    /// The accessibility unit value: unknown while percentages are shown; otherwise inches,
    /// centimetres, points or picas, and unknown for pixels and other codes.
    QString accessibilityRulerUnits() const;

protected:
    explicit KRURulerUnits(UserDefaults& defaults);
    ~KRURulerUnits() override;

private:
    std::int32_t mRulerUnits = 0;
    bool mShowRulerAsPercentage = false;
    bool mCenterRulerOrigin = false;
    std::int32_t mPreferredPixelUnit = 2;
    Ref<UserDefaults> mDefaults;
};

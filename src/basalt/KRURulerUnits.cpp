#include "KRURulerUnits.h"

#include "KRUBundle.h"
#include "KRULocaleServices.h"
#include "KRUPicaFormatter.h"
#include "NumberFormatter.h"
#include "PlatformNumberFormatter.h"

#include "Accessibility.h"
#include "Bundle.h"
#include "Format.h"
#include "Locale.h"
#include "NotificationCenter.h"
#include "UserDefaults.h"

const QString KRUDefaultsRulerUnits = QStringLiteral("RulerUnits");
const QString KRUDefaultsShowRulerAsPercentage = QStringLiteral("ShowRulerAsPercentage");
const QString KRUDefaultsCenterRulerOrigin = QStringLiteral("CenterRulerOrigin");
const QString KRURulerUnitsDidChangeNotification = QStringLiteral("KRURulerUnitsDidChangeNotification");
const QString KRURulerShowPercentageDidChangeNotification =
    QStringLiteral("KRURulerShowPercentageDidChangeNotification");
const QString KRURulerOriginDidChangeNotification = QStringLiteral("KRURulerOriginDidChangeNotification");

TV_DEFINE_CLASS(KRURulerUnits, Object)

namespace {

enum : std::int32_t { Inches = 0, Centimeters = 1, Points = 2, Picas = 3, Pixels = 4, Bare = 5 };

// The stored value, not 72 / 2.54: documents and tests rely on exactly this factor.
constexpr float kPointsPerCentimeter = 28.346457f;

// Points and pixels are one point each, and so is any unit this does not know: converting by
// 1 leaves a value exactly as it is.
float pointsPerUnit(std::int32_t units)
{
    switch (units) {
    case Inches: return 72.0f;
    case Centimeters: return kPointsPerCentimeter;
    case Picas: return 12.0f;
    default: return 1.0f;
    }
}

QString localized(const QString& key)
{
    Bundle* bundle = GetKRUBundle();
    return bundle ? bundle->localizedString(key) : key;
}

} // namespace

QString KRUUserDecimalSeparator(const UserDefaults& defaults)
{
    const QString chosen = defaults.stringForKey(QStringLiteral("NSDecimalSeparator"));
    if (!chosen.isEmpty())
        return chosen;
    const std::unique_ptr<PlatformNumberFormatter> formatter =
        PlatformNumberFormatter::create(KRUGetCurrentLocale()->identifier(), PlatformNumberFormatter::DecimalStyle);
    const QString separator = formatter ? formatter->decimalSeparator() : QString();
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

KRURulerUnits::KRURulerUnits(UserDefaults& defaults) : mDefaults(Ref<UserDefaults>::retain(&defaults))
{
    mRulerUnits = std::int32_t(defaults.integerForKey(KRUDefaultsRulerUnits));
    mShowRulerAsPercentage = defaults.boolForKey(KRUDefaultsShowRulerAsPercentage);
    mCenterRulerOrigin = defaults.boolForKey(KRUDefaultsCenterRulerOrigin);
    mPreferredPixelUnit = Points;
}

KRURulerUnits::~KRURulerUnits() = default;

KRURulerUnits& KRURulerUnits::instance()
{
    static KRURulerUnits* shared = create(UserDefaults::standard()).leak();
    return *shared;
}

Ref<KRURulerUnits> KRURulerUnits::create(UserDefaults& defaults)
{
    return Ref<KRURulerUnits>::adopt(new KRURulerUnits(defaults));
}

void KRURulerUnits::setRulerUnits(std::int32_t units)
{
    if (units == mRulerUnits)
        return;
    mRulerUnits = units;
    mDefaults->setInteger(units, KRUDefaultsRulerUnits);
    mDefaults->synchronize();
    NotificationCenter::defaultCenter().postNotificationName(KRURulerUnitsDidChangeNotification, this);
}

void KRURulerUnits::setShowRulerAsPercentage(bool show)
{
    if (show == mShowRulerAsPercentage)
        return;
    mShowRulerAsPercentage = show;
    mDefaults->setBool(show, KRUDefaultsShowRulerAsPercentage);
    mDefaults->synchronize();
    NotificationCenter::defaultCenter().postNotificationName(KRURulerShowPercentageDidChangeNotification, this);
}

void KRURulerUnits::setCenterRulerOrigin(bool center)
{
    if (center == mCenterRulerOrigin)
        return;
    mCenterRulerOrigin = center;
    mDefaults->setBool(center, KRUDefaultsCenterRulerOrigin);
    mDefaults->synchronize();
    NotificationCenter::defaultCenter().postNotificationName(KRURulerOriginDidChangeNotification, this);
}

QString KRURulerUnits::compatibleRulerUnits() const
{
    switch (mRulerUnits) {
    case Inches: return QStringLiteral("Inches");
    case Centimeters: return QStringLiteral("Centimeters");
    case Points: return QStringLiteral("Points");
    case Picas: return QStringLiteral("Picas");
    case Pixels: return QStringLiteral("Pixels");
    default: return QString();
    }
}

QString KRURulerUnits::localizedCompatibleRulerUnits() const
{
    const QString name = compatibleRulerUnits();
    return name.isNull() ? QString() : localized(name);
}

float KRURulerUnits::defaultStepperIncrementForRulerUnits() const
{
    return mRulerUnits == Inches ? 0.25f : 1.0f;
}

float KRURulerUnits::convertRulerUnitsToPixels(float value) const
{
    return value * pointsPerUnit(mRulerUnits);
}

float KRURulerUnits::convertPixelsToRulerUnits(float value) const
{
    return value / pointsPerUnit(mRulerUnits);
}

bool KRURulerUnits::rulerUnitsArePixelsOrPoints() const
{
    return mRulerUnits == Points || mRulerUnits == Pixels;
}

Ref<Formatter> KRURulerUnits::formatterForUnits(std::int32_t units, std::int32_t decimalPlaces,
                                                bool trailingZeros) const
{
    if (units == Picas)
        return KRUPicaFormatter::create(localized(QStringLiteral("p")));

    QString pattern = QStringLiteral("0");
    if (decimalPlaces > 0) {
        if (trailingZeros)
            pattern = formatString(formatString("%%.%df", decimalPlaces).toUtf8().constData(), 0.0);
        else
            pattern = QStringLiteral("0.") + QString(decimalPlaces, u'#');
    }

    QString unitFormat;
    QString zeroText;
    switch (units) {
    case Inches:
        unitFormat = localized(QStringLiteral("%@ in"));
        zeroText = localized(QStringLiteral("0 in"));
        break;
    case Centimeters:
        unitFormat = localized(QStringLiteral("%@ cm"));
        zeroText = localized(QStringLiteral("0 cm"));
        break;
    case Points:
        unitFormat = localized(QStringLiteral("%@ pt"));
        zeroText = localized(QStringLiteral("0 pt"));
        break;
    case Pixels:
        unitFormat = localized(QStringLiteral("%@ px"));
        zeroText = localized(QStringLiteral("0 px"));
        break;
    case Bare:
        unitFormat = localized(QStringLiteral("%@"));
        zeroText = localized(QStringLiteral("0"));
        break;
    default: break;
    }

    const QString positive = unitFormat.isEmpty() ? QStringLiteral("") : formatted(unitFormat, pattern);
    const Ref<NumberFormatter> formatter = NumberFormatter::create();
    formatter->setPositiveFormat(positive);
    formatter->setNegativeFormat(u'-' + positive);
    formatter->setZeroSymbol(zeroText);
    formatter->setDecimalSeparator(KRUUserDecimalSeparator(*mDefaults));
    return formatter;
}

Ref<Formatter> KRURulerUnits::defaultFormatterForRulerUnits() const
{
    return formatterForUnits(mRulerUnits, rulerUnitsArePixelsOrPoints() ? 0 : 2, false);
}

Ref<Formatter> KRURulerUnits::highPrecisionFormatterForRulerUnits() const
{
    const std::int32_t places = mRulerUnits == Inches ? 4 : mRulerUnits == Centimeters ? 2 : 0;
    return formatterForUnits(mRulerUnits, places, false);
}

QString KRURulerUnits::accessibilityRulerUnits() const
{
    if (mShowRulerAsPercentage)
        return AccessibilityUnitValue::Unknown;
    switch (mRulerUnits) {
    case Inches: return AccessibilityUnitValue::Inches;
    case Centimeters: return AccessibilityUnitValue::Centimeters;
    case Points: return AccessibilityUnitValue::Points;
    case Picas: return AccessibilityUnitValue::Picas;
    default: return AccessibilityUnitValue::Unknown;
    }
}

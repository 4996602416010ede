#include "KRUNumberOrDateOrDurationFormatter.h"

#include "KRUDateFormatter.h"
#include "KRUDateParser.h"
#include "KRUDuration.h"
#include "KRUDurationFormatter.h"
#include "KRULocaleServices.h"
#include "KRUNumberFormatter.h"
#include "PlatformNumberFormatter.h"

#include "Date.h"
#include "Number.h"

#include <cmath>

TV_DEFINE_CLASS(KRUNumberOrDateOrDurationFormatter, Formatter)

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

Ref<KRUNumberOrDateOrDurationFormatter> KRUNumberOrDateOrDurationFormatter::create()
{
    return Ref<KRUNumberOrDateOrDurationFormatter>::adopt(new KRUNumberOrDateOrDurationFormatter());
}

KRUNumberOrDateOrDurationFormatter::KRUNumberOrDateOrDurationFormatter() = default;

PlatformNumberFormatter* KRUNumberOrDateOrDurationFormatter::numberFormatter() const
{
    const unsigned generation = kru_detail::currentLocaleGeneration();
    if (mNumberFormatter && mLocaleGeneration == generation)
        return mNumberFormatter.get();
    mNumberFormatter =
        PlatformNumberFormatter::create(KRUGetCurrentLocale()->identifier(), PlatformNumberFormatter::NoStyle);
    mLocaleGeneration = generation;
    // Up to nine fraction digits and a leading minus. The number library's patterns have no
    // section of their own for zero, which stringForObjectValue writes as "0" itself.
    if (mNumberFormatter)
        mNumberFormatter->setFormat(QStringLiteral("#.#########;-#.#########"));
    return mNumberFormatter.get();
}

KRUNumberOrDateOrDurationFormatter::~KRUNumberOrDateOrDurationFormatter() = default;

QString KRUNumberOrDateOrDurationFormatter::stringForObjectValue(const Object* value) const
{
    if (const auto* number = dynamic_cast<const Number*>(value)) {
        const double v = number->doubleValue();
        PlatformNumberFormatter* formatter = v == 0.0 ? nullptr : numberFormatter();
        if (!formatter)
            return v == 0.0 ? QStringLiteral("0") : QString::number(v, 'g', 15);
        return formatter->stringFromDouble(v);
    }
    if (const auto* date = dynamic_cast<const Date*>(value)) {
        const double seconds = date->timeIntervalSinceReferenceDate();
        const double timeOfDay = seconds - std::floor(seconds / kSecondsPerDay) * kSecondsPerDay;
        const int timeStyle = timeOfDay == 0.0 ? KRUDateFormatterNoStyle : KRUDateFormatterMediumStyle;
        return KRUDateFormatterStringFromDateWithFormat(
            date, KRUDateFormatterCopyFormatStringForDateAndTimeStyles(KRUDateFormatterShortStyle, timeStyle));
    }
    if (const auto* duration = dynamic_cast<const KRUDuration*>(value)) {
        const unsigned units =
            KRUDurationFormatterDurationUnitsNecessaryToFullyDisplayDuration(duration->timeInterval(), KRUDurationUnitDays);
        return KRUDurationFormatterStringFromTimeIntervalWithFormat(
            duration->timeInterval(), KRUDurationFormatterFormatFromDurationUnits(units, KRUDurationStyleShort, false));
    }
    return QString();
}

bool KRUNumberOrDateOrDurationFormatter::getObjectValue(Ref<Object>* object, const QString& string,
                                                        QString* errorDescription) const
{
    if (Ref<Date> date = KRUCreateDateFromString(string, nullptr, nullptr)) {
        if (object)
            *object = date;
        return true;
    }
    double value = 0.0;
    if (KRUGetNumberValueAndTypeFromString(string, nullptr, &value, nullptr, nullptr, nullptr)) {
        if (object)
            *object = Number::fromDouble(value);
        return true;
    }
    double seconds = 0.0;
    if (KRUDurationFormatterTimeIntervalFromString(string, &seconds, nullptr, nullptr)) {
        if (object)
            *object = KRUDuration::durationWithTimeInterval(seconds);
        return true;
    }
    if (errorDescription)
        *errorDescription = QStringLiteral("Failed to parse a number, date, or duration!");
    return false;
}

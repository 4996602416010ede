#include "PlatformLocale.h"

#include "Date.h"
#include "Locale.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace platformlocale {

namespace {

icu::UnicodeString toUnicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromUnicode(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale localeFor(const QString& identifier)
{
    const QString id = identifier.isNull() ? currentLocaleIdentifier() : identifier;
    return icu::Locale(id.toUtf8().constData());
}

std::unique_ptr<icu::TimeZone> zoneFor(const QString& zoneIdentifier)
{
    if (zoneIdentifier.isNull())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone());
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toUnicode(zoneIdentifier)));
}

std::unique_ptr<icu::GregorianCalendar> calendarIn(const QString& zoneIdentifier)
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zoneFor(zoneIdentifier).release(),
                                                             icu::Locale("en_US"), status);
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

constexpr double kMillisecondsPerSecond = 1000.0;

} // namespace

QString currentLocaleIdentifier()
{
    return Locale::current()->identifier();
}

QString canonicalIdentifier(const QString& identifier)
{
    return QString::fromUtf8(icu::Locale::createCanonical(identifier.toUtf8().constData()).getName());
}

QString languageCode(const QString& identifier)
{
    return QString::fromUtf8(localeFor(identifier).getLanguage());
}

QString countryCode(const QString& identifier)
{
    return QString::fromUtf8(localeFor(identifier).getCountry());
}

QString calendarIdentifier(const QString& identifier)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(localeFor(identifier), status));
    if (U_FAILURE(status) || !calendar)
        return QStringLiteral("gregorian");
    return QString::fromUtf8(calendar->getType());
}

QString identifierWithGregorianCalendar(const QString& identifier)
{
    icu::Locale locale = localeFor(identifier);
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    return QString::fromUtf8(locale.getName());
}

GregorianFields fieldsOfMoment(double secondsSinceReferenceDate, const QString& zoneIdentifier)
{
    GregorianFields fields;
    auto calendar = calendarIn(zoneIdentifier);
    if (!calendar)
        return fields;
    const double unixSeconds = secondsSinceReferenceDate + Date::UnixTimeOfReferenceDate;
    const double wholeSeconds = std::floor(unixSeconds);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(wholeSeconds * kMillisecondsPerSecond, status);
    fields.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    fields.month = calendar->get(UCAL_MONTH, status) + 1;
    fields.day = calendar->get(UCAL_DATE, status);
    fields.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    fields.minute = calendar->get(UCAL_MINUTE, status);
    fields.second = calendar->get(UCAL_SECOND, status) + (unixSeconds - wholeSeconds);
    return fields;
}

double momentOfFields(const GregorianFields& fields, const QString& zoneIdentifier)
{
    auto calendar = calendarIn(zoneIdentifier);
    if (!calendar)
        return 0.0;
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, fields.year);
    calendar->set(UCAL_MONTH, fields.month - 1);
    calendar->set(UCAL_DATE, fields.day);
    calendar->set(UCAL_HOUR_OF_DAY, fields.hour);
    calendar->set(UCAL_MINUTE, fields.minute);
    const double wholeSeconds = std::floor(fields.second);
    calendar->set(UCAL_SECOND, int(wholeSeconds));
    UErrorCode status = U_ZERO_ERROR;
    const UDate milliseconds = calendar->getTime(status);
    if (U_FAILURE(status))
        return 0.0;
    return milliseconds / kMillisecondsPerSecond - Date::UnixTimeOfReferenceDate + (fields.second - wholeSeconds);
}

QString defaultTimeZoneIdentifier()
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    return fromUnicode(id);
}

} // namespace platformlocale

#pragma once

// The locale, calendar and time-zone services that the date and duration formatters stand on.
// A platform locale is carried as its identifier ("en_US", "th_TH@calendar=gregorian"); a null
// identifier means "the current locale" wherever a function takes one.
//
// Only the formatters' own .cpp files use these; they keep ICU out of every public header.

#include <QString>

namespace platformlocale {

/// The identifier of the current locale, read afresh on every call.
QString currentLocaleIdentifier();

/// The locale identifier in canonical form ("en-us" → "en_US"), keywords kept.
QString canonicalIdentifier(const QString& identifier);
/// The locale's language code ("ja") and country code ("JP"); empty when the locale has none.
QString languageCode(const QString& identifier);
QString countryCode(const QString& identifier);
/// The identifier of the calendar the locale uses ("gregorian", "buddhist", "japanese").
QString calendarIdentifier(const QString& identifier);
/// The same locale with its calendar component set to the Gregorian calendar.
QString identifierWithGregorianCalendar(const QString& identifier);

/// Calendar fields of the Gregorian calendar. `second` carries the fraction of the second.
struct GregorianFields {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    double second = 0.0;
};
/// The fields of a moment (seconds since 1 January 2001 GMT) in the zone; a null zone is GMT.
GregorianFields fieldsOfMoment(double secondsSinceReferenceDate, const QString& zoneIdentifier = {});
/// The moment of the fields read in the zone; a null zone is GMT.
double momentOfFields(const GregorianFields& fields, const QString& zoneIdentifier = {});
/// The identifier of the user's default time zone.
QString defaultTimeZoneIdentifier();

} // namespace platformlocale

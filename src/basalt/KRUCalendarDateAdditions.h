#pragma once

// Calendar dates in the RFC 1123 and ISO 8601 text forms, lenient reading of such text, and the
// short relative date-time text (today, yesterday, this week, this year, past years).

#include "CalendarDate.h"

#include <QString>

/// "%a, %d %b %Y %H:%M:%S %Z"
QString rfc1123FormatString();
/// "%Y-%m-%dT%H:%M:%S%z"
QString iso8601FormatString();

/// Now, in GMT, in the RFC 1123 format.
Ref<CalendarDate> rfc1123Date();
Ref<CalendarDate> rfc1123DateWithDate(const Date& date);
/// Reads RFC 1123, ISO 8601 and a few older forms; the result shows in GMT in the RFC 1123
/// format. Null when no form reads the text.
Ref<CalendarDate> rfc1123DateWithString(const QString& text);

/// Now, in the ISO 8601 format, in the user's zone.
Ref<CalendarDate> iso8601Date();
Ref<CalendarDate> iso8601DateWithDate(const Date& date);
Ref<CalendarDate> iso8601DateWithTimeIntervalSinceReferenceDate(double seconds);
/// Reads ISO 8601 (with or without a zone), RFC 1123 and a few older forms; text read without
/// the ISO zone shows in GMT unless it carried an offset. Null when no form reads the text.
Ref<CalendarDate> iso8601DateWithString(const QString& text);

/// "TodayFmt", "YesterdayFmt", "ThisWeekFmt" (2 to 6 days ago), "ThisYearFmt" or "PastYearFmt".
QString shortDateTimeFormatName(const CalendarDate& date);
/// The date pattern localized for that name.
QString shortDateTimeFormatString(const CalendarDate& date);
/// The date in that pattern, in the current locale and the user's zone.
QString shortDateTimeString(const CalendarDate& date);
/// The moment in the locale (null: the current one) and styles, with the pattern replaced by
/// `format` when one is given, in the user's zone.
QString dateStringWithCFFormat(const Date& date, const QString& format, const QString& localeIdentifier,
                               int dateStyle, int timeStyle);

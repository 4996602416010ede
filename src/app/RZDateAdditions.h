#pragma once

// Dates as published scripts, feeds and publish time stamps write them, in the process's default
// time zone (the TZ environment when set), and free-form dates read in the user's locale.

#include "Object.h"

#include <QString>

#include <memory>

class CalendarDate;
class Date;
class PlatformDateFormatter;

/// "Tue, 5 Feb 2008 09:07:03 -0800", in English whatever the user's language.
QString rfc822String(const Date& date);
/// "2008-02-05T09:07:03-08:00".
QString rfc3339String(const Date& date);
/// "20080205-090703-0800", with the calendar year (31 December 2007 writes 2007).
QString compactDateTimeString(const Date& date);
/// The date read from the whole string by the first of the current locale's date and time
/// styles (full to none, both none skipped) that reads it leniently; null when none does. When a
/// date is found and `formatter` is given, the formatter that read it is handed over there.
Ref<Date> dateWithCandidateString(const QString& string, std::unique_ptr<PlatformDateFormatter>* formatter = nullptr);
/// A calendar date of the same moment.
Ref<CalendarDate> calendarDateWithDate(const Date& date);

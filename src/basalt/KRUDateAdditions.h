#pragma once

class Date;

/// Whether the date falls on or after 15 October 1582 00:00:00 GMT, the first day of the
/// Gregorian calendar.
bool isValidGregorianDate(const Date& date);

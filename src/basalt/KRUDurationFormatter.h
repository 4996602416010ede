#pragma once

// Time spans as text. A duration pattern is made of placeholders (a run of one of the letters
// "w" weeks, "d" days, "h" hours, "m" minutes, "s" seconds, "f" milliseconds) and literal text
// (quoted with single quotes; "''" is one quote). The run's length sets the width: 1 or 2 write at
// least that many digits (milliseconds at least three) with no unit, 3 the number and the short
// unit ("5m"), 4 or more the number, a space and the unit word ("5 minutes"). A pattern holds at
// most 6 placeholders; its style is that of its last one.

#include "Object.h"

#include <QString>

class Array;

/// A set of duration units.
enum KRUDurationUnit : unsigned {
    KRUDurationUnitWeeks = 1,
    KRUDurationUnitDays = 2,
    KRUDurationUnitHours = 4,
    KRUDurationUnitMinutes = 8,
    KRUDurationUnitSeconds = 16,
    KRUDurationUnitMilliseconds = 32,
};

enum KRUDurationStyle : int {
    KRUDurationStyleCompact = 0, ///< "1:30:00"
    KRUDurationStyleShort = 1,   ///< "1h 30m"
    KRUDurationStyleLong = 2,    ///< "1 hour 30 minutes"
};

/// The span in the pattern: split over the units the pattern shows (largest first), rounded at the
/// smallest and carried upward; the largest unit has no limit. A negative span starts with "-".
QString KRUDurationFormatterStringFromTimeIntervalWithFormat(double seconds, const QString& format);

/// Reads a typed duration: clock-like fields ("1:30", "1:30:00.5") or numbers with unit words
/// ("2 hours 5 min", "2h5m"). False when the text is no duration; the seconds are then untouched,
/// the units and style may hold what was read so far. Any place may be null.
bool KRUDurationFormatterTimeIntervalFromString(const QString& text, double* seconds, unsigned* units, int* style);
/// The same; `startUnit` names the unit of the first clock-like field when it can hold them all
/// (0: the count of fields decides: 1 seconds, 2 minutes, 3 hours, 4 days, 5 weeks).
bool KRUDurationFormatterTimeIntervalFromStringWithCompactStyleStartUnit(const QString& text, double* seconds,
                                                                        unsigned* units, int* style,
                                                                        unsigned startUnit);
/// The tokens of a typed duration, or null when the text is none: numbers are KRUPairs of the
/// value (a Number) and its digits (a String); words, separators and the minus are Strings.
Ref<Array> KRUDurationFormatterTokensFromString(const QString& text, bool* isCompact);

/// The units a pattern shows (from 0) and its style (written only when it has a placeholder).
void KRUDurationFormatterGetFormatInfo(const QString& format, unsigned* units, int* style);
unsigned KRUDurationFormatterDurationUnitsInFormat(const QString& format);
/// A pattern for the units in the style. Units between the largest and the smallest are written
/// too; with `extend` (always in the compact style) so are those after the smallest, to seconds.
QString KRUDurationFormatterFormatFromDurationUnits(unsigned units, int style, bool extend);
/// The units, from `startUnit` down, that show the span without a remainder.
unsigned KRUDurationFormatterDurationUnitsNecessaryToFullyDisplayDuration(double seconds, unsigned startUnit);
/// The seconds of the largest unit in the set; -1 for none.
double KRUDurationFormatterSecondsInDurationUnit(unsigned units);
/// How many clock-like fields a duration whose largest unit is `maxUnit` has (one more with a fraction).
int KRUDurationFormatterMaxValuesForCompactStyleDurationWithMaxUnit(unsigned maxUnit, bool hasFraction);
unsigned KRUDurationFormatterMaxDurationUnitInUnits(unsigned units);
unsigned KRUDurationFormatterMinDurationUnitInUnits(unsigned units);
int KRUDurationFormatterDurationUnitCountInUnits(unsigned units);
/// The unit a word names ("hours", "hr", "h"), 0 for none; the style is long for the words and
/// short for the abbreviations, and is left alone when nothing matches.
unsigned KRUDurationFormatterDurationUnitFromString(const QString& text, int* style);

/// The unit text to show after the value: none for compact, the short text, or the word
/// (singular for exactly 1).
QString KRTDurationFormatterUnitString(double value, unsigned unit, int style);
/// Reads the unit texts from the strings table; the first call does it, later calls nothing.
void KRTDurationFormatterInitializeStrings();

#pragma once

// Dates as text: the shared date formatter, the locale's lists of date and time patterns, ISO 8601
// text, and the functions that find which calendar fields a pattern shows.
//
// Every formatter made here for a pattern works in GMT: a date stands for the calendar fields it
// shows, read and written against GMT, never shifted by the user's zone. A null locale means the
// current locale.

#include "KRULocaleServices.h"

#include "Locale.h"
#include "Object.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class Date;
class Dictionary;
class Notification;
class PlatformDateFormatter;

/// Keys of the date-time format information of a locale; each holds an array of patterns.
extern const QString KRUDateFormatterDateTimeFormatInfoDisplayedDateFormats; // "DisplayedDateFormats"
extern const QString KRUDateFormatterDateTimeFormatInfoDisplayedTimeFormats; // "DisplayedTimeFormats"
extern const QString KRUDateFormatterDateTimeFormatInfoAcceptedDateFormats;  // "AcceptedDateFormats"
extern const QString KRUDateFormatterDateTimeFormatInfoAcceptedTimeFormats;  // "AcceptedTimeFormats"

/// The platform's date and time style levels.
enum KRUDateFormatterStyle : int {
    KRUDateFormatterNoStyle = 0,
    KRUDateFormatterShortStyle = 1,
    KRUDateFormatterMediumStyle = 2,
    KRUDateFormatterLongStyle = 3,
    KRUDateFormatterFullStyle = 4,
};

/// Gregorian unit flags.
enum KRUGregorianUnitFlags : unsigned {
    KRUGregorianUnitsYears = 1,
    KRUGregorianUnitsMonths = 2,
    KRUGregorianUnitsDays = 4,
    KRUGregorianUnitsHours = 8,
    KRUGregorianUnitsMinutes = 16,
    KRUGregorianUnitsSeconds = 32,
};

/// The order in which a locale's short date shows day, month and year.
enum KRUDateComponentOrdering : int {
    KRUDateComponentOrderingDayMonthYear = 0,
    KRUDateComponentOrderingDayYearMonth = 1,
    KRUDateComponentOrderingMonthDayYear = 2,
    KRUDateComponentOrderingMonthYearDay = 3,
    KRUDateComponentOrderingYearDayMonth = 4,
    KRUDateComponentOrderingYearMonthDay = 5,
};

// Locale and time-zone services.

/// The current locale, with its calendar set to the Gregorian calendar when it uses another.
Ref<Locale> KRUCopyCurrentLocaleWithGregorianCalendar();
/// The process's GMT zone (offset 0), made on first use.
const QTimeZone& KRUGetGMTTimeZone();

// Patterns of the platform's styles and of the locale's lists.

/// The current locale's pattern for the two styles, in the Gregorian calendar.
QString KRUDateFormatterCopyFormatStringForDateAndTimeStyles(int dateStyle, int timeStyle);
/// The date-time format information of the locale (null: the current one), or null when neither
/// the locale's list nor the fallback list of its day-month-year order exists.
Ref<Dictionary> KRUDateFormatterCopyDateTimeFormatInfoDictionaryForLocale(const Locale* locale);
/// The "AcceptedDateFormats" and "AcceptedTimeFormats" of the locale's information.
QStringList KRUCreateArrayOfDateFormatStringsForLocale(const Locale* locale);
QStringList KRUCreateArrayOfTimeFormatStringsForLocale(const Locale* locale);

// Formatting.

/// The date in the pattern, in GMT, in the current locale; empty for no date.
QString KRUDateFormatterStringFromDateWithFormat(const Date* date, const QString& pattern);
/// "yyyy-MM-dd'T'HH:mm:ssZZ" in GMT ("2009-03-04T05:06:07+0000").
QString KRUDateFormatterCreateStringFromDateWithISO8601Format(const Date* date);
/// The moment of ISO 8601 text; null unless the whole text is one.
Ref<Date> KRUDateFormatterCreateDateFromStringWithISO8601Format(const QString& text);

// Calendar fields.

/// The Gregorian units a pattern shows, by plain letter tests (quoted text counts too).
unsigned KRUGregorianUnitsPresentInFormatString(const QString& pattern);
/// The parsed date with the fields the pattern did not show filled in: a missing year is this
/// year, a missing month or day 1 when the pattern shows a date; today's date (in the user's zone)
/// when it shows only a time; missing hours, minutes and seconds are 0.
Ref<Date> KRUCreateDateWithGregorianUnitsSetToDefaultValue(const Date* date, const QString& pattern);
KRUDateComponentOrdering KRUDateComponentOrderingForLocale(const QString& localeIdentifier);
KRUDateComponentOrdering KRUDateComponentOrderingForCurrentLocale();

/// The shared formatter of the current locale. It is dropped when the current locale changes and
/// made again, from the new locale, on the next use.
class KRUDateFormatter : public Object {
    TV_OBJECT(KRUDateFormatter)
public:
    /// The patterns a date-format menu offers: the locale's displayed dates, then its short,
    /// medium, long and full date styles when not already there.
    static QStringList supportedDateFormats();
    /// The locale's displayed times without variants of its short and medium time styles, then
    /// those two styles.
    static QStringList supportedTimeFormats();
    /// The full date and full time style, in GMT; null for no date.
    static QString fullDateString(const Date* date);
    /// The display pattern for a value typed in the pattern: the locale's medium date, short time
    /// or both, as the pattern shows date fields, time fields or both.
    static QString appropriateOutputFormatStringForInputFormatString(const QString& pattern);
    static QString datePortionOfDateTimeFormatString(const QString& pattern);
    static QString timePortionOfDateTimeFormatString(const QString& pattern);
    /// The pattern letters and the quote.
    static QString dateFormatStringSpecialSymbols();

    /// The shared instance, made when there is none. Any thread may use it; the reference keeps
    /// it alive after a change of the current locale has dropped it from the slot.
    static Ref<KRUDateFormatter> formatter();
    QString stringFromDate(const Date* date, const QString& format);
    QString fullDateStringOfDate(const Date* date) const;
    QString appropriateOutputFormatString(const QString& pattern) const;
    void datePreferencesChanged(Notification* notification);

protected:
    KRUDateFormatter();
    ~KRUDateFormatter() override;

private:
    Ref<Locale> mLocale;
    QString mDateOnlyFormatString;
    QString mTimeOnlyFormatString;
    std::unique_ptr<PlatformDateFormatter> mFullDateFormatter;
    std::map<QString, std::unique_ptr<PlatformDateFormatter>> mDateFormatterCache;
    // The platform formatters keep working state while they format; one thread at a time.
    mutable std::mutex mMutex;
};

#include "KRUCalendarDateAdditions.h"

#include "FormattersBundle.h"
#include "KRUDateFormatter.h"
#include "PlatformDateFormatter.h"

#include <QStringList>

namespace {

const QString kRFC1123Format = QStringLiteral("%a, %d %b %Y %H:%M:%S %Z");
const QString kISO8601Format = QStringLiteral("%Y-%m-%dT%H:%M:%S%z");
const QString kISO8601SpacedZoneFormat = QStringLiteral("%Y-%m-%dT%H:%M:%S %z");
const QString kISO8601NoZoneFormat = QStringLiteral("%Y-%m-%dT%H:%M:%S");
const QString kRFC850Format = QStringLiteral("%A, %d-%b-%y %H:%M:%S %Z");
const QString kAsctimeFormat = QStringLiteral("%a %m %d %H:%M:%S %Y");

struct Reading {
    Ref<CalendarDate> date;
    int formatIndex = -1; // 0-based position in the list; the list's length for the platform's own reading
};

Reading readFirst(const QString& text, const QStringList& formats)
{
    for (int i = 0; i < formats.size(); ++i) {
        if (Ref<CalendarDate> date = CalendarDate::fromString(text, formats.at(i)))
            return {date, i};
    }
    return {CalendarDate::fromString(text), int(formats.size())};
}

} // namespace

QString rfc1123FormatString()
{
    return kRFC1123Format;
}

QString iso8601FormatString()
{
    return kISO8601Format;
}

Ref<CalendarDate> rfc1123Date()
{
    return rfc1123DateWithDate(*Date::now());
}

Ref<CalendarDate> rfc1123DateWithDate(const Date& date)
{
    return CalendarDate::make(date.timeIntervalSinceReferenceDate(), KRUGetGMTTimeZone(), kRFC1123Format);
}

Ref<CalendarDate> rfc1123DateWithString(const QString& text)
{
    const Reading reading = readFirst(text, {kRFC1123Format, kISO8601Format, kISO8601SpacedZoneFormat,
                                             kISO8601NoZoneFormat, kRFC850Format, kAsctimeFormat});
    if (!reading.date)
        return nullptr;
    reading.date->setCalendarFormat(kRFC1123Format);
    reading.date->setTimeZone(KRUGetGMTTimeZone());
    return reading.date;
}

Ref<CalendarDate> iso8601Date()
{
    return iso8601DateWithTimeIntervalSinceReferenceDate(Date::now()->timeIntervalSinceReferenceDate());
}

Ref<CalendarDate> iso8601DateWithDate(const Date& date)
{
    return iso8601DateWithTimeIntervalSinceReferenceDate(date.timeIntervalSinceReferenceDate());
}

Ref<CalendarDate> iso8601DateWithTimeIntervalSinceReferenceDate(double seconds)
{
    return CalendarDate::make(seconds, QTimeZone(), kISO8601Format);
}

Ref<CalendarDate> iso8601DateWithString(const QString& text)
{
    const Reading reading = readFirst(text, {kISO8601Format, kISO8601SpacedZoneFormat, kISO8601NoZoneFormat,
                                             kRFC1123Format, kRFC850Format, kAsctimeFormat});
    if (!reading.date || reading.formatIndex == 0)
        return reading.date;
    reading.date->setCalendarFormat(kISO8601Format);
    if (reading.formatIndex != 1)
        reading.date->setTimeZone(KRUGetGMTTimeZone());
    return reading.date;
}

QString shortDateTimeFormatName(const CalendarDate& date)
{
    const Ref<CalendarDate> today = CalendarDate::now();
    const int days = today->dayOfCommonEra() - date.dayOfCommonEra();
    if (days == 0)
        return QStringLiteral("TodayFmt");
    if (days == 1)
        return QStringLiteral("YesterdayFmt");
    if (days >= 2 && days <= 6)
        return QStringLiteral("ThisWeekFmt");
    if (today->yearOfCommonEra() == date.yearOfCommonEra())
        return QStringLiteral("ThisYearFmt");
    return QStringLiteral("PastYearFmt");
}

QString shortDateTimeFormatString(const CalendarDate& date)
{
    return formattersbundle::localizedString(shortDateTimeFormatName(date));
}

QString shortDateTimeString(const CalendarDate& date)
{
    return dateStringWithCFFormat(date, shortDateTimeFormatString(date), QString(), KRUDateFormatterMediumStyle,
                                  KRUDateFormatterMediumStyle);
}

QString dateStringWithCFFormat(const Date& date, const QString& format, const QString& localeIdentifier,
                               int dateStyle, int timeStyle)
{
    // A new formatter starts in the user's default zone, which is the zone this text is for.
    PlatformDateFormatter formatter(localeIdentifier, PlatformDateFormatter::Style(dateStyle),
                                    PlatformDateFormatter::Style(timeStyle));
    if (!format.isEmpty())
        formatter.setPattern(format);
    return formatter.stringFromMoment(date.timeIntervalSinceReferenceDate());
}

#include "RZDateAdditions.h"

#include "PlatformDateFormatter.h"

#include "CalendarDate.h"
#include "Date.h"

#include <QTimeZone>

namespace {

QString rzDateFormatted(const Date& date, const QString& locale, const QString& pattern)
{
    PlatformDateFormatter formatter(locale, PlatformDateFormatter::NoStyle, PlatformDateFormatter::NoStyle);
    formatter.setPattern(pattern);
    formatter.setTimeZone(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    return formatter.stringFromMoment(date.timeIntervalSinceReferenceDate());
}

} // namespace

QString rfc822String(const Date& date)
{
    return rzDateFormatted(date, QStringLiteral("en_US_POSIX"), QStringLiteral("EEE, d MMM yyyy HH:mm:ss Z"));
}

QString rfc3339String(const Date& date)
{
    const QString text =
        rzDateFormatted(date, QStringLiteral("en_US_POSIX"), QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZ"));
    if (text.size() < 2)
        return text;
    return text.left(text.size() - 2) + u':' + text.right(2);
}

QString compactDateTimeString(const Date& date)
{
    // The calendar year: the week-based year would stamp the last days of December with the next.
    return rzDateFormatted(date, QStringLiteral("en_US_POSIX"), QStringLiteral("yyyyMMdd-HHmmssZ"));
}

Ref<Date> dateWithCandidateString(const QString& string, std::unique_ptr<PlatformDateFormatter>* formatter)
{
    using Style = PlatformDateFormatter::Style;
    constexpr Style styles[] = {PlatformDateFormatter::FullStyle, PlatformDateFormatter::LongStyle,
                                PlatformDateFormatter::MediumStyle, PlatformDateFormatter::ShortStyle,
                                PlatformDateFormatter::NoStyle};
    for (const Style dateStyle : styles)
        for (const Style timeStyle : styles) {
            if (dateStyle == PlatformDateFormatter::NoStyle && timeStyle == PlatformDateFormatter::NoStyle)
                continue;
            auto attempt = std::make_unique<PlatformDateFormatter>(QString(), dateStyle, timeStyle);
            attempt->setTimeZone(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
            attempt->setLenient(true);
            const std::optional<double> moment = attempt->parseWhole(string);
            if (!moment)
                continue;
            if (formatter)
                *formatter = std::move(attempt);
            return Date::make(*moment);
        }
    return nullptr;
}

Ref<CalendarDate> calendarDateWithDate(const Date& date)
{
    return CalendarDate::make(date.timeIntervalSinceReferenceDate());
}

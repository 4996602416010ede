#pragma once

#include "Date.h"

#include <QString>
#include <QTimeZone>

/// A date that carries the time zone and the calendar format it is shown in. Calendar formats use
/// strftime-style escapes: %a %A (weekday), %b %B (month name), %d %e (day), %F (milliseconds),
/// %H %I (hour), %j (day of the year), %m (month), %M (minute), %p (AM/PM), %S (second),
/// %w (weekday number), %y %Y (year), %Z (zone abbreviation), %z (offset "+hhmm"), %% (percent).
/// Names are English.
class CalendarDate : public Date {
    TV_OBJECT(CalendarDate)
public:
    /// "%Y-%m-%d %H:%M:%S %z", the format a calendar date is made with unless told otherwise.
    static const QString DefaultCalendarFormat;

    /// The moment in the zone (an invalid zone: the user's default zone) and format.
    static Ref<CalendarDate> make(double secondsSinceReferenceDate, const QTimeZone& zone = QTimeZone(),
                                  const QString& calendarFormat = DefaultCalendarFormat);
    static Ref<CalendarDate> now();
    /// Reads the text in the format: every escape must read a field and every other character
    /// must match (a space matches any run of white space). Fields the format lacks take the
    /// first of January 2001, 00:00:00; a zone read from the text becomes the date's zone, else
    /// the user's default zone reads the fields. Null when the text does not match.
    static Ref<CalendarDate> fromString(const QString& text, const QString& calendarFormat = DefaultCalendarFormat);

    const QTimeZone& timeZone() const noexcept { return m_zone; }
    void setTimeZone(const QTimeZone& zone);
    const QString& calendarFormat() const noexcept { return m_format; }
    void setCalendarFormat(const QString& format) { m_format = format; }

    QString descriptionWithCalendarFormat(const QString& format) const;
    /// The date in its own calendar format.
    QString description() const override;
    Ref<Object> copy() const override;

    int yearOfCommonEra() const;
    /// Days since 1 January of year 1 (that day is 1), in the date's zone.
    int dayOfCommonEra() const;

protected:
    CalendarDate(double seconds, const QTimeZone& zone, const QString& format);

private:
    QTimeZone m_zone;
    QString m_format;
protected:
    ~CalendarDate() override = default;
};

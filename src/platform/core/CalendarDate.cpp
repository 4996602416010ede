#include "CalendarDate.h"

#include <QDateTime>

#include <array>
#include <cmath>

TV_DEFINE_CLASS(CalendarDate, Date)

const QString CalendarDate::DefaultCalendarFormat = QStringLiteral("%Y-%m-%d %H:%M:%S %z");

namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

// A moment that no calendar holds (not a number, or beyond the years a QDateTime reaches) has an
// invalid day, whose weekday and month are 0: it has no names.
template <std::size_t N>
QString nameAt(const std::array<const char*, N>& names, int number)
{
    return number >= 1 && number <= int(N) ? QString::fromLatin1(names[std::size_t(number - 1)]) : QString();
}

QTimeZone zoneOrDefault(const QTimeZone& zone)
{
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

QDateTime dateTimeOf(double seconds, const QTimeZone& zone)
{
    const double milliseconds = std::floor((seconds + Date::UnixTimeOfReferenceDate) * 1000.0);
    // Not a number and moments beyond the 64-bit range of milliseconds are no moment a QDateTime
    // holds; converting them to an integer would be undefined.
    if (!(milliseconds >= -0x1p63 && milliseconds < 0x1p63))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), zone);
}

QString offsetText(int offsetSeconds)
{
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("%1%2%3")
        .arg(offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString zoneAbbreviation(const QTimeZone& zone, const QDateTime& moment)
{
    const QString abbreviation = zone.abbreviation(moment);
    return abbreviation.isEmpty() ? QString::fromLatin1(zone.id()) : abbreviation;
}

// Reading: a cursor over the text.
struct Reader {
    const QString& text;
    qsizetype at = 0;

    bool atEnd() const { return at >= text.size(); }
    bool readNumber(int minDigits, int maxDigits, int* value)
    {
        qsizetype end = at;
        while (end < text.size() && end - at < maxDigits && text.at(end).isDigit())
            ++end;
        if (end - at < minDigits)
            return false;
        *value = text.mid(at, end - at).toInt();
        at = end;
        return true;
    }
    /// One of the names, in full or by its first three letters, ignoring case.
    template <std::size_t N>
    bool readName(const std::array<const char*, N>& names, int* index)
    {
        for (bool full : {true, false}) {
            for (std::size_t i = 0; i < N; ++i) {
                const QString name = QString::fromLatin1(names[i]);
                const QString word = full ? name : name.left(3);
                if (text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
                    *index = int(i);
                    at += word.size();
                    return true;
                }
            }
        }
        return false;
    }
    bool readOffset(int* seconds)
    {
        if (atEnd() || (text.at(at) != QLatin1Char('+') && text.at(at) != QLatin1Char('-')))
            return false;
        const bool negative = text.at(at) == QLatin1Char('-');
        ++at;
        int hours = 0;
        int minutes = 0;
        if (!readNumber(2, 2, &hours))
            return false;
        if (!atEnd() && text.at(at) == QLatin1Char(':'))
            ++at;
        if (!readNumber(2, 2, &minutes))
            return false;
        *seconds = (hours * 3600 + minutes * 60) * (negative ? -1 : 1);
        return true;
    }
    bool readZoneName(QTimeZone* zone)
    {
        qsizetype end = at;
        while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('/') ||
                                     text.at(end) == QLatin1Char('_')))
            ++end;
        const QString name = text.mid(at, end - at);
        if (name.isEmpty())
            return false;
        static const struct {
            const char* name;
            int offset;
        } kKnown[] = {{"GMT", 0},         {"UTC", 0},         {"UT", 0},          {"Z", 0},
                      {"EST", -5 * 3600}, {"EDT", -4 * 3600}, {"CST", -6 * 3600}, {"CDT", -5 * 3600},
                      {"MST", -7 * 3600}, {"MDT", -6 * 3600}, {"PST", -8 * 3600}, {"PDT", -7 * 3600}};
        for (const auto& known : kKnown) {
            if (name.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0) {
                *zone = known.offset == 0 && name.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0
                            ? QTimeZone(name.toUpper().toLatin1())
                            : QTimeZone(known.offset);
                if (!zone->isValid())
                    *zone = QTimeZone(known.offset);
                at = end;
                return true;
            }
        }
        const QTimeZone named(name.toLatin1());
        if (!named.isValid())
            return false;
        *zone = named;
        at = end;
        return true;
    }
};

} // namespace

Ref<CalendarDate> CalendarDate::make(double secondsSinceReferenceDate, const QTimeZone& zone,
                                     const QString& calendarFormat)
{
    return Ref<CalendarDate>::adopt(new CalendarDate(secondsSinceReferenceDate, zoneOrDefault(zone), calendarFormat));
}

Ref<CalendarDate> CalendarDate::now()
{
    return make(Date::now()->timeIntervalSinceReferenceDate());
}

CalendarDate::CalendarDate(double seconds, const QTimeZone& zone, const QString& format)
    : Date(seconds), m_zone(zone), m_format(format)
{
}

void CalendarDate::setTimeZone(const QTimeZone& zone)
{
    m_zone = zoneOrDefault(zone);
}

Ref<Object> CalendarDate::copy() const
{
    return make(timeIntervalSinceReferenceDate(), m_zone, m_format);
}

QString CalendarDate::description() const
{
    return descriptionWithCalendarFormat(m_format);
}

int CalendarDate::yearOfCommonEra() const
{
    return dateTimeOf(timeIntervalSinceReferenceDate(), m_zone).date().year();
}

int CalendarDate::dayOfCommonEra() const
{
    const QDate day = dateTimeOf(timeIntervalSinceReferenceDate(), m_zone).date();
    return int(QDate(1, 1, 1).daysTo(day)) + 1;
}

QString CalendarDate::descriptionWithCalendarFormat(const QString& format) const
{
    const QDateTime moment = dateTimeOf(timeIntervalSinceReferenceDate(), m_zone);
    const QDate day = moment.date();
    const QTime time = moment.time();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char escape = format.at(++i).toLatin1();
        switch (escape) {
        case '%': out += QLatin1Char('%'); break;
        case 'a': out += nameAt(kWeekdays, day.dayOfWeek()).left(3); break;
        case 'A': out += nameAt(kWeekdays, day.dayOfWeek()); break;
        case 'b': out += nameAt(kMonths, day.month()).left(3); break;
        case 'B': out += nameAt(kMonths, day.month()); break;
        case 'd': out += two(day.day()); break;
        case 'e': out += QString::number(day.day()); break;
        case 'F': out += QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0')); break;
        case 'H': out += two(time.hour()); break;
        case 'I': out += two(time.hour() % 12 == 0 ? 12 : time.hour() % 12); break;
        case 'j': out += QStringLiteral("%1").arg(day.dayOfYear(), 3, 10, QLatin1Char('0')); break;
        case 'm': out += two(day.month()); break;
        case 'M': out += two(time.minute()); break;
        case 'p': out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); break;
        case 'S': out += two(time.second()); break;
        case 'w': out += QString::number(day.dayOfWeek() % 7); break;
        case 'y': out += two(day.year() % 100); break;
        case 'Y': out += QString::number(day.year()); break;
        case 'Z': out += zoneAbbreviation(m_zone, moment); break;
        case 'z': out += offsetText(m_zone.offsetFromUtc(moment)); break;
        default: out += QLatin1Char('%'); out += format.at(i); break;
        }
    }
    return out;
}

Ref<CalendarDate> CalendarDate::fromString(const QString& text, const QString& calendarFormat)
{
    Reader reader{text};
    int year = 2001, month = 1, dayOfMonth = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    int pm = -1;
    [[maybe_unused]] int weekday = -1;
    QTimeZone zone;
    for (qsizetype i = 0; i < calendarFormat.size(); ++i) {
        const QChar c = calendarFormat.at(i);
        if (c.isSpace()) {
            if (reader.atEnd() || !text.at(reader.at).isSpace())
                return nullptr;
            while (!reader.atEnd() && text.at(reader.at).isSpace())
                ++reader.at;
            continue;
        }
        if (c != QLatin1Char('%') || i + 1 >= calendarFormat.size()) {
            if (reader.atEnd() || text.at(reader.at) != c)
                return nullptr;
            ++reader.at;
            continue;
        }
        const char escape = calendarFormat.at(++i).toLatin1();
        bool ok = true;
        int index = 0;
        switch (escape) {
        case '%':
            ok = !reader.atEnd() && text.at(reader.at) == QLatin1Char('%');
            reader.at += ok ? 1 : 0;
            break;
        case 'a':
        case 'A':
            ok = reader.readName(kWeekdays, &weekday);
            break;
        case 'b':
        case 'B':
            ok = reader.readName(kMonths, &index);
            month = index + 1;
            break;
        case 'd':
        case 'e': ok = reader.readNumber(1, 2, &dayOfMonth); break;
        case 'F': ok = reader.readNumber(1, 3, &millisecond); break;
        case 'H':
        case 'I': ok = reader.readNumber(1, 2, &hour); break;
        case 'j': ok = reader.readNumber(1, 3, &index); break;
        case 'm': ok = reader.readNumber(1, 2, &month); break;
        case 'M': ok = reader.readNumber(1, 2, &minute); break;
        case 'S': ok = reader.readNumber(1, 2, &second); break;
        case 'w': ok = reader.readNumber(1, 1, &index); break;
        case 'p':
            if (text.mid(reader.at, 2).compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0)
                pm = 0;
            else if (text.mid(reader.at, 2).compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0)
                pm = 1;
            else
                ok = false;
            reader.at += ok ? 2 : 0;
            break;
        case 'y':
            ok = reader.readNumber(2, 2, &year);
            year += year < 50 ? 2000 : 1900;
            break;
        case 'Y': ok = reader.readNumber(1, 4, &year); break;
        case 'Z': ok = reader.readZoneName(&zone); break;
        case 'z': {
            int offset = 0;
            ok = reader.readOffset(&offset);
            zone = QTimeZone(offset);
            break;
        }
        default: ok = false; break;
        }
        if (!ok)
            return nullptr;
    }
    if (!reader.atEnd())
        return nullptr;
    if (pm == 1 && hour < 12)
        hour += 12;
    else if (pm == 0 && hour == 12)
        hour = 0;
    const QDate day(year, month, dayOfMonth);
    const QTime time(hour, minute, second, millisecond);
    if (!day.isValid() || !time.isValid())
        return nullptr;
    const QTimeZone readingZone = zoneOrDefault(zone);
    const QDateTime moment(day, time, readingZone);
    if (!moment.isValid())
        return nullptr;
    const double seconds = double(moment.toMSecsSinceEpoch()) / 1000.0 - Date::UnixTimeOfReferenceDate;
    return make(seconds, readingZone, calendarFormat);
}

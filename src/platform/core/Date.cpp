#include "Date.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QTimeZone>

#include <cmath>

TV_DEFINE_CLASS(Date, Object)

Ref<Date> Date::make(double secondsSinceReferenceDate)
{
    return Ref<Date>::adopt(new Date(secondsSinceReferenceDate));
}

Ref<Date> Date::now()
{
    return fromQDateTime(QDateTime::currentDateTimeUtc());
}

Ref<Date> Date::fromUnixTime(double secondsSince1970)
{
    return make(secondsSince1970 - UnixTimeOfReferenceDate);
}

Ref<Date> Date::fromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return nullptr;
    return fromUnixTime(double(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

Ref<Date> Date::distantFuture()
{
    return make(63113904000.0);
}

Ref<Date> Date::distantPast()
{
    return make(-63114076800.0);
}

double Date::timeIntervalSinceNow() const
{
    return m_seconds - now()->m_seconds;
}

QDateTime Date::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(unixTime() * 1000.0)), QTimeZone::utc());
}

ComparisonResult Date::compare(const Date& other) const noexcept
{
    if (m_seconds < other.m_seconds)
        return ComparisonResult::Ascending;
    if (m_seconds > other.m_seconds)
        return ComparisonResult::Descending;
    return ComparisonResult::Same;
}

bool Date::isEqual(const Object* other) const
{
    const auto* date = dynamic_cast<const Date*>(other);
    return date && date->m_seconds == m_seconds;
}

std::size_t Date::hash() const
{
    return m_seconds == 0 ? 0 : qHash(m_seconds);
}

QString Date::description() const
{
    // Not a number, and seconds beyond the 64-bit range, convert to no integer (the conversion is
    // undefined); such a date has no calendar text.
    const double seconds = std::floor(unixTime());
    const bool fits = seconds >= -0x1p63 && seconds < 0x1p63;
    const QDateTime utc = fits ? QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::utc()) : QDateTime();
    return utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

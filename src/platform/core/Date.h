#pragma once

#include "Comparison.h"
#include "Object.h"

class QDateTime;

/// A moment: seconds since the reference date, 1 January 2001 00:00:00 GMT, as a double (the form
/// documents store). Immutable. Equal dates hold exactly the same seconds.
class Date : public Object {
    TV_OBJECT(Date)
public:
    /// Seconds from the Unix epoch (1970) to the reference date.
    static constexpr double UnixTimeOfReferenceDate = 978307200.0;

    static Ref<Date> make(double secondsSinceReferenceDate);
    static Ref<Date> now();
    static Ref<Date> fromUnixTime(double secondsSince1970);
    /// An invalid QDateTime gives null.
    static Ref<Date> fromQDateTime(const QDateTime& dateTime);
    /// A moment far in the future or past (about the year 4001 and 1 BC), for "no limit".
    static Ref<Date> distantFuture();
    static Ref<Date> distantPast();

    double timeIntervalSinceReferenceDate() const noexcept { return m_seconds; }
    double unixTime() const noexcept { return m_seconds + UnixTimeOfReferenceDate; }
    double timeIntervalSinceDate(const Date& other) const noexcept { return m_seconds - other.m_seconds; }
    /// The seconds from now to the date: negative for a date in the past.
    double timeIntervalSinceNow() const;
    Ref<Date> addingTimeInterval(double seconds) const { return make(m_seconds + seconds); }
    /// In UTC, with millisecond precision (QDateTime's own).
    QDateTime toQDateTime() const;
    ComparisonResult compare(const Date& other) const noexcept;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "2001-01-01 00:00:00 +0000": the moment in UTC, whole seconds, so logs read alike everywhere.
    QString description() const override;
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<Date*>(this)); }

protected:
    explicit Date(double seconds) : m_seconds(seconds) {}

private:
    double m_seconds;
protected:
    ~Date() override = default;
};

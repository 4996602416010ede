#pragma once

// What the date tests share: readable strings, the pinned current locale and time zone.

#include "ScopedLocale.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <utility>
#include <ostream>

/// Shows strings readably in failed expectations, with characters outside ASCII escaped.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"';
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            *out << char(c.unicode());
        else
            *out << "\\u" << std::hex << unsigned(c.unicode()) << std::dec;
    }
    *out << '"';
}

namespace datetest {

using PinnedLocale = testsupport::PinnedLocale;

/// Puts the whole test executable in one time zone that is not GMT, before any test runs, so that
/// the user's zone (today's date, short date-time text, calendar dates) differs from the GMT every
/// pattern formatter works in, wherever the tests run. The zone keeps no daylight-saving time, so
/// "n days ago" is always n calendar days ago. Registered once, by the date formatter tests.
class PinnedTimeZoneEnvironment : public ::testing::Environment {
public:
    static constexpr const char* kZone = "America/Bogota";
    void SetUp() override
    {
        setenv("TZ", kZone, 1);
        tzset();
    }
};

/// Seconds since 1 January 2001 GMT of a moment given in GMT.
double gmt(int year, int month, int day, int hour = 0, int minute = 0, double second = 0.0);

/// Runs `work`, which reads today's date, and answers the day it ran on with its result. A run
/// that midnight interrupts is made again, so a test never compares one day's result with the
/// next day's expectation.
template <class Work>
auto onOneDay(Work work)
{
    for (;;) {
        const QDate day = QDate::currentDate();
        auto result = work();
        if (QDate::currentDate() == day)
            return std::pair{day, std::move(result)};
    }
}

} // namespace datetest

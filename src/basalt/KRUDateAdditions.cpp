#include "KRUDateAdditions.h"

#include "Date.h"

namespace {
// 15 October 1582 00:00:00 GMT, in seconds since 1 January 2001.
constexpr double kFirstGregorianDay = -13197600000.0;
} // namespace

bool isValidGregorianDate(const Date& date)
{
    return date.timeIntervalSinceReferenceDate() >= kFirstGregorianDay;
}

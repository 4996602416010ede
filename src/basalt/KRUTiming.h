#pragma once

// The machine clock that timing code reads, and the log line of an elapsed time.
//
// `KRUAbsoluteTime()` is a monotonic tick counter; `KRUAbsoluteTimeBase()` says how long a tick is
// as a fraction of nanoseconds. Differences of two readings, converted with the base, are
// durations; single readings mean nothing outside this process.

#include <QString>

#include <cstdint>

struct KRUTimeBase {
    std::uint32_t numerator = 1;
    std::uint32_t denominator = 1;
};

std::uint64_t KRUAbsoluteTime();
KRUTimeBase KRUAbsoluteTimeBase();
/// Seconds per tick of the absolute clock.
double KRUAbsoluteTimeToSecondsFactor();

/// Logs "label: seconds" ("%@: %e") at the level, for two readings of the absolute clock. An end
/// before the start wraps as an unsigned count, as the clock's arithmetic does.
void KRULogTiming(int level, const QString& label, std::uint64_t startTime, std::uint64_t endTime);

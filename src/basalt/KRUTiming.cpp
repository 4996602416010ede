#include "KRUTiming.h"

#include "KRULog.h"

#include <atomic>
#include <ctime>

std::uint64_t KRUAbsoluteTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000u + std::uint64_t(now.tv_nsec);
}

KRUTimeBase KRUAbsoluteTimeBase()
{
    // The counter above ticks in nanoseconds.
    return {1, 1};
}

double KRUAbsoluteTimeToSecondsFactor()
{
    // Computed once; concurrent first uses compute the same value.
    static std::atomic<double> factor{0.0};
    double value = factor.load(std::memory_order_relaxed);
    if (value == 0.0) {
        const KRUTimeBase base = KRUAbsoluteTimeBase();
        value = double(base.numerator) * 1e-9 / double(base.denominator);
        factor.store(value, std::memory_order_relaxed);
    }
    return value;
}

void KRULogTiming(int level, const QString& label, std::uint64_t startTime, std::uint64_t endTime)
{
    const double seconds = double(endTime - startTime) * KRUAbsoluteTimeToSecondsFactor();
    KRULog_Fn(level, "src/basalt/KRUTiming", "%@: %e", label, seconds);
}

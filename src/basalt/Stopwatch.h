#pragma once

// Fine-grained timing in microseconds of the absolute clock, for developers.
//
//     Stopwatch watch("paginate", true);
//     …
//     watch.Stop();
//     watch.LogElapsedTime();   // "paginate: 0x7ffd… [ 2.500000 milliseconds ]"

#include <cstdint>
#include <functional>
#include <vector>

/// A stopwatch with start, stop and laps. Its elapsed time has the measured overhead of one
/// clock reading taken off, so that short intervals are not inflated. Single-threaded.
class Stopwatch {
public:
    /// The name is the caller's and must outlive the stopwatch.
    explicit Stopwatch(const char* name = nullptr, bool startNow = false);
    ~Stopwatch();
    Stopwatch(const Stopwatch&) = default;
    Stopwatch& operator=(const Stopwatch&) = default;

    /// Only from reset: notes the start and runs.
    void Start();
    /// Only while running: notes the stop.
    void Stop();
    /// Back to reset with both times cleared; the laps stay.
    void Reset();
    /// While running, notes the current reading as a lap.
    void Lap();
    int Laps() const { return int(mLaps.size()); }
    /// The i-th lap reading, counted from 1; -1.0 outside 1 to Laps().
    double LapTime(int i) const;
    /// -1.0 while reset.
    double StartTime() const;
    double StopTime() const;
    /// Microseconds from start to stop less the call overhead, never negative; 0.0 unless stopped.
    double ElapsedTime() const;
    /// Logs "<name>: 0x<address> [ <time> <unit> ]" in micro-, milli- or seconds.
    void LogElapsedTime() const;
    void Stub() {}

    static void Initialize();
    /// The absolute clock now, in microseconds.
    static double GetMicroseconds();

    /// Replaces the clock that readings take (absolute-clock ticks) and measures the overhead
    /// anew with it; null restores the real clock. Tests only.
    static void setClockForTesting(std::function<std::uint64_t()> clock);

private:
    enum State { StateReset = 0, StateRunning = 1, StateStopped = 2 };

    const char* mName;
    std::vector<double> mLaps;
    int mState = StateReset;
    double mStartTime = 0.0;
    double mStopTime = 0.0;

    static bool smInitialized;
    static double smDivisor;
    static double smMethodCallOverhead;
};

/// The absolute clock now, in microseconds.
double CGetMicroseconds();

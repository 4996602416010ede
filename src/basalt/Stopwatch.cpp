#include "Stopwatch.h"

#include "KRUTiming.h"

#include "Format.h"
#include "Log.h"

bool Stopwatch::smInitialized = false;
double Stopwatch::smDivisor = 1.0;
double Stopwatch::smMethodCallOverhead = 0.0;

namespace {

std::function<std::uint64_t()>& stopwatchTestClock()
{
    static std::function<std::uint64_t()> clock;
    return clock;
}

std::uint64_t absoluteTime()
{
    if (const auto& clock = stopwatchTestClock())
        return clock();
    return KRUAbsoluteTime();
}

} // namespace

Stopwatch::Stopwatch(const char* name, bool startNow) : mName(name)
{
    if (!smInitialized)
        Initialize();
    if (startNow)
        Start();
}

Stopwatch::~Stopwatch()
{
    if (mState == StateRunning)
        Stop();
}

void Stopwatch::Initialize()
{
    const KRUTimeBase base = KRUAbsoluteTimeBase();
    smDivisor = double(base.denominator) / double(base.numerator) * 1000.0;
    smInitialized = true;
    const double first = GetMicroseconds();
    const double second = GetMicroseconds();
    smMethodCallOverhead = (second - first) / 10.0;
}

double Stopwatch::GetMicroseconds()
{
    if (!smInitialized)
        Initialize();
    return double(absoluteTime()) / smDivisor;
}

void Stopwatch::setClockForTesting(std::function<std::uint64_t()> clock)
{
    stopwatchTestClock() = std::move(clock);
    Initialize();
}

void Stopwatch::Start()
{
    if (mState != StateReset)
        return;
    mStartTime = GetMicroseconds();
    mState = StateRunning;
}

void Stopwatch::Stop()
{
    if (mState != StateRunning)
        return;
    mStopTime = GetMicroseconds();
    mState = StateStopped;
}

void Stopwatch::Reset()
{
    mState = StateReset;
    mStartTime = 0.0;
    mStopTime = 0.0;
}

void Stopwatch::Lap()
{
    if (mState == StateRunning)
        mLaps.push_back(GetMicroseconds());
}

double Stopwatch::LapTime(int i) const
{
    if (i < 1 || i > Laps())
        return -1.0;
    return mLaps[std::size_t(i - 1)];
}

double Stopwatch::StartTime() const
{
    return mState != StateReset ? mStartTime : -1.0;
}

double Stopwatch::StopTime() const
{
    return mState != StateReset ? mStopTime : -1.0;
}

double Stopwatch::ElapsedTime() const
{
    const double elapsed = (mState == StateStopped ? mStopTime - mStartTime : -1.0) - smMethodCallOverhead;
    return elapsed < 0.0 ? 0.0 : elapsed;
}

void Stopwatch::LogElapsedTime() const
{
    double value = ElapsedTime();
    const char* unit = "microseconds";
    if (value > 1000.0) {
        value /= 1000.0;
        unit = "milliseconds";
        if (value > 1000.0) {
            value /= 1000.0;
            unit = "seconds";
        }
    }
    logString(formatted("%s: 0x%lx [ %f %s ]", mName, reinterpret_cast<unsigned long>(this), value, unit));
}

double CGetMicroseconds()
{
    return Stopwatch::GetMicroseconds();
}

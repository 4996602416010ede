#include "KRUPerformanceTestResult.h"

#include "KRULog.h"

#include "Date.h"
#include "NotificationCenter.h"

const QString KRUPerformanceTestResultChangedNotification = QStringLiteral("KRUPerformanceTestResultChanged");

TV_DEFINE_CLASS(KRUPerformanceTestResult, Object)

namespace {

std::function<double()>& performanceTestClock()
{
    static std::function<double()> clock;
    return clock;
}

Ref<Date> currentDate()
{
    if (const std::function<double()>& clock = performanceTestClock())
        return Date::make(clock());
    return Date::now();
}

} // namespace

KRUPerformanceTestResult::KRUPerformanceTestResult(const QString& name) : mName(name) {}

KRUPerformanceTestResult::~KRUPerformanceTestResult() = default;

Ref<KRUPerformanceTestResult> KRUPerformanceTestResult::make(const QString& name)
{
    return Ref<KRUPerformanceTestResult>::adopt(new KRUPerformanceTestResult(name));
}

void KRUPerformanceTestResult::setClockForTesting(std::function<double()> clock)
{
    performanceTestClock() = std::move(clock);
}

void KRUPerformanceTestResult::start()
{
    if (mStartCount == 0)
        mStartDate = currentDate();
    ++mStartCount;
}

void KRUPerformanceTestResult::stop()
{
    if (mStartCount <= 0) {
        KRULog(1, "KRUPerformanceTestResult %@ is not running, stop ignored.", mName);
        return;
    }
    if (--mStartCount > 0)
        return;
    const double timing = mStartDate
        ? currentDate()->timeIntervalSinceReferenceDate() - mStartDate->timeIntervalSinceReferenceDate()
        : 0.0;
    mStartDate = nullptr;
    mRecentTime = timing;
    if (mCount == 0) {
        mTotalTime = mMinTime = mMaxTime = mAveTime = timing;
    } else {
        mTotalTime += timing;
        mAveTime = mTotalTime / double(mCount + 1);
        if (timing < mMinTime)
            mMinTime = timing;
        if (timing > mMaxTime)
            mMaxTime = timing;
    }
    ++mCount;
    NotificationCenter::defaultCenter().postNotificationName(KRUPerformanceTestResultChangedNotification, this);
}

ComparisonResult KRUPerformanceTestResult::compare(const KRUPerformanceTestResult& other) const
{
    const int order = mName.compare(other.mName, Qt::CaseInsensitive);
    return order < 0 ? ComparisonResult::Ascending : order > 0 ? ComparisonResult::Descending : ComparisonResult::Same;
}

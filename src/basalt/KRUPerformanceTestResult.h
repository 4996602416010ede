#pragma once

#include "Comparison.h"
#include "Object.h"

#include <QString>

#include <functional>

class Date;

extern const QString KRUPerformanceTestResultChangedNotification; // "KRUPerformanceTestResultChanged"

/// The timings of one named operation: how many, the last, the total, the average, the shortest
/// and the longest, in seconds. Starts nest; only the outermost start and stop make a timing.
/// After each timing "KRUPerformanceTestResultChanged" is posted with the result as its sender.
/// Used from one thread.
class KRUPerformanceTestResult final : public Object {
    TV_OBJECT(KRUPerformanceTestResult)
public:
    /// A result of that name with no timings. (There is no result without a name.)
    static Ref<KRUPerformanceTestResult> make(const QString& name);

    void start();
    /// Ends the outermost open start and books its timing; a stop without a start is logged and
    /// ignored.
    void stop();

    QString name() const { return mName; }
    int numberOfTimings() const noexcept { return mCount; }
    double lastDuration() const noexcept { return mRecentTime; }
    double totalDuration() const noexcept { return mTotalTime; }
    double minDuration() const noexcept { return mMinTime; }
    double maxDuration() const noexcept { return mMaxTime; }
    double aveDuration() const noexcept { return mAveTime; }
    /// The names compared without regard to case.
    ComparisonResult compare(const KRUPerformanceTestResult& other) const;

    /// Replaces the clock that timings read (seconds since the reference date); null restores the
    /// real one. Tests only.
    static void setClockForTesting(std::function<double()> clock);

protected:
    ~KRUPerformanceTestResult() override;

private:
    explicit KRUPerformanceTestResult(const QString& name);

    QString mName;
    int mStartCount = 0;
    Ref<Date> mStartDate;
    int mCount = 0;
    double mTotalTime = 0.0;
    double mRecentTime = 0.0;
    double mAveTime = 0.0;
    double mMinTime = 0.0;
    double mMaxTime = 0.0;
};

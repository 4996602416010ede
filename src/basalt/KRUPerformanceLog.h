#pragma once

#include "Object.h"

#include <QString>

class KRUPerformanceTestResult;
class MutableDictionary;

extern const QString kKRUPerformanceLogEnabled; // "PerformanceLogEnabled"

/// A switchable record of how long named operations take, by category and name. Everything is
/// inert unless the boolean default "PerformanceLogEnabled" is on when the process first asks.
/// `dumpToConsole` logs one summary line per category and starts afresh. Used from one thread.
class KRUPerformanceLog final : public Object {
    TV_OBJECT(KRUPerformanceLog)
public:
    /// A new, empty log; callers keep the one they use.
    static Ref<KRUPerformanceLog> performanceLog();
    /// "PerformanceLogEnabled", read once per process and then fixed.
    static bool isPerformanceLoggingEnabled();
    bool isEnabled() const { return isPerformanceLoggingEnabled(); }

    void startTestForCategory(const QString& category, const QString& name);
    void stopTestForCategory(const QString& category, const QString& name);
    /// Logs "KRUPerformanceLog: Total time spent in <category>: <s> seconds (<name>: <s>s, …)"
    /// per category, in case-insensitive order, listing the named results of at least 0.01 s;
    /// then forgets everything.
    void dumpToConsole();
    void reset();

    /// Makes the next question read "PerformanceLogEnabled" again. Tests only.
    static void forgetEnabledStateForTesting();

protected:
    ~KRUPerformanceLog() override;

private:
    KRUPerformanceLog();
    KRUPerformanceTestResult* resultFor(const QString& category, const QString& name);

    Ref<MutableDictionary> mResults;
};

#include "KRUPerformanceLog.h"

#include "KRUPerformanceTestResult.h"

#include "Array.h"
#include "Format.h"
#include "Log.h"
#include "MutableDictionary.h"
#include "String.h"
#include "UserDefaults.h"

#include <QStringList>

#include <atomic>

const QString kKRUPerformanceLogEnabled = QStringLiteral("PerformanceLogEnabled");

TV_DEFINE_CLASS(KRUPerformanceLog, Object)

namespace {

// 0 not asked yet, 1 off, 2 on; concurrent first questions read the same default.
std::atomic<int> enabledState{0};

bool caseInsensitiveLess(const Object& a, const Object& b)
{
    return a.description().compare(b.description(), Qt::CaseInsensitive) < 0;
}

} // namespace

KRUPerformanceLog::KRUPerformanceLog() : mResults(MutableDictionary::make()) {}

KRUPerformanceLog::~KRUPerformanceLog() = default;

Ref<KRUPerformanceLog> KRUPerformanceLog::performanceLog()
{
    return Ref<KRUPerformanceLog>::adopt(new KRUPerformanceLog);
}

bool KRUPerformanceLog::isPerformanceLoggingEnabled()
{
    int state = enabledState.load(std::memory_order_acquire);
    if (state == 0) {
        state = UserDefaults::standard().boolForKey(kKRUPerformanceLogEnabled) ? 2 : 1;
        int expected = 0;
        if (!enabledState.compare_exchange_strong(expected, state, std::memory_order_acq_rel))
            state = expected;
    }
    return state == 2;
}

void KRUPerformanceLog::forgetEnabledStateForTesting()
{
    enabledState.store(0, std::memory_order_release);
}

KRUPerformanceTestResult* KRUPerformanceLog::resultFor(const QString& category, const QString& name)
{
    Ref<MutableDictionary> tests = objectCast<MutableDictionary>(mResults->objectForKey(category));
    if (!tests) {
        tests = MutableDictionary::make();
        mResults->setObject(tests, category);
    }
    Ref<KRUPerformanceTestResult> result = objectCast<KRUPerformanceTestResult>(tests->objectForKey(name));
    if (!result) {
        result = KRUPerformanceTestResult::make(name);
        tests->setObject(result, name);
    }
    return result.get(); // the dictionary keeps it
}

void KRUPerformanceLog::startTestForCategory(const QString& category, const QString& name)
{
    if (isEnabled())
        resultFor(category, name)->start();
}

void KRUPerformanceLog::stopTestForCategory(const QString& category, const QString& name)
{
    if (isEnabled())
        resultFor(category, name)->stop();
}

void KRUPerformanceLog::dumpToConsole()
{
    if (!isEnabled())
        return;
    const Ref<Array> categories = mResults->allKeys()->sortedArray(caseInsensitiveLess);
    for (const Ref<Object>& category : *categories) {
        const Ref<Dictionary> tests = objectCast<Dictionary>(mResults->objectForKey(category.get()));
        const Ref<Array> results = tests->allValues()->sortedArray([](const Object& a, const Object& b) {
            return static_cast<const KRUPerformanceTestResult&>(a).compare(static_cast<const KRUPerformanceTestResult&>(b))
                == ComparisonResult::Ascending;
        });
        double sum = 0.0;
        QStringList listed;
        for (const Ref<Object>& object : *results) {
            const auto& result = static_cast<const KRUPerformanceTestResult&>(*object);
            sum += result.totalDuration();
            if (!result.name().isEmpty() && result.totalDuration() >= 0.01)
                listed << formatted("%@: %.2fs", result.name(), result.totalDuration());
        }
        QString line = formatted("KRUPerformanceLog: Total time spent in %@: %.2f seconds", category, sum);
        if (!listed.isEmpty())
            line += formatted(" (%@)", listed.join(QStringLiteral(", ")));
        // Logged as it is, so a percent sign in a name prints as itself.
        logString(line);
    }
    reset();
}

void KRUPerformanceLog::reset()
{
    mResults->removeAllObjects();
}

#include "KRULog.h"

#include "Log.h"
#include "UserDefaults.h"

#include <atomic>

#include <pwd.h>
#include <unistd.h>

const QString KRULOG_LEVEL = QStringLiteral("KRULogLevel");
const QString KRULogEmitFilename = QStringLiteral("KRULogEmitFilename");

namespace {

// Written without a lock: concurrent first uses compute the same value.
std::atomic<int> cachedLevel{0};

int levelForName(const QString& name)
{
    static const struct {
        const char* name;
        int level;
    } names[] = {
        {"Error", 1},          {"KRUError", 1},          {"Warning", 10},
        {"KRUWarning", 10},    {"Informational", 100},   {"KRUInformational", 100},
    };
    for (const auto& entry : names) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.level;
    }
    return 0;
}

QString lastPathComponent(const char* path)
{
    const QString text = QString::fromUtf8(path ? path : "");
    const qsizetype slash = text.lastIndexOf(u'/');
    return slash < 0 ? text : text.mid(slash + 1);
}

QString loginName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

bool KRUShouldLog_Fn(int level)
{
    int cached = cachedLevel.load(std::memory_order_relaxed);
    if (cached == 0) {
        UserDefaults& defaults = UserDefaults::standard();
        cached = int(defaults.integerForKey(KRULOG_LEVEL));
        if (cached == 0) {
            const QString text = defaults.stringForKey(KRULOG_LEVEL);
            cached = text.isNull() ? 1 : levelForName(text);
        }
        cachedLevel.store(cached, std::memory_order_relaxed);
    }
    // Unsigned on purpose: a negative level in the defaults writes everything.
    return quint32(cached) >= quint32(level);
}

int KRUCurrentLogLevel()
{
    return int(UserDefaults::standard().integerForKey(KRULOG_LEVEL));
}

void KRUResetLogLevelCache()
{
    cachedLevel.store(0, std::memory_order_relaxed);
}

bool KRUCurrentUserNameIs_Fn(const QString& userName)
{
    if (userName.isNull())
        return false;
    if (userName == loginName())
        return true;
    const QString alias = UserDefaults::standard().stringForKey(QStringLiteral("usernameAlias"));
    return !alias.isNull() && alias == userName;
}

namespace kru_detail {

void logFormatted(int level, const char* sourceFile, const QString& format,
                  std::initializer_list<FormatArgument> arguments)
{
    QString message = formatArgumentList(format, arguments);
    if (UserDefaults::standard().boolForKey(KRULogEmitFilename))
        message = u'(' + lastPathComponent(sourceFile) + QStringLiteral(") ") + message;
    logString(message);
}

bool categoryIsOn(const QString& categoryKey)
{
    return UserDefaults::standard().boolForKey(categoryKey);
}

void logForUser(const QString& userName, const QString& format, std::initializer_list<FormatArgument> arguments)
{
    if (KRUCurrentUserNameIs_Fn(userName))
        logString(formatArgumentList(format, arguments));
}

} // namespace kru_detail

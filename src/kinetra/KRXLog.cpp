#include "KRXLog.h"

#include "Log.h"
#include "UserDefaults.h"

namespace {
unsigned gKRXLogLevel = 1;
} // namespace

void KRXsetLogLevel(unsigned level)
{
    gKRXLogLevel = level;
}

unsigned KRXCurrentLogLevel()
{
    return gKRXLogLevel;
}

namespace krx_detail {

void logFormatted(const QString& format, std::initializer_list<FormatArgument> arguments)
{
    logString(formatArgumentList(format, arguments));
}

bool categoryIsOn(const QString& category)
{
    return UserDefaults::standard().boolForKey(category);
}

} // namespace krx_detail

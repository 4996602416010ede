#include "Log.h"

#include "Format.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>

#include <unistd.h>

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}

QString processName()
{
    // Taken once: the name of the executable as it was started, without its folder.
    static const QString name = QString::fromLocal8Bit(program_invocation_short_name);
    return name;
}

QString timestamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return formatted("%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
        local.tm_hour, local.tm_min, local.tm_sec, int(milliseconds));
}

void writeAll(const QByteArray& bytes)
{
    static std::mutex writeMutex;
    const std::lock_guard<std::mutex> lock(writeMutex);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

} // namespace

void logString(const QString& message)
{
    QString line = formatted("%@ %@[%d] %@", timestamp(), processName(), int(::getpid()), message);
    if (!line.endsWith(u'\n'))
        line += u'\n';

    LogSink sink;
    {
        const std::lock_guard<std::mutex> lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(line);
        return;
    }
    writeAll(line.toUtf8());
}

void logMessageV(const char* format, va_list arguments)
{
    logString(formatStringV(format, arguments));
}

void logMessage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logMessageV(format, arguments);
    va_end(arguments);
}

LogSink setLogSink(LogSink sink)
{
    const std::lock_guard<std::mutex> lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

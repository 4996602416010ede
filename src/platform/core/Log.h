#pragma once

#include <QString>

#include <cstdarg>
#include <functional>

// The process log: every message becomes one line on standard error,
//
//     2026-12-16 16:26:42.123 Tolvane[4711] Could not open "Home"
//
// with the local date and time to the millisecond, the executable's name and the process id. A
// message that already ends in a line feed gets no second one. Each line is written with a single
// write, so lines from different threads never interleave.

/// Logs a message made by the formatter (see Format.h); objects for %@ are passed as `Object*`.
void logMessage(const char* format, ...);
void logMessageV(const char* format, va_list arguments);
/// Logs a message that is already text.
void logString(const QString& message);

/// Receives each line instead of standard error: the whole text, date to final line feed.
using LogSink = std::function<void(const QString& line)>;
/// Installs a sink (an empty one restores standard error) and answers the one it replaces. The
/// sink is called on the logging thread, outside any lock, so it may log again.
LogSink setLogSink(LogSink sink);

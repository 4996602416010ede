#pragma once

#include <functional>

class Exception;

// The catch at dispatch: an exception that escapes an event handler, a timer, a delayed perform or
// a notification observer is caught where the run loop called it, logged, and the program goes on.

/// Runs `work`; an exception that escapes it is logged as
/// "*** Uncaught exception <name>: <reason> (in <where>)" and swallowed. Answers whether `work`
/// ran to its end. `where` names the dispatch point for the log and may be null.
bool runGuarded(const std::function<void()>& work, const char* where);

/// Logs an exception the way runGuarded does.
void logUncaughtException(const Exception& exception, const char* where);

#pragma once

#include "Format.h"

#include <QString>

#include <cerrno>

/// Raises an Exception of that name whose reason is the formatted text, ": " and the system's
/// message for the calling thread's current error number. The I/O failures of streams, files and
/// zip archives go through it. errno is read before anything else can change it.
[[noreturn]] void KRUErrnoRaiseWithText(const QString& name, const QString& text);

template <class... Args>
[[noreturn]] void KRUErrnoRaise(const QString& name, const char* format, const Args&... arguments)
{
    const int error = errno;
    const QString text = formatted(format, arguments...);
    errno = error;
    KRUErrnoRaiseWithText(name, text);
}

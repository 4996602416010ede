#pragma once

#include "KRULog.h"

#include "String.h"
#include "UserDefaults.h"

#include <QString>

/// For the test executables of Basalt and the libraries above it.
/// Sets the process log level ("KRULogLevel") for the length of a scope, so a test can see the
/// messages of that level and below; the level cache is reset on the way in and out.
class ScopedLogLevel {
public:
    explicit ScopedLogLevel(int level)
    {
        UserDefaults::standard().setObject(String::make(QString::number(level)), KRULOG_LEVEL);
        KRUResetLogLevelCache();
    }
    ~ScopedLogLevel()
    {
        UserDefaults::standard().removeObjectForKey(KRULOG_LEVEL);
        KRUResetLogLevelCache();
    }
    ScopedLogLevel(const ScopedLogLevel&) = delete;
    ScopedLogLevel& operator=(const ScopedLogLevel&) = delete;
};

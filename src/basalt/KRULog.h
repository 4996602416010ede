#pragma once

// Leveled logging for every library of the system.
//
//     KRULog(1, "Could not open %@", path);                 // an error
//     KRULogIf("ProgressDebug", 100, "stage %d", stage);    // only when that boolean default is on
//
// Levels: 1 error, 10 warning, 100 informational. A message is written when the process level
// (the user default "KRULogLevel", a number or a level name) is at least the message's level; the
// default level 1 writes errors only. The level is cached once it is known, so a message that is
// not written costs one comparison and builds no text.
//
// The macros pass the caller's source path; the functions take it explicitly. Formats are those of
// the platform formatter (Format.h), arguments are type-safe (QString and Ref<T> go to %@).

#include "Format.h"

#include <QString>

#include <initializer_list>

extern const QString KRULOG_LEVEL;       // "KRULogLevel"
extern const QString KRULogEmitFilename; // "KRULogEmitFilename"

/// Whether a message of this level is written. The first non-zero level found in the defaults is
/// kept for the life of the process; a word that is no level name is read again on the next call.
bool KRUShouldLog_Fn(int level);
/// The integer value of "KRULogLevel" read afresh (0 when absent or not a number); no names.
int KRUCurrentLogLevel();
/// Whether userName is the login name of the current user or the "usernameAlias" default.
bool KRUCurrentUserNameIs_Fn(const QString& userName);

/// Forgets the cached level, so that the next test reads "KRULogLevel" again. Tests only.
void KRUResetLogLevelCache();

namespace kru_detail {
void logFormatted(int level, const char* sourceFile, const QString& format,
                  std::initializer_list<FormatArgument> arguments);
bool categoryIsOn(const QString& categoryKey);
void logForUser(const QString& userName, const QString& format, std::initializer_list<FormatArgument> arguments);
} // namespace kru_detail

template <class... Args>
void KRULog_Fn(int level, const char* sourceFile, const char* format, const Args&... arguments)
{
    if (!KRUShouldLog_Fn(level))
        return;
    kru_detail::logFormatted(level, sourceFile, QString::fromUtf8(format), {FormatArgument(arguments)...});
}

/// Writes the message when the level passes and the boolean default categoryKey is on (absent is off).
template <class... Args>
void KRULogIf_Fn(const QString& categoryKey, int level, const char* sourceFile, const char* format,
                 const Args&... arguments)
{
    if (!KRUShouldLog_Fn(level) || !kru_detail::categoryIsOn(categoryKey))
        return;
    kru_detail::logFormatted(level, sourceFile, QString::fromUtf8(format), {FormatArgument(arguments)...});
}

/// Writes the message, with no level test and no file name, only for that user (or its alias).
template <class... Args>
void KRULogForUser_Fn(const QString& userName, const char* format, const Args&... arguments)
{
    kru_detail::logForUser(userName, QString::fromUtf8(format), {FormatArgument(arguments)...});
}

#define KRULog(level, ...) KRULog_Fn((level), __FILE__, __VA_ARGS__)
#define KRULogIf(categoryKey, level, ...) KRULogIf_Fn(QStringLiteral(categoryKey), (level), __FILE__, __VA_ARGS__)

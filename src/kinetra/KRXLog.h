#pragma once

// The animation library's own leveled log, used by the GL session, the textured drawables, the
// shaders and the effects, and by the rendering library's texture code.
//
//     KRXLog(1, "KRXShader failed to initialize properly");
//     KRXLogIf("KRX_LogTextureInfo", 100, "flushing");   // only while that boolean default is on
//
// Levels: 1 errors, 10 warnings, 100 information. A message is written when its level is at
// most the process-wide cut-off, 1 at start. Unlike KRULog, the cut-off is not a default: it is
// set in code with KRXsetLogLevel, and KRXLogIf reads its category default at every call, so a
// category switched on while the program runs takes effect at once.

#include "Format.h"

#include <QString>

#include <initializer_list>

/// Sets the cut-off. The variable is process-wide and unguarded.
void KRXsetLogLevel(unsigned level);
unsigned KRXCurrentLogLevel();

namespace krx_detail {
void logFormatted(const QString& format, std::initializer_list<FormatArgument> arguments);
bool categoryIsOn(const QString& category);
} // namespace krx_detail

template <class... Args>
void KRXLog(unsigned level, const char* format, const Args&... arguments)
{
    if (level > KRXCurrentLogLevel())
        return;
    krx_detail::logFormatted(QString::fromUtf8(format), {FormatArgument(arguments)...});
}

/// The same, and only while the boolean user default named by the category is set.
template <class... Args>
void KRXLogIf(const QString& category, unsigned level, const char* format, const Args&... arguments)
{
    if (level > KRXCurrentLogLevel() || !krx_detail::categoryIsOn(category))
        return;
    krx_detail::logFormatted(QString::fromUtf8(format), {FormatArgument(arguments)...});
}

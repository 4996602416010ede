#pragma once

#include "Format.h"
#include "RZStringAdditions.h"

#include <QString>

namespace rz_detail {
/// Logs "[Error] " and the message at the error level, under this helper's own source file.
void logErrorLine(const QString& message);
} // namespace rz_detail

/// Formats the message with `stringWithFormat` and logs it as an error line ("[Error] " first).
template <class... Args>
void RZLogError(const char* format, const Args&... arguments)
{
    rz_detail::logErrorLine(stringWithFormat(QString::fromUtf8(format), {FormatArgument(arguments)...}));
}

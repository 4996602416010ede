#include "KRUExceptionAdditions.h"

#include "Exception.h"

#include <cstring>

void KRUErrnoRaiseWithText(const QString& name, const QString& text)
{
    const int error = errno;
    char buffer[256];
    // The GNU strerror_r answers a pointer that may or may not be the buffer.
    const char* message = ::strerror_r(error, buffer, sizeof buffer);
    raiseException(name, formatted("%@: %s", text, message));
}

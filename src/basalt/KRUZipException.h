#pragma once

#include "Exception.h"

/// The exception of the zip reading and writing code and of the deflating stream, named by the
/// kind of failure ("KRUZipDeflateError", "KRUZipInflateError", …).
class KRUZipException : public Exception {
public:
    using Exception::Exception;
};

/// Throws a KRUZipException with that name and reason.
[[noreturn]] void KRURaiseZipException(const QString& name, const QString& reason);

#pragma once

#include "Exception.h"

#include <QString>

/// The exception the XML helpers raise when a tree lacks what it must have; its name is
/// "QPXmlException".
class QPXmlException : public Exception {
public:
    explicit QPXmlException(const QString& reason);
};

extern const QString QPXmlExceptionName; // "QPXmlException"

[[noreturn]] void QPRaiseXmlException(const QString& reason);

#include "QPXmlException.h"

const QString QPXmlExceptionName = QStringLiteral("QPXmlException");

QPXmlException::QPXmlException(const QString& reason) : Exception(QPXmlExceptionName, reason) {}

void QPRaiseXmlException(const QString& reason)
{
    throw QPXmlException(reason);
}

#include "RZXMLError.h"

#include <libxml/xmlerror.h>

TV_DEFINE_CLASS(RZXMLError, Object)

Ref<RZXMLError> RZXMLError::create(int domain, int code, int level, const QString& message)
{
    return makeRef<RZXMLError>(domain, code, level, message);
}

Ref<RZXMLError> RZXMLError::fromXMLError(const _xmlError* error)
{
    if (!error)
        return nullptr;
    QString message = error->message ? QString::fromLatin1(error->message).trimmed() : QString();
    if (message.isEmpty())
        message = QString();
    return create(error->domain, error->code, int(error->level), message);
}

RZXMLError::RZXMLError(int domain, int code, int level, const QString& message)
    : mXMLErrorDomain(domain), mXMLErrorCode(code), mXMLErrorLevel(level), mXMLErrorMessage(message)
{
}

QString RZXMLError::description() const
{
    if (mXMLErrorDomain == XML_FROM_IO) {
        switch (mXMLErrorCode) {
        case XML_IO_EACCES:
        case XML_IO_EPERM:
            return QStringLiteral("You don\u2019t have permission to make changes to that file.");
        case XML_IO_ENOSPC:
            return QStringLiteral("There\u2019s not enough space on the disk.");
        case XML_IO_EROFS:
            return QStringLiteral("You don\u2019t have permission to make changes to that location.");
        default:
            break;
        }
    }
    if (!mXMLErrorMessage.isEmpty())
        return mXMLErrorMessage;
    return QStringLiteral("Internal error.");
}

#include "Exception.h"

namespace ExceptionName {
const QString Generic = QStringLiteral("NSGenericException");
const QString Range = QStringLiteral("NSRangeException");
const QString InvalidArgument = QStringLiteral("NSInvalidArgumentException");
const QString InternalInconsistency = QStringLiteral("NSInternalInconsistencyException");
const QString Malloc = QStringLiteral("NSMallocException");
const QString FileHandleOperation = QStringLiteral("NSFileHandleOperationException");
const QString CharacterConversion = QStringLiteral("NSCharacterConversionException");
const QString InvalidArchiveOperation = QStringLiteral("NSInvalidArchiveOperationException");
const QString InvalidUnarchiveOperation = QStringLiteral("NSInvalidUnarchiveOperationException");
const QString InconsistentArchive = QStringLiteral("NSInconsistentArchiveException");
const QString ParseError = QStringLiteral("NSParseErrorException");
const QString ObjectNotAvailable = QStringLiteral("NSObjectNotAvailableException");
const QString DestinationInvalid = QStringLiteral("NSDestinationInvalidException");
} // namespace ExceptionName

Exception::Exception(QString name, QString reason, Ref<Object> userInfo)
    : m_name(std::move(name))
    , m_reason(std::move(reason))
    , m_userInfo(std::move(userInfo))
    , m_what((m_name + QStringLiteral(": ") + m_reason).toUtf8())
{
}

void raiseException(const QString& name, const QString& reason, Ref<Object> userInfo)
{
    throw Exception(name, reason, std::move(userInfo));
}

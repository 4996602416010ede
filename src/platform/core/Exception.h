#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>

#include <exception>

/// The names of the standard exceptions. The values are the texts the system has always used,
/// since callers and logs match on them.
namespace ExceptionName {
extern const QString Generic;               // "NSGenericException"
extern const QString Range;                 // "NSRangeException"
extern const QString InvalidArgument;       // "NSInvalidArgumentException"
extern const QString InternalInconsistency; // "NSInternalInconsistencyException"
extern const QString Malloc;                // "NSMallocException"
extern const QString FileHandleOperation;   // "NSFileHandleOperationException"
extern const QString CharacterConversion;   // "NSCharacterConversionException"
extern const QString InvalidArchiveOperation;   // "NSInvalidArchiveOperationException"
extern const QString InvalidUnarchiveOperation; // "NSInvalidUnarchiveOperationException"
extern const QString InconsistentArchive;       // "NSInconsistentArchiveException"
extern const QString ParseError;            // "NSParseErrorException"
extern const QString ObjectNotAvailable;    // "NSObjectNotAvailableException"
extern const QString DestinationInvalid;    // "NSDestinationInvalidException"
} // namespace ExceptionName

/// An exception as the system raises it: a name, a reason and optional user info (a Dictionary).
/// Thrown and caught by value; subclasses (named per library) add nothing but their type.
class Exception : public std::exception {
public:
    Exception(QString name, QString reason, Ref<Object> userInfo = nullptr);

    const QString& name() const noexcept { return m_name; }
    const QString& reason() const noexcept { return m_reason; }
    /// The user-info dictionary, or null.
    const Ref<Object>& userInfo() const noexcept { return m_userInfo; }
    /// "name: reason", in UTF-8.
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_name;
    QString m_reason;
    Ref<Object> m_userInfo;
    QByteArray m_what;
};

/// Throws an Exception with that name and reason.
[[noreturn]] void raiseException(const QString& name, const QString& reason, Ref<Object> userInfo = nullptr);

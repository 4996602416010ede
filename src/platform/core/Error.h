#pragma once

#include "Object.h"

#include <QString>

class Dictionary;

/// Error domains the system reports errors in.
namespace ErrorDomain {
extern const QString Toolkit;  // "NSCocoaErrorDomain": file, document and user-cancelled errors
extern const QString POSIX;    // "NSPOSIXErrorDomain": errno values
extern const QString OSStatus; // "NSOSStatusErrorDomain": status codes of system services
extern const QString URL;      // "NSURLErrorDomain"
} // namespace ErrorDomain

/// Codes of the toolkit and URL domains that callers test for.
namespace ErrorCode {
constexpr int FileReadUnknown = 256;
constexpr int FileWriteUnknown = 512;
constexpr int UserCancelled = 3072;
constexpr int BadURL = -1000;
constexpr int ResourceUnavailable = -1008;
} // namespace ErrorCode

/// Keys of an error's user info.
namespace ErrorKey {
extern const QString LocalizedDescription;        // "NSLocalizedDescription"
extern const QString LocalizedFailureReason;      // "NSLocalizedFailureReason"
extern const QString LocalizedRecoverySuggestion; // "NSLocalizedRecoverySuggestion"
extern const QString Underlying;                  // "NSUnderlyingError"
extern const QString FilePath;                    // "NSFilePath"
extern const QString FailingURL;                  // "NSErrorFailingURLKey"
} // namespace ErrorKey

/// An error handed back to a caller and, in the end, shown to the user: a domain, a code and a
/// user-info dictionary whose localized texts describe it. Immutable.
class Error : public Object {
    TV_OBJECT(Error)
public:
    static Ref<Error> create(const QString& domain, int code, Ref<Dictionary> userInfo = nullptr);

    const QString& domain() const noexcept { return m_domain; }
    int code() const noexcept { return m_code; }
    /// The user info; an empty dictionary when the error was made without one.
    Ref<Dictionary> userInfo() const;

    /// The user info's description text; without one, the general text
    /// "Operation could not be completed. (<domain> error <code>.)".
    QString localizedDescription() const;
    /// The user info's texts; null QStrings when absent.
    QString localizedFailureReason() const;
    QString localizedRecoverySuggestion() const;
    /// The error this one was caused by, or null.
    Ref<Error> underlyingError() const;

    /// Equal in domain, code and user info.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "Error Domain=<domain> Code=<code> "<localized description>"", followed by
    /// " UserInfo=<user info>" when there is any.
    QString description() const override;
    Ref<Object> copy() const override;

private:
    Error(QString domain, int code, Ref<Dictionary> userInfo);
    QString userText(const QString& key) const;

    QString m_domain;
    int m_code;
    Ref<Dictionary> m_userInfo;
protected:
    ~Error() override = default;
};

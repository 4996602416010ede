#pragma once

#include "Object.h"

#include <QString>

struct _xmlError;

/// One error that the XML library reported while a package was written, with the text the user
/// is shown for it.
class RZXMLError : public Object {
    TV_OBJECT(RZXMLError)
public:
    static Ref<RZXMLError> create(int domain, int code, int level, const QString& message);
    /// From the library's error record; null for a null record.
    static Ref<RZXMLError> fromXMLError(const _xmlError* error);

    int domain() const { return mXMLErrorDomain; }
    int code() const { return mXMLErrorCode; }
    /// 1 warning, 2 error, 3 fatal.
    int level() const { return mXMLErrorLevel; }
    QString message() const { return mXMLErrorMessage; }
    /// The user text: permission, disk-space and read-only-volume failures by name, else the
    /// library's message, else "Internal error.".
    QString description() const override;
    static QString alertTitle() { return QStringLiteral("Couldn\u2019t save file."); }

    RZXMLError(int domain, int code, int level, const QString& message);

protected:
    ~RZXMLError() override = default;

private:
    int mXMLErrorDomain = 0;
    int mXMLErrorCode = 0;
    int mXMLErrorLevel = 0;
    QString mXMLErrorMessage;
};

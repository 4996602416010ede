#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>

#include "Array.h"
class Error;
class KRAUIDNamespace;

extern const QString KRAFatalErrorForNSErrorKey; // "KRAFatalErrorForNSErrorKey"

/// A problem met while a document is read or written: a name and a description shown to the
/// user, a severity (0 is an ordinary, recoverable problem; other values are application
/// specific), an optional category and extra data, and the objects it concerns, first as
/// identifiers and, once the whole document is read, resolved to objects.
///
/// Equal errors have equal names, descriptions and categories and the same severity.
class KRAError : public Object {
    TV_OBJECT(KRAError)
public:
    static Ref<KRAError> errorWithName(const QString& name, const QString& description, int severity,
                                       Ref<Object> info = nullptr, const QString& category = QString());

    virtual QString name() const { return m_name; }
    QString description() const override { return m_description; }
    virtual void setDescription(const QString& description) { m_description = description; }
    virtual QString category() const { return m_category; }
    virtual int severity() const { return m_severity; }
    virtual Ref<Object> otherInfo() const { return m_otherInfo; }
    virtual void setOtherInfo(Ref<Object> info) { m_otherInfo = std::move(info); }
    /// The resolved objects; asking before the identifiers were resolved logs a warning.
    virtual Ref<Array> affectedObjects() const;
    virtual void setAffectedObjects(Ref<Array> objects);
    virtual QStringList affectedObjectIDs() const { return m_affectedObjectIDs; }
    virtual void setAffectedObjectIDs(const QStringList& identifiers) { m_affectedObjectIDs = identifiers; }
    virtual void addAffectedObjectID(const QString& identifier) { m_affectedObjectIDs.append(identifier); }
    bool isResolved() const { return m_resolved; }
    void setResolved(bool resolved) { m_resolved = resolved; }

    /// The platform error of the domain, code 0, with the name as localized description, the
    /// description as recovery suggestion and the error itself under KRAFatalErrorForNSErrorKey.
    Ref<Error> nsErrorWithDomain(const QString& domain);
    /// Logs the error at warning level.
    virtual void logKRUWarning() const;

    /// Resolves the affected identifiers of every KRAError of the collection through the
    /// namespace; an identifier "<id>#<inner>" resolves through the object registered under <id>.
    static void resolveAffectedObjectIDsInErrors(const Array& errors, KRAUIDNamespace& ns);

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

protected:
    KRAError(QString name, QString description, int severity, Ref<Object> info, QString category);

private:
    QString m_name;
    QString m_description;
    QString m_category;
    int m_severity = 0;
    Ref<Object> m_otherInfo;
    bool m_resolved = false;
    Ref<Array> m_affectedObjects;
    QStringList m_affectedObjectIDs;
protected:
    ~KRAError() override = default;
};

/// The error that says the document needs a newer program.
class KRANeedNewVersionError : public KRAError {
    TV_OBJECT(KRANeedNewVersionError)
public:
    static Ref<KRANeedNewVersionError> make();

private:
    KRANeedNewVersionError();
protected:
    ~KRANeedNewVersionError() override = default;
};

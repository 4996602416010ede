#pragma once

#include "Object.h"

#include <QString>

class Array;
class Error;

/// "com.vantor.Lorvik.Basalt.Mail"; code 1: the mail program is not installed.
extern const QString KRUMailErrorDomain;

/// One sender account of the mail program: the holder's full name and one address.
class KRUMailSender : public Object {
    TV_OBJECT(KRUMailSender)
public:
    static constexpr int MailProgramNotInstalledError = 1;

    /// The senders of the mail program's accounts, one per address, in account order; an address
    /// listed again (also under another account) keeps its first account. Null when the mail
    /// program is not installed (with `error`, when given, set) or its accounts cannot be read.
    static Ref<Array> sendersWithError(Ref<Error>* error);

    const QString& name() const { return m_name; }
    const QString& address() const { return m_address; }
    /// Name and address through the localized "%@ <%@>".
    QString displayString() const;

    static Ref<KRUMailSender> create(const QString& name, const QString& address);

protected:
    KRUMailSender(const QString& name, const QString& address);
    ~KRUMailSender() override;

private:
    QString m_name;
    QString m_address;
};

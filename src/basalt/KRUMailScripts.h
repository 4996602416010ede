#pragma once

// The two scripts that mail sending runs, built in code and registered in the library's bundle as
// "KRUMailAddresses" and "KRUSendMail" unless the bundle has scripts of those names already.
//
// "KRUMailAddresses" answers "sender_addresses" with the one account of this system: the user's
// full name with the address in the environment's EMAIL (no account without one).
// "KRUSendMail" answers "send_mail" by handing the message to the mail program (the sendmail
// interface) as a MIME message with its fields as headers; the program is run with its arguments
// as a list, never through a shell, and a field holding a line break is refused. There is no send
// sound here, so the sound handlers answer false.

#include <QByteArray>
#include <QString>

void KRURegisterMailScripts();

/// The message handed to the mail program: headers (names and subject encoded where they are not
/// plain ASCII), an empty line, and the HTML in base64. Null when a field holds a line break.
QByteArray KRUMailMessageBytes(const QString& fromName, const QString& fromAddress, const QString& toName,
    const QString& toAddress, const QString& subject, const QString& htmlContent);

#include "KRUMailScripts.h"

#include "KRUBundle.h"

#include "Bundle.h"
#include "CompiledScript.h"
#include "Dictionary.h"
#include "EventDescriptor.h"
#include "LaunchServices.h"
#include "Number.h"
#include "String.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int mailScriptHandlerNotFound = -1708;
constexpr int mailScriptParameterError = -1721;
constexpr int mailScriptSendError = -1;
constexpr int mailProgramTimeoutMilliseconds = 60000;

Ref<Dictionary> mailScriptError(int number, const QString& message)
{
    return Dictionary::make({ { str(ScriptEvent::ErrorNumber), Number::fromInt(number) },
        { str(ScriptEvent::ErrorMessage), str(message) } });
}

QString mailScriptHandlerName(const EventDescriptor& event)
{
    const EventDescriptor* name = event.paramDescriptorForKeyword(ScriptEvent::HandlerNameKeyword);
    return name ? name->stringValue() : QString();
}

QString mailUserFullName()
{
    if (const passwd* entry = ::getpwuid(::getuid())) {
        // The first field of the comment is the full name; the rest are room and telephone numbers.
        const QString comment = QString::fromLocal8Bit(entry->pw_gecos ? entry->pw_gecos : "");
        const QString name = comment.section(QLatin1Char(','), 0, 0).trimmed();
        if (!name.isEmpty())
            return name;
        return QString::fromLocal8Bit(entry->pw_name);
    }
    return QString();
}

Ref<EventDescriptor> mailAddressesScript(const EventDescriptor& event, Ref<Dictionary>* error)
{
    if (mailScriptHandlerName(event) != QStringLiteral("sender_addresses")) {
        *error = mailScriptError(mailScriptHandlerNotFound, QStringLiteral("No such handler."));
        return {};
    }
    const Ref<EventDescriptor> accounts = EventDescriptor::listDescriptor();
    const QString address = QProcessEnvironment::systemEnvironment().value(QStringLiteral("EMAIL")).trimmed();
    if (!address.isEmpty()) {
        const Ref<EventDescriptor> addresses = EventDescriptor::listDescriptor();
        addresses->insertDescriptor(EventDescriptor::descriptorWithString(address).get(), 0);
        const Ref<EventDescriptor> account = EventDescriptor::listDescriptor();
        account->insertDescriptor(EventDescriptor::descriptorWithString(mailUserFullName()).get(), 0);
        account->insertDescriptor(addresses.get(), 0);
        accounts->insertDescriptor(account.get(), 0);
    }
    return accounts;
}

bool mailFieldIsOneLine(const QString& field)
{
    for (const QChar character : field) {
        const char16_t unit = character.unicode();
        if (unit == u'\r' || unit == u'\n' || unit == u'\0' || unit == 0x2028 || unit == 0x2029 || unit == 0x85)
            return false;
    }
    return true;
}

bool mailIsPlainAscii(const QString& text)
{
    for (const QChar character : text) {
        if (character.unicode() < 0x20 || character.unicode() > 0x7E)
            return false;
    }
    return true;
}

// Encoded words of at most 75 characters, each holding whole characters, folded onto new lines.
QByteArray mailEncodedWords(const QString& text)
{
    QByteArrayList words;
    QByteArray chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty())
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
        chunk.clear();
    };
    for (qsizetype index = 0; index < text.size();) {
        const qsizetype length = text.at(index).isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(index, length).toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        index += length;
    }
    flush();
    return words.join("\n ");
}

QByteArray mailHeaderText(const QString& text)
{
    return mailIsPlainAscii(text) ? text.toLatin1() : mailEncodedWords(text);
}

QByteArray mailMailbox(const QString& name, const QString& address)
{
    if (name.isEmpty())
        return "<" + address.toUtf8() + ">";
    QByteArray display;
    if (mailIsPlainAscii(name)) {
        QString quoted = name;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        display = "\"" + quoted.toLatin1() + "\"";
    } else {
        display = mailEncodedWords(name);
    }
    return display + " <" + address.toUtf8() + ">";
}

// "Name <address>" as the sending code joins them.
void mailSplitSender(const QString& sender, QString* name, QString* address)
{
    const qsizetype open = sender.lastIndexOf(QStringLiteral(" <"));
    if (open >= 0 && sender.endsWith(QLatin1Char('>'))) {
        *name = sender.left(open);
        *address = sender.mid(open + 2, sender.size() - open - 3);
    } else {
        *name = QString();
        *address = sender;
    }
}

Ref<EventDescriptor> sendMailScript(const EventDescriptor& event, Ref<Dictionary>* error)
{
    const QString handler = mailScriptHandlerName(event);
    if (handler == QStringLiteral("turn_off_send_sound") || handler == QStringLiteral("turn_on_send_sound_if_done")
        || handler == QStringLiteral("turn_on_send_sound"))
        return EventDescriptor::descriptorWithBoolean(false);
    if (handler != QStringLiteral("send_mail")) {
        *error = mailScriptError(mailScriptHandlerNotFound, QStringLiteral("No such handler."));
        return {};
    }
    const EventDescriptor* fields = event.paramDescriptorForKeyword(EventKeyword::DirectObject);
    if (!fields || fields->numberOfItems() != 5) {
        *error = mailScriptError(mailScriptParameterError, QStringLiteral("send_mail takes five texts."));
        return {};
    }
    QString fromName, fromAddress;
    mailSplitSender(fields->descriptorAtIndex(1)->stringValue(), &fromName, &fromAddress);
    const QString toName = fields->descriptorAtIndex(2)->stringValue();
    const QString toAddress = fields->descriptorAtIndex(3)->stringValue().trimmed();
    const QByteArray message = KRUMailMessageBytes(fromName, fromAddress.trimmed(), toName, toAddress,
        fields->descriptorAtIndex(4)->stringValue(), fields->descriptorAtIndex(5)->stringValue());
    if (message.isNull() || toAddress.isEmpty()) {
        *error = mailScriptError(mailScriptParameterError, QStringLiteral("A mail field holds a line break or is empty."));
        return {};
    }
    QString program;
    if (LaunchServices::shared().findApplication(LaunchServices::MailApplicationIdentifier, &program)
        != LaunchServices::NoError) {
        *error = mailScriptError(mailScriptSendError, QStringLiteral("The mail program is not installed."));
        return {};
    }
    // The envelope's sender and recipient go as arguments of their own after the end of the
    // options, so no address can pass for an option; no shell sees any of it.
    QStringList arguments { QStringLiteral("-i") };
    if (!fromAddress.trimmed().isEmpty())
        arguments << QStringLiteral("-f") << fromAddress.trimmed();
    arguments << QStringLiteral("--") << toAddress;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted()) {
        *error = mailScriptError(mailScriptSendError, QStringLiteral("The mail program did not start: %1").arg(process.errorString()));
        return {};
    }
    process.write(message);
    process.closeWriteChannel();
    if (!process.waitForFinished(mailProgramTimeoutMilliseconds)) {
        process.kill();
        process.waitForFinished();
        *error = mailScriptError(mailScriptSendError, QStringLiteral("The mail program did not finish."));
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = mailScriptError(mailScriptSendError,
            QStringLiteral("The mail program failed with status %1.").arg(process.exitCode()));
        return {};
    }
    return EventDescriptor::descriptorWithBoolean(true);
}

} // namespace

QByteArray KRUMailMessageBytes(const QString& fromName, const QString& fromAddress, const QString& toName,
    const QString& toAddress, const QString& subject, const QString& htmlContent)
{
    for (const QString* field : { &fromName, &fromAddress, &toName, &toAddress, &subject }) {
        if (!mailFieldIsOneLine(*field))
            return {};
    }
    QByteArray message;
    if (!fromAddress.isEmpty())
        message += "From: " + mailMailbox(fromName, fromAddress) + "\n";
    message += "To: " + mailMailbox(toName, toAddress) + "\n";
    message += "Subject: " + mailHeaderText(subject) + "\n";
    message += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\n";
    message += "MIME-Version: 1.0\n";
    message += "Content-Type: text/html; charset=UTF-8\n";
    message += "Content-Transfer-Encoding: base64\n\n";
    const QByteArray body = htmlContent.toUtf8().toBase64();
    for (qsizetype index = 0; index < body.size(); index += 76)
        message += body.mid(index, 76) + "\n";
    return message;
}

void KRURegisterMailScripts()
{
    const Bundle* bundle = GetKRUBundle();
    if (!bundle)
        return;
    if (!CompiledScript::bundleHasScript(*bundle, QStringLiteral("KRUMailAddresses")))
        CompiledScript::registerScript(*bundle, QStringLiteral("KRUMailAddresses"), mailAddressesScript);
    if (!CompiledScript::bundleHasScript(*bundle, QStringLiteral("KRUSendMail")))
        CompiledScript::registerScript(*bundle, QStringLiteral("KRUSendMail"), sendMailScript);
}

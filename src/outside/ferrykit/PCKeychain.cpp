#include "PCKeychain.h"

#include "CredentialItem.h"
#include "CredentialStore.h"

#include <QUrl>

namespace {

QByteArray protocolText(OSType protocol)
{
    QByteArray text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[i] = char((protocol >> (24 - 8 * i)) & 0xFF);
    return text;
}

// The search key of an item. Each part is percent-encoded, so a user name holding "@" or "\n"
// cannot make two different triples share a key.
QByteArray itemKey(const QString& username, const QString& serverAddress, OSType protocol)
{
    return QByteArrayLiteral("ferrykit-password\n") + QUrl::toPercentEncoding(QString::fromLatin1(protocolText(protocol)))
        + '\n' + QUrl::toPercentEncoding(serverAddress) + '\n' + QUrl::toPercentEncoding(username);
}

} // namespace

bool PCKeychain::savePassword(const QString& password, const QString& username, const QString& serverAddress,
                              OSType protocol, int* status)
{
    Ref<CredentialStore> store = CredentialStore::defaultStore();
    CredentialStore::Attributes attributes;
    attributes.generic = itemKey(username, serverAddress, protocol);
    // Items are unique by service and account, so the service carries protocol and server.
    attributes.service = QByteArrayLiteral("Ferrykit ") + protocolText(protocol).trimmed() + ' ' + serverAddress.toUtf8();
    attributes.description = QByteArrayLiteral("FTP server password");
    attributes.label = serverAddress.toUtf8();
    attributes.account = username.toUtf8();

    Ref<CredentialItem> existing;
    int result = store->findGenericItem(attributes.generic, &existing);
    if (result == CredentialStore::Success && existing)
        result = store->modifyItem(*existing, attributes, password.toUtf8());
    else if (result == CredentialStore::ItemNotFound)
        result = store->addGenericItem(attributes, password.toUtf8());
    if (status)
        *status = result;
    return result == CredentialStore::Success;
}

QString PCKeychain::passwordForUsername(const QString& username, const QString& serverAddress, OSType protocol,
                                        int* status)
{
    Ref<CredentialStore> store = CredentialStore::defaultStore();
    Ref<CredentialItem> item;
    int result = store->findGenericItem(itemKey(username, serverAddress, protocol), &item);
    QByteArray secret;
    if (result == CredentialStore::Success && item)
        result = store->copyContent(*item, &secret, nullptr);
    if (status)
        *status = result;
    if (result != CredentialStore::Success)
        return QString();
    return secret.isEmpty() ? QStringLiteral("") : QString::fromUtf8(secret);
}

#include "KRAKeychainUtils.h"

#include "KRAProtectedDocumentInfo.h"

#include "KRULog.h"

#include "Bundle.h"
#include "CredentialItem.h"
#include "CredentialStore.h"
#include "Dictionary.h"
#include "Error.h"
#include "Format.h"

#include <QUuid>

#include <cstring>

namespace {

// A clash of service names is resolved by numbering, up to this many tries.
constexpr int KeychainMaximumServiceTries = 1000;

QByteArray keychainStatusText(int status)
{
    return QByteArray(std::strerror(status < 0 ? -status : status));
}

QString keychainItemDescription()
{
    Ref<Bundle> bundle = Bundle::forClass(KRAProtectedDocumentInfo::staticClass());
    const QString key = QStringLiteral("Lorvik Document Password");
    return bundle ? bundle->localizedString(key) : key;
}

} // namespace

Ref<CredentialItem> KRAKeychainUtils::retainedKeychainItemForDocument(KRAProtectedDocumentInfo& info)
{
    Ref<CredentialItem> item;
    const int status = CredentialStore::defaultStore()->findGenericItem(info.uuid(), &item);
    if (status != CredentialStore::Success && status != CredentialStore::ItemNotFound) {
        KRULog(1, "Got error searching for keychain item for document passphrase: %s",
               keychainStatusText(status).constData());
        return nullptr;
    }
    return item;
}

QString KRAKeychainUtils::passphraseForDocument(KRAProtectedDocumentInfo& info)
{
    Ref<CredentialItem> item = retainedKeychainItemForDocument(info);
    if (!item)
        return QString();
    QByteArray secret;
    const int status = CredentialStore::defaultStore()->copyContent(*item, &secret, nullptr);
    if (status != CredentialStore::Success) {
        KRULog(1, "Got error getting content from keychain item for document passphrase: %s",
               keychainStatusText(status).constData());
        return QString();
    }
    return QString::fromUtf8(secret);
}

void KRAKeychainUtils::addPassphrase(const QString& passphrase, KRAProtectedDocumentInfo& info)
{
    Ref<CredentialStore> store = CredentialStore::defaultStore();
    const QString fileName = info.filename();
    CredentialStore::Attributes attributes;
    attributes.generic = info.uuid();
    attributes.service = fileName.toUtf8();
    attributes.description = keychainItemDescription().toUtf8();
    attributes.label = fileName.toUtf8();
    const QByteArray secret = passphrase.toUtf8();

    Ref<CredentialItem> existing = retainedKeychainItemForDocument(info);
    int status = CredentialStore::Success;
    for (int attempt = 0; attempt < KeychainMaximumServiceTries; ++attempt) {
        if (attempt > 0)
            attributes.service = formatted("%@ (%d)", fileName, attempt).toUtf8();
        status = existing ? store->modifyItem(*existing, attributes, secret) : store->addGenericItem(attributes, secret);
        if (status != CredentialStore::DuplicateItem)
            break;
    }
    if (status != CredentialStore::Success) {
        Ref<Error> error = Error::create(ErrorDomain::OSStatus, status);
        KRULog(1, "Got error %@ keychain item for document passphrase: %@",
               existing ? QStringLiteral("modifying") : QStringLiteral("creating"), error);
    }
}

QByteArray KRAKeychainUtils::generateDocumentUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
}

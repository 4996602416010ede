#include "KRUKeychainUtils.h"

#include "KRULog.h"

#include "CredentialItem.h"
#include "CredentialStore.h"
#include "Dictionary.h"
#include "Error.h"

#include <QStringDecoder>

namespace {
void setError(Ref<Error>* error, int status)
{
    if (error)
        *error = Error::create(ErrorDomain::OSStatus, status);
}

/// The text of UTF-8 bytes, or a null QString when they are no valid UTF-8.
QString decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return QString();
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}
} // namespace

Ref<CredentialItem> KRUKeychainUtils::retainedKeychainItemForGenericItem(const QByteArray& genericItem, int* result)
{
    Ref<CredentialItem> item;
    int status = CredentialStore::defaultStore()->findGenericItem(genericItem, &item);
    if (status == CredentialStore::ItemNotFound)
        status = CredentialStore::Success;
    if (status != CredentialStore::Success)
        item = nullptr;
    if (result)
        *result = status;
    return item;
}

bool KRUKeychainUtils::setPassphrase(const QString& passphrase, const QByteArray& genericItem, const QString& service,
                                     const QString& description, const QString& label, const QString& account,
                                     Ref<Error>* error)
{
    int status = CredentialStore::Success;
    Ref<CredentialItem> item = retainedKeychainItemForGenericItem(genericItem, &status);
    if (!item && status != CredentialStore::Success)
        KRULog(1, "Got error during lookup when %@ keychain item for generic item: %@", QStringLiteral("creating"),
               Error::create(ErrorDomain::OSStatus, status));

    CredentialStore::Attributes attributes;
    attributes.generic = genericItem;
    attributes.service = service.toUtf8();
    attributes.description = description.toUtf8();
    attributes.label = label.toUtf8();
    attributes.account = account.toUtf8();
    const QByteArray secret = passphrase.toUtf8();

    Ref<CredentialStore> store = CredentialStore::defaultStore();
    status = item ? store->modifyItem(*item, attributes, secret) : store->addGenericItem(attributes, secret);
    if (status != CredentialStore::Success) {
        setError(error, status);
        return false;
    }
    return true;
}

bool KRUKeychainUtils::lookupGenericItem(const QByteArray& genericItem, QString* account, QString* passphrase,
                                         Ref<Error>* error)
{
    int status = CredentialStore::Success;
    Ref<CredentialItem> item = retainedKeychainItemForGenericItem(genericItem, &status);
    if (!item) {
        setError(error, status == CredentialStore::Success ? int(CredentialStore::ItemNotFound) : status);
        return false;
    }
    QByteArray secretBytes;
    QByteArray accountBytes;
    if (CredentialStore::defaultStore()->copyContent(*item, &secretBytes, &accountBytes) != CredentialStore::Success)
        return false;
    const QString accountText = decodeUtf8(accountBytes);
    const QString passphraseText = decodeUtf8(secretBytes);
    if (accountText.isNull() || passphraseText.isNull())
        return false;
    if (account)
        *account = accountText;
    if (passphrase)
        *passphrase = passphraseText;
    return true;
}

bool KRUKeychainUtils::removeGenericItem(const QByteArray& genericItem, Ref<Error>* error)
{
    int status = CredentialStore::Success;
    Ref<CredentialItem> item = retainedKeychainItemForGenericItem(genericItem, &status);
    if (item)
        status = CredentialStore::defaultStore()->deleteItem(*item);
    if (status != CredentialStore::Success) {
        setError(error, status);
        return false;
    }
    return true;
}

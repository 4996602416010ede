#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>

class CredentialItem;
class Error;

/// Passphrases kept in the user's credential store as generic password items, found again by a
/// block of bytes the caller chooses rather than by service and account.
///
/// Every operation answers whether it worked; on failure it leaves (when the caller passes a
/// place for it) an error of the OS-status domain whose code is the store's status.
class KRUKeychainUtils {
public:
    KRUKeychainUtils() = delete;

    /// Updates the item found by `genericItem`, or creates it, with the passphrase as its secret
    /// and the four strings as its attributes.
    static bool setPassphrase(const QString& passphrase, const QByteArray& genericItem, const QString& service,
                              const QString& description, const QString& label, const QString& account,
                              Ref<Error>* error = nullptr);
    /// Reads the account and the passphrase of the item. No item fails with the status
    /// item-not-found (-25300); an item whose content cannot be read or is no UTF-8 text fails
    /// without an error.
    static bool lookupGenericItem(const QByteArray& genericItem, QString* account, QString* passphrase,
                                  Ref<Error>* error = nullptr);
    /// Deletes the item; there being none counts as success.
    static bool removeGenericItem(const QByteArray& genericItem, Ref<Error>* error = nullptr);

    /// The first generic password item whose identifying bytes are `genericItem`, or null. The
    /// status is 0 also when there is no such item; another status means the search failed.
    static Ref<CredentialItem> retainedKeychainItemForGenericItem(const QByteArray& genericItem, int* result);
};

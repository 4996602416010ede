#pragma once

#include "Object.h"

#include <QByteArray>

class CredentialItem;

/// The user's store of secrets (the platform's keychain): generic password items, each a secret
/// with five attributes, found again by one of them, the caller's identifying bytes.
///
/// Every operation answers a status: 0 for success, otherwise one of the codes below, which are
/// the codes the system has always reported for these failures (callers show them in errors of
/// the OS-status domain). A store never falls back to keeping secrets in a plain file: without a
/// reachable secret service every operation fails with `NotAvailable`.
///
/// `defaultStore()` is the user's secret service; tests put an in-memory store in its place.
/// Stores are used from one thread at a time.
class CredentialStore : public Object {
    TV_OBJECT(CredentialStore)
public:
    enum Status : int {
        Success = 0,
        UserCanceled = -128,           // the user dismissed the unlock prompt
        InternalComponent = -2070,     // the service failed in a way it did not explain
        NotAvailable = -25291,         // no secret service can be reached
        AuthFailed = -25293,           // the store is locked and could not be unlocked
        DuplicateItem = -25299,        // another item already has this service and account
        ItemNotFound = -25300,
        InteractionNotAllowed = -25308,
    };

    /// The attributes of a generic password item, each as the bytes the store keeps.
    struct Attributes {
        QByteArray generic;     // the caller's identifying bytes, the search key
        QByteArray service;
        QByteArray description;
        QByteArray label;
        QByteArray account;
    };

    /// Finds the first generic password item whose identifying bytes equal `generic`. No match
    /// answers `ItemNotFound` and leaves `item` null.
    virtual int findGenericItem(const QByteArray& generic, Ref<CredentialItem>* item) = 0;
    /// Adds a new item to the user's default collection. An item is unique by its service and
    /// account: a second one with the same pair answers `DuplicateItem`.
    virtual int addGenericItem(const Attributes& attributes, const QByteArray& secret) = 0;
    /// Replaces the attributes and the secret of an existing item; `DuplicateItem` when another
    /// item already has the new service and account.
    virtual int modifyItem(CredentialItem& item, const Attributes& attributes, const QByteArray& secret) = 0;
    /// Reads the secret and the account attribute of an item.
    virtual int copyContent(CredentialItem& item, QByteArray* secret, QByteArray* account) = 0;
    virtual int deleteItem(CredentialItem& item) = 0;

    /// The store that generic password items live in: the user's secret service unless a test
    /// set another one.
    static Ref<CredentialStore> defaultStore();
    /// Replaces the default store (null goes back to the secret service); answers the previous one.
    static Ref<CredentialStore> setDefaultStore(Ref<CredentialStore> store);

protected:
    CredentialStore() = default;
};

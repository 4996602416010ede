#pragma once

#include "FourCharCode.h"

#include <QString>

/// The FTP client's store of server passwords: one secret per user name, server address and
/// protocol, kept in the platform credential store (never in a file of its own).
///
/// A status is the credential store's code: 0 for success, `CredentialStore::ItemNotFound` when
/// nothing is kept for the triple, `CredentialStore::NotAvailable` without a secret service.
/// Passwords never appear in a log or a status.
class PCKeychain {
public:
    PCKeychain() = delete;

    /// Stores the password for the user on the server, replacing what was kept for the triple.
    /// Answers whether it was stored; `status` (may be null) receives the store's code.
    static bool savePassword(const QString& password, const QString& username, const QString& serverAddress,
                             OSType protocol, int* status);
    /// The password kept for the triple, or a null string when there is none or the store failed;
    /// `status` (may be null) receives the store's code.
    static QString passwordForUsername(const QString& username, const QString& serverAddress, OSType protocol,
                                       int* status);
};

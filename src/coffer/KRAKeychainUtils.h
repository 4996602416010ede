#pragma once

#include <QByteArray>
#include <QString>

class CredentialItem;
class KRAProtectedDocumentInfo;
template <class T>
class Ref;

/// Keeps the passphrase of a protected document in the user's credential store, as a generic
/// password item found by the document's identifier, and makes new document identifiers.
///
/// The item's service is the document's file name; when another item already has that service,
/// "Name (1)", "Name (2)" … are tried, at most 1000 of them. The label stays the plain file name.
/// Failures are logged and leave the user to type the passphrase.
class KRAKeychainUtils {
public:
    KRAKeychainUtils() = delete;

    /// The stored passphrase of the document, or null.
    static QString passphraseForDocument(KRAProtectedDocumentInfo& info);
    /// Stores the passphrase, replacing the item of the document when there is one.
    static void addPassphrase(const QString& passphrase, KRAProtectedDocumentInfo& info);
    /// A new identifier: a UUID in its standard text form (8-4-4-4-12 upper-case hexadecimal
    /// digits) as UTF-8 bytes, without terminator.
    static QByteArray generateDocumentUuid();

    /// The first item of the document, or null (also when the search failed, which is logged).
    static Ref<CredentialItem> retainedKeychainItemForDocument(KRAProtectedDocumentInfo& info);
};

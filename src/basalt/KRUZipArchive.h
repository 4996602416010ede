#pragma once

#include "KRUZipFormat.h"

#include "Object.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

class Data;
class KRUCryptoKey;
class KRUZipArchiveDataRepresentation;
class KRUZipEntry;

/// The three values of an archive's end records that reading goes on with.
struct KRUZipEndOfCentralDirectory {
    std::uint32_t entryCount = 0;
    std::int64_t centralDirectorySize = 0;
    std::int64_t centralDirectoryOffset = 0;
};

/// A zip archive opened for reading, from a file or from memory: its central directory is read
/// once, and each stored file is a `KRUZipEntry`, found by name. Single-disk archives with or
/// without the zip64 records; stored and deflated entries and the encrypted entries of
/// password-protected packages, whose passphrase verifier, hint and document identifier come from
/// private extra fields.
///
/// Opening raises what it cannot accept: KRUZipException "KRUZipEndOfCentralDirectoryError",
/// "KRUZipCentralDirectoryError" or "KRUZipCentralFileHeaderError", or a
/// plain Exception "KRUZipArchiveError" when a record lies outside the archive.
///
/// Entries keep the archive's bytes alive, so they may outlive it. After opening only the key
/// changes; entries may be read from several threads.
class KRUZipArchive : public Object {
    TV_OBJECT(KRUZipArchive)
public:
    /// Whether the file begins with a local file header signature.
    static bool isZipArchiveAtPath(const QString& path);

    /// With `collapseCommonRootDirectory`, when every entry lies in one top folder, names are
    /// taken without it (and that folder's own entry goes).
    static Ref<KRUZipArchive> create(const QString& path, bool collapseCommonRootDirectory);
    static Ref<KRUZipArchive> create(const Ref<Data>& data, bool collapseCommonRootDirectory);

    /// Null when there is none.
    Ref<KRUZipEntry> entryWithName(const QString& name) const;
    /// The entry, told its plaintext length first (for the entries of a protected package).
    Ref<KRUZipEntry> entryWithName(const QString& name, std::int64_t dataLength) const;
    /// In the order of the central directory (a name that occurs twice, where it first occurs).
    QStringList allEntryNames() const { return mEntryNames; }

    /// Whether a passphrase verifier was read.
    bool isEncrypted() const { return !mPassphraseVerifier.isNull(); }
    QByteArray passphraseVerifier() const { return mPassphraseVerifier; }
    QString passphraseHint() const { return mPassphraseHint; }
    QByteArray encryptedDocumentUuid() const { return mEncryptedDocumentUuid; }
    /// Passes the key to every entry. The caller checks it against the verifier first.
    void setCryptoKey(Ref<KRUCryptoKey> key);

protected:
    ~KRUZipArchive() override;

private:
    explicit KRUZipArchive(Ref<KRUZipArchiveDataRepresentation> representation);
    void readEntries();
    void parseExtraField(KRUZipEntry* entry, const std::uint8_t* field, std::uint32_t length);
    void collapseCommonRootDirectory();

    void storeEntry(const QString& name, Ref<KRUZipEntry> entry);

    QHash<QString, Ref<KRUZipEntry>> mEntries;
    QStringList mEntryNames;
    Ref<KRUZipArchiveDataRepresentation> mDataRepresentation;
    QByteArray mPassphraseVerifier;
    QString mPassphraseHint;
    Ref<KRUCryptoKey> mCryptoKey;
    QByteArray mEncryptedDocumentUuid;
};

/// The components of a path as the platform splits them: a leading "/" is a component of its
/// own, and so is a trailing one ("a/b/" gives "a", "b", "/"); empty components go.
QStringList KRUPathComponents(const QString& path);

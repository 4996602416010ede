#pragma once

#include "KRUDataRepresentation.h"

#include "FileReference.h"

#include <QString>

#include <atomic>
#include <cstdint>

class KRUCryptoKey;

/// The bytes of a file, optionally encrypted in the encrypted-stream format, that follows the
/// file when it is given another name. The path is resolved afresh on every `path` call: by the
/// file reference held, else by the stored path (through aliases, and under its name cut to 31
/// characters, as older file systems stored long names).
///
/// A representation may also read through a descriptor somebody else keeps open on the file (an
/// open package); it never closes that descriptor.
class KRUFileDataRepresentation : public KRUDataRepresentation {
    TV_OBJECT(KRUFileDataRepresentation)
public:
    /// The path must not be nil (that is reported). With a key, `dataLength` is the length of the
    /// decrypted content, which the caller knows.
    static Ref<KRUFileDataRepresentation> create(const QString& path, int sharedFileDescriptor = -1,
                                                 Ref<KRUCryptoKey> cryptoKey = nullptr, std::int64_t dataLength = 0);
    static Ref<KRUFileDataRepresentation> create(const QString& path, Ref<KRUCryptoKey> cryptoKey,
                                                 std::int64_t dataLength);
    /// Writes the source's content to the path (encrypted with the key when one is given) and
    /// answers the representation of the new file; null for a null source. Nothing is written when
    /// the source is this very file (the same file however its path is spelt) with the same key.
    /// The copy is written beside the destination and renamed over it once whole, so a failure
    /// leaves the destination as it was and passes the exception on; a copy that comes out
    /// shorter than the source raises "KRUFileWriteError".
    static Ref<KRUFileDataRepresentation> createWithCopyOfData(const Ref<KRUDataRepresentation>& source,
                                                               const QString& path,
                                                               Ref<KRUCryptoKey> cryptoKey = nullptr);

    /// The file's current path, or null when it can no longer be found (or is a folder, or
    /// unreadable).
    QString path() const;
    bool isReadable() const override { return !path().isNull(); }
    /// With a key, the decrypted length given at creation; else `encodedLength`.
    std::int64_t dataLength() const override;
    /// The size of the file; 0 while its attributes cannot be read.
    std::int64_t encodedLength() const override;
    bool isEncrypted() const override { return bool(mCryptoKey); }
    /// The file's four-character type code; 0 when it has none.
    OSType fileType() const;
    /// Sets the file's type code (when the file can be found) and remembers it.
    void setFileType(OSType fileType);
    /// With null, whether this representation has no key; otherwise whether it has this very key.
    bool isCryptoKeyIdenticalToKey(const KRUCryptoKey* key) const;
    /// Whether the folder holds the file, at any depth.
    bool isInDirectory(const FSRef* folder) const;
    /// The other is a file representation whose path is the same.
    bool hasSameLocationAs(const KRUDataRepresentation* other) const override;
    /// A stream on the file (through the shared descriptor while it is open), decrypting when
    /// there is a key; null when the file cannot be found.
    Ref<KRUInputStream> inputStream() const override;
    /// "<KRUFileDataRepresentation <address>: path <stored path>>".
    QString description() const override;

protected:
    ~KRUFileDataRepresentation() override;

private:
    KRUFileDataRepresentation(const QString& path, int sharedFileDescriptor, Ref<KRUCryptoKey> cryptoKey,
                              std::int64_t dataLength);
    void readFileAttributes() const;

    mutable QString mPath;
    int mSharedFd;
    mutable FSRef mFileReference;
    mutable bool mHasFileReference = false;
    mutable std::int64_t mFileLength = 0;
    mutable OSType mFileType = 0;
    mutable std::atomic<bool> mHasFileAttributes{false};
    std::int64_t mPlaintextDataLength = 0;
    Ref<KRUCryptoKey> mCryptoKey;
};

#pragma once

#include "KRUDataRepresentation.h"

#include <QString>

#include <atomic>
#include <cstdint>

class KRUCryptoKey;
class MutableData;
class KRUZipArchiveDataRepresentation;

/// One file inside a zip archive, as a data representation of its plaintext. Entries of a
/// password-protected package decrypt on the fly with the key the archive passes them.
///
/// Every stream of an entry checks the entry's CRC-32 when it has delivered the whole length (for
/// encrypted entries the CRC of the stored bytes, as the writer records it): a mismatch raises
/// KRUZipException "KRUZipCrcError". The data offset and the encoded length are computed once, under
/// the entry's lock, so entries may be read from several threads, each through its own stream.
class KRUZipEntry : public KRUDataRepresentation {
    TV_OBJECT(KRUZipEntry)
public:
    enum CompressionMethod : std::int32_t { Stored = 0, Deflated = 1 };

    /// The entry of a central file header; `header` points just past its 4-byte signature. Raises
    /// KRUZipException "KRUZipCentralFileHeaderError" for traditional encryption, an unknown
    /// method or a file starting on another disk.
    static Ref<KRUZipEntry> createFromCentralFileHeader(const std::uint8_t* header,
                                                        Ref<KRUZipArchiveDataRepresentation> representation);
    static Ref<KRUZipEntry> create(Ref<KRUZipArchiveDataRepresentation> representation,
                                   CompressionMethod compressionMethod, std::uint64_t compressedSize,
                                   std::uint64_t uncompressedSize, std::uint64_t offset, std::uint32_t crc);

    /// Takes the zip method number: 0 and 25451 are stored, 8 and 25452 deflated; any other raises
    /// "KRUZipCentralFileHeaderError" "Unsupported compression method".
    void setCompressionFlags(std::uint16_t method);
    /// Takes the 64-bit values of a zip64 extra field for those of the uncompressed size, the
    /// compressed size and the offset (in that order) that the header gave as 0xFFFFFFFF.
    void readZip64ExtraField(const std::uint8_t* payload, std::uint32_t size);
    void setCryptoKey(Ref<KRUCryptoKey> key);
    /// The plaintext length of an encrypted entry, which its package knows from its own index.
    /// Reported, and ignored, on an entry without a key.
    void setDataLength(std::int64_t length);

    std::int64_t dataLength() const override;
    std::int64_t encodedLength() const override;
    bool isCompressed() const { return mCompressionMethod == Deflated; }
    bool isEncrypted() const override { return bool(mCryptoKey); }
    /// Whether the archive is readable and the entry's local header was found.
    bool isReadable() const override;
    /// A new stream of the plaintext; null when the local header was not found.
    Ref<KRUInputStream> inputStream() const override;
    /// All the plaintext. Raises "KRUZipEntryError" when it cannot be read whole (also for 4 GiB
    /// or more).
    Ref<MutableData> data() const;
    /// Writes the plaintext to the path, replacing whatever is there.
    void copyToFile(const QString& path) const;

    /// Whether the archive is a file, so that a stored, plain entry can be read straight from it.
    bool isBackedByFile() const;
    QString backingFilePath() const;
    /// The archive offset of the entry's first data byte.
    std::uint64_t backingFileDataOffset() const;

    std::uint64_t compressedSize() const { return mCompressedSize; }
    std::uint64_t uncompressedSize() const { return mUncompressedSize; }
    std::uint64_t offset() const { return mOffset; }
    std::uint32_t crc() const { return mCrc; }

protected:
    ~KRUZipEntry() override;

private:
    explicit KRUZipEntry(Ref<KRUZipArchiveDataRepresentation> representation);
    std::uint64_t dataOffset() const;

    Ref<KRUZipArchiveDataRepresentation> mArchiveDataRepresentation;
    CompressionMethod mCompressionMethod = Stored;
    std::uint64_t mCompressedSize = 0;
    std::uint64_t mUncompressedSize = 0;
    std::uint64_t mOffset = 0;
    std::uint32_t mCrc = 0;
    mutable std::uint64_t mDataOffset = 0;
    mutable std::atomic<bool> mHasDataOffset{false};
    mutable std::uint64_t mEncodedLength = 0;
    mutable std::atomic<bool> mHasEncodedLength{false};
    Ref<KRUCryptoKey> mCryptoKey;
};

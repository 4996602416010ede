#pragma once

#include "Object.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class KRUCryptoKey;
class KRUMoveableFileOutputStream;
class KRUOutputStream;
class KRUZipEntry;
class KRUZipFreeSpaceEntry;
class KRUZipOutputEntry;

inline constexpr std::uint16_t KRUZipVersionNeededToExtract = 20;
/// The low byte; the high byte (the host system) is 0.
inline constexpr std::uint16_t KRUZipVersionMadeBy = 62;
inline constexpr std::uint32_t KRUZipDataDescriptorSignature = 0x08074b50;
inline constexpr std::uint32_t KRUZipDataDescriptorSize = 16;
inline constexpr std::uint32_t KRUZip64LocalExtraFieldSize = 20;
/// Every fixed record is assembled in a scratch buffer of this size.
inline constexpr std::uint32_t KRUZipMaxRecordFixedSize = 56;
inline constexpr char KRUZipFreeSpaceEntryNameFormat[] = ".tVTrash/%08X";
inline constexpr std::uint32_t KRUZipFreeSpaceEntryNameLength = 17;

/// Writes a zip archive entry by entry, as the single-file document package and the background
/// archiver of the archiving library need it: entries stored or deflated, plain or (for a
/// password-protected package) all encrypted with one key; entries removed again, their space
/// reused by later stored entries of known size; zip64 records where sizes, offsets or the count
/// need them. On a file the sizes and CRC are patched into each local header; on an output that
/// cannot seek they follow each entry's data in a data descriptor.
///
/// Holes that remain at `close` are written as stored entries named ".tVTrash/<n>" full of zeros,
/// so the archive stays a valid zip. `close` must be called before the stream goes: only it writes
/// the central directory.
///
/// Wrong archives are refused with KRUZipException "KRUZipOutputError"; misuse (calls after
/// `close`, unknown names) goes to the assertion handler. One thread at a time.
class KRUZipArchiveOutputStream : public Object {
    TV_OBJECT(KRUZipArchiveOutputStream)
public:
    /// 30 plus the name's UTF-8 length: the least an entry takes before its data.
    static std::uint32_t approximateBytesForEntryHeaderWithName(const QString& name);

    /// A new archive file at the path (whatever is there goes). With a key every entry is
    /// encrypted, and the first central header carries the passphrase verifier, the hint (when
    /// given) and the encrypted document's identifier (when set).
    static Ref<KRUZipArchiveOutputStream> create(const QString& path, Ref<KRUCryptoKey> cryptoKey = nullptr,
                                                 const QString& passphraseHint = QString());
    /// An archive written into any output stream. One that cannot seek gets data descriptors and
    /// never reuses space; one that is no moveable file cannot truncate, move or flush.
    static Ref<KRUZipArchiveOutputStream> createWithOutputStream(Ref<KRUOutputStream> stream,
                                                                 Ref<KRUCryptoKey> cryptoKey = nullptr,
                                                                 const QString& passphraseHint = QString());

    /// Starts an entry of known plaintext size; a stored one may go into a hole. The size is a
    /// promise: writing more into an entry placed in a hole raises before a byte of it is
    /// written, so the entries after the hole stay whole.
    void beginEntryWithName(const QString& name, bool isCompressed, std::uint64_t uncompressedSize);
    void beginUnknownSizeEntryWithName(const QString& name, bool isCompressed);
    /// Starts a stored entry that the caller writes straight into the archive through the answered
    /// stream (offsets from the entry's first byte). Its CRC is read back at the end unless
    /// `setCrc32ForCurrentEntry` gave it.
    Ref<KRUOutputStream> beginUncompressedUnknownSizeEntryWithName(const QString& name);
    /// Only for an entry written straight into the archive.
    void setCrc32ForCurrentEntry(std::uint32_t crc);
    /// Appends plaintext to the current entry.
    void writeBuffer(const void* buffer, std::uint32_t size);

    /// Whether `removeEntryWithName` can succeed: the last entry in the file always, another one
    /// when its span is large enough to be labelled as free space later.
    bool canRemoveEntryWithName(const QString& name);
    /// Removes the newest entry of that name: the file is cut when the entry ends it, else its
    /// span becomes a hole.
    void removeEntryWithName(const QString& name);

    void setEncryptedDocumentUuid(const QByteArray& uuid);
    /// Finishes the current entry and moves the archive file; raises when the move is refused.
    void moveToPath(const QString& path);
    /// In writing order.
    QStringList entryNames() const;
    /// Entries, by name, of the archive file as it now stands at the path, read without its
    /// (not yet written) directory.
    QHash<QString, Ref<KRUZipEntry>> entriesAtPath(const QString& path) const;
    void flush();
    std::uint64_t freeBytes() const { return mFreeBytes; }
    /// Forgets every entry and hole and empties the file.
    void reset();
    /// Finishes the archive: labels the holes, writes the central directory and the end records,
    /// and closes the file. When the current entry fails to finish, the archive is closed with
    /// the entries that did, and then the failure is raised.
    void close();

    bool isClosed() const { return !mOutputStream; }

protected:
    ~KRUZipArchiveOutputStream() override;

private:
    KRUZipArchiveOutputStream(Ref<KRUOutputStream> stream, Ref<KRUCryptoKey> cryptoKey, const QString& hint);
    /// Raises KRUZipOutputError when the first central header of an archive with the key could
    /// not hold the hint and identifier in its 16-bit extra-field lengths.
    static void checkProtectedPackageFieldsFit(const KRUCryptoKey* key, const QByteArray& hint, const QByteArray& uuid);
    void reportFailure(const char* selector, int line, const QString& description) const;
    void beginEntry(const QString& name, bool isCompressed, std::uint64_t uncompressedSize, bool isEncrypted);
    void writeLocalHeader(KRUZipOutputEntry* entry);
    void finishCurrentEntry();
    /// Closes the entry's streams and writes its sizes and CRC; raises, leaving the bookkeeping
    /// of entries and holes untouched, when any of that fails.
    void finishEntry(KRUZipOutputEntry* entry);
    /// Takes a failed current entry out of the archive.
    void abandonEntry(KRUZipOutputEntry* entry);
    std::uint32_t crcOfDirectlyWrittenEntry(const KRUZipOutputEntry* entry);
    void coalesceAndTruncateFreeSpace();
    void writeFreeSpaceEntry(const KRUZipFreeSpaceEntry* hole, std::uint32_t number);
    void writeCentralFileHeader(const KRUZipOutputEntry* entry, bool withProtectedPackageFields);
    void writeEndRecords(std::uint64_t directoryOffset, std::uint64_t directorySize);
    /// The entry, searched from the newest, whose span ends exactly at the offset.
    KRUZipOutputEntry* entryEndingAt(std::uint64_t offset) const;
    std::uint64_t endOfEntry(const KRUZipOutputEntry* entry) const;
    std::uint64_t position() const;
    void seekTo(std::uint64_t offset);
    bool canSeek() const;

    Ref<KRUOutputStream> mOutputStream;
    KRUMoveableFileOutputStream* mFileStream = nullptr; // mOutputStream when it is a moveable file
    Ref<KRUCryptoKey> mCryptoKey;
    QByteArray mPassphraseHint;
    QByteArray mEncryptedDocumentUuid;
    std::vector<Ref<KRUZipOutputEntry>> mEntries;
    KRUZipOutputEntry* mCurrentEntry = nullptr;
    KRUZipOutputEntry* mLastEntryInFile = nullptr;
    Ref<KRUOutputStream> mEntryOutputStream;
    std::uint8_t mBuffer[KRUZipMaxRecordFixedSize] = {};
    std::vector<Ref<KRUZipFreeSpaceEntry>> mFreeList;
    Ref<KRUZipFreeSpaceEntry> mCurrentFreeSpace;
    std::uint64_t mFreeBytes = 0;
    // The plaintext size promised for an entry written into a hole.
    std::uint64_t mCurrentEntryPromisedSize = 0;
};

/// The DOS time of now, local time: year − 1980 (at least 1), month, day, hours, minutes, seconds / 2
/// from the high bits down.
std::uint32_t KRUZipCurrentDosTime();

/// Lets libxml2's output buffer write a document into the current entry of a
/// KRUZipArchiveOutputStream (the context).
int KRUZipXmlOutputWriteCallback(void* context, const char* buffer, int length);
/// Does nothing: the caller finishes the entry itself.
int KRUZipXmlOutputCloseCallback(void* context);

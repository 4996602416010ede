#include "KRUZipArchiveOutputStream.h"

#include "KRUAssertionHandler.h"
#include "KRUBufferedInputStream.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoOutputStream.h"
#include "KRUCryptoUtils.h"
#include "KRUInputStream.h"
#include "KRUMoveableFileOutputStream.h"
#include "KRUOffsetOutputStream.h"
#include "KRUZipArchiveFileDataRepresentation.h"
#include "KRUZipDeflateOutputStream.h"
#include "KRUZipEntry.h"
#include "KRUZipException.h"
#include "KRUZipFormat.h"
#include "KRUZipFreeSpaceEntry.h"
#include "KRUZipOutputEntry.h"

#include "Exception.h"
#include "Format.h"
#include "Log.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <limits>

using namespace kru_zip;

TV_DEFINE_CLASS(KRUZipArchiveOutputStream, Object)

namespace {

const QString kOutputError = QStringLiteral("KRUZipOutputError");
/// A value that does not fit below the all-ones value of its 32-bit field goes to zip64.
constexpr std::uint64_t kZip64Limit = 0xFFFFFFFFu;
/// Entries whose stored size passes this get a local zip64 field: the margin below the 32-bit
/// limit covers what deflate may add to incompressible data.
constexpr std::uint64_t kZip64EntrySizeThreshold = 0xFFC2F6FFu;
/// The smallest free-space entry: a header and the name ".tVTrash/XXXXXXXX".
constexpr std::uint64_t kMinimumFreeSpace = KRUZipLocalFileHeaderFixedSize + KRUZipFreeSpaceEntryNameLength;
constexpr std::uint32_t kZeroBufferSize = 262144;

/// What a zip length field holds: names, extra fields and each extra block's payload.
constexpr qsizetype kZipMaxFieldLength = 0xFFFF;
/// The largest zip64 block a central header can carry: its head and three 64-bit values.
constexpr qsizetype kZip64CentralBlockMaxSize = 4 + 3 * 8;
/// Head and signature of each of the protected package's blocks.
constexpr qsizetype kProtectedBlockOverhead = 4 + 4;
/// Room kept for the passphrase verifier, whose AES-128 form takes 104 bytes.
constexpr qsizetype kPassphraseVerifierRoom = 256;

bool needsZip64(std::uint64_t value) { return value >= kZip64Limit; }
std::uint32_t field32(std::uint64_t value) { return needsZip64(value) ? 0xFFFFFFFFu : std::uint32_t(value); }

} // namespace

std::uint32_t KRUZipCurrentDosTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    const int year = local.tm_year + 1900;
    const std::uint32_t years = year <= 1980 ? 1u : std::uint32_t(year - 1980);
    return (years << 25) | (std::uint32_t(local.tm_mon + 1) << 21) | (std::uint32_t(local.tm_mday) << 16)
        | (std::uint32_t(local.tm_hour) << 11) | (std::uint32_t(local.tm_min) << 5) | (std::uint32_t(local.tm_sec) / 2);
}

int KRUZipXmlOutputWriteCallback(void* context, const char* buffer, int length)
{
    // An exception must not unwind through libxml2's C frames; the writer takes -1 as a failed
    // write and its save call reports the failure.
    try {
        static_cast<KRUZipArchiveOutputStream*>(context)->writeBuffer(buffer, std::uint32_t(length));
    } catch (const Exception& exception) {
        logString(QStringLiteral("Exception while writing XML: %1").arg(exception.reason()));
        return -1;
    }
    return length;
}

int KRUZipXmlOutputCloseCallback(void*)
{
    return 0;
}

std::uint32_t KRUZipArchiveOutputStream::approximateBytesForEntryHeaderWithName(const QString& name)
{
    return KRUZipLocalFileHeaderFixedSize + std::uint32_t(name.toUtf8().size());
}

void KRUZipArchiveOutputStream::checkProtectedPackageFieldsFit(const KRUCryptoKey* key, const QByteArray& hint,
                                                               const QByteArray& uuid)
{
    // Only an encrypted archive writes these fields, into its first central header.
    if (!key)
        return;
    qsizetype total = kZip64CentralBlockMaxSize + kProtectedBlockOverhead + kPassphraseVerifierRoom;
    for (const QByteArray* payload : {&hint, &uuid}) {
        if (payload->isEmpty())
            continue;
        // Each block's length is a 16-bit field of its own as well as a part of the whole.
        if (payload->size() + 4 > kZipMaxFieldLength)
            KRURaiseZipException(kOutputError, QStringLiteral("Extra field of %1 bytes is too long").arg(payload->size()));
        total += kProtectedBlockOverhead + payload->size();
    }
    if (total > kZipMaxFieldLength)
        KRURaiseZipException(kOutputError, QStringLiteral("Extra fields of %1 bytes are too long").arg(total));
}

Ref<KRUZipArchiveOutputStream> KRUZipArchiveOutputStream::create(const QString& path, Ref<KRUCryptoKey> cryptoKey,
                                                                 const QString& passphraseHint)
{
    // Refused before the file is made, so that whatever is at the path stays.
    if (!passphraseHint.isEmpty())
        checkProtectedPackageFieldsFit(cryptoKey.get(), KRUCryptoUtils::encodePassphraseHint(passphraseHint), {});
    return createWithOutputStream(KRUMoveableFileOutputStream::create(path), std::move(cryptoKey), passphraseHint);
}

Ref<KRUZipArchiveOutputStream> KRUZipArchiveOutputStream::createWithOutputStream(Ref<KRUOutputStream> stream,
                                                                                 Ref<KRUCryptoKey> cryptoKey,
                                                                                 const QString& passphraseHint)
{
    return Ref<KRUZipArchiveOutputStream>::adopt(
        new KRUZipArchiveOutputStream(std::move(stream), std::move(cryptoKey), passphraseHint));
}

KRUZipArchiveOutputStream::KRUZipArchiveOutputStream(Ref<KRUOutputStream> stream, Ref<KRUCryptoKey> cryptoKey,
                                                     const QString& hint)
    : mOutputStream(std::move(stream)), mCryptoKey(std::move(cryptoKey))
{
    mFileStream = objectCast<KRUMoveableFileOutputStream>(mOutputStream.get());
    if (!hint.isEmpty())
        mPassphraseHint = KRUCryptoUtils::encodePassphraseHint(hint);
    checkProtectedPackageFieldsFit(mCryptoKey.get(), mPassphraseHint, {});
}

KRUZipArchiveOutputStream::~KRUZipArchiveOutputStream()
{
    mCurrentEntry = nullptr;
    mLastEntryInFile = nullptr;
}

void KRUZipArchiveOutputStream::reportFailure(const char* selector, int line, const QString& description) const
{
    KRUAssertionHandler::currentHandler().handleFailureInMethod(
        Selector(selector), this, QStringLiteral("src/basalt/KRUZipArchiveOutputStream"), line, description);
}

bool KRUZipArchiveOutputStream::canSeek() const
{
    return mOutputStream && mOutputStream->canSeek();
}

std::uint64_t KRUZipArchiveOutputStream::position() const
{
    return std::uint64_t(mOutputStream->offset());
}

void KRUZipArchiveOutputStream::seekTo(std::uint64_t offset)
{
    mOutputStream->seekToOffset(std::int64_t(offset), SEEK_SET);
}

std::uint64_t KRUZipArchiveOutputStream::endOfEntry(const KRUZipOutputEntry* entry) const
{
    std::uint64_t end = entry->compressedDataOffset + entry->compressedSize;
    if (!canSeek())
        end += entry->is64Bit ? 24 : KRUZipDataDescriptorSize;
    return end;
}

KRUZipOutputEntry* KRUZipArchiveOutputStream::entryEndingAt(std::uint64_t offset) const
{
    for (auto entry = mEntries.rbegin(); entry != mEntries.rend(); ++entry) {
        if (entry->get() != mCurrentEntry && endOfEntry(entry->get()) == offset)
            return entry->get();
    }
    return nullptr;
}

void KRUZipArchiveOutputStream::beginEntryWithName(const QString& name, bool isCompressed,
                                                   std::uint64_t uncompressedSize)
{
    beginEntry(name, isCompressed, uncompressedSize, bool(mCryptoKey));
}

void KRUZipArchiveOutputStream::beginUnknownSizeEntryWithName(const QString& name, bool isCompressed)
{
    beginEntry(name, isCompressed, std::numeric_limits<std::uint64_t>::max(), bool(mCryptoKey));
}

Ref<KRUOutputStream> KRUZipArchiveOutputStream::beginUncompressedUnknownSizeEntryWithName(const QString& name)
{
    beginEntry(name, false, std::numeric_limits<std::uint64_t>::max(), bool(mCryptoKey));
    if (!mCurrentEntry)
        return nullptr;
    mCurrentEntry->isWrittenDirectlyToFile = true;
    return KRUOffsetOutputStream::create(mEntryOutputStream);
}

void KRUZipArchiveOutputStream::beginEntry(const QString& name, bool isCompressed, std::uint64_t uncompressedSize,
                                           bool isEncrypted)
{
    if (isClosed()) {
        reportFailure("beginEntryWithName:isCompressed:uncompressedSize:", 154, QStringLiteral("Zip output stream is closed."));
        return;
    }
    const QByteArray utf8Name = name.toUtf8();
    // Refused before anything changes (the current entry is not even finished), so that a long
    // name leaves the archive as it was.
    if (utf8Name.size() > kZipMaxFieldLength)
        KRURaiseZipException(kOutputError, formatted("File name %@ is too long", name));
    finishCurrentEntry();

    const std::uint64_t storedSize =
        isEncrypted ? KRUCryptoOutputStream::encodedLengthForDataLength(uncompressedSize, mCryptoKey.get()) : uncompressedSize;
    Ref<KRUZipOutputEntry> entry = KRUZipOutputEntry::create();
    entry->name = name;
    entry->utf8NameLength = std::uint32_t(utf8Name.size());
    entry->isCompressed = isCompressed;
    entry->isEncrypted = isEncrypted;
    entry->time = KRUZipCurrentDosTime();
    entry->is64Bit = storedSize > kZip64EntrySizeThreshold;
    mEntries.push_back(entry);

    if (!isCompressed && canSeek()) {
        const std::uint64_t header =
            KRUZipLocalFileHeaderFixedSize + entry->utf8NameLength + (entry->is64Bit ? KRUZip64LocalExtraFieldSize : 0);
        if (storedSize <= std::numeric_limits<std::uint64_t>::max() - header - kMinimumFreeSpace) {
            const std::uint64_t needed = storedSize + header;
            KRUZipFreeSpaceEntry* chosen = nullptr;
            for (const Ref<KRUZipFreeSpaceEntry>& hole : mFreeList) {
                if (hole->length == needed) {
                    chosen = hole.get();
                    break;
                }
                if (hole->length >= needed + kMinimumFreeSpace && (!chosen || hole->length < chosen->length))
                    chosen = hole.get();
            }
            if (chosen) {
                seekTo(chosen->offset);
                mCurrentFreeSpace = Ref<KRUZipFreeSpaceEntry>::retain(chosen);
                mCurrentEntryPromisedSize = uncompressedSize;
            }
        }
    }
    if (!mCurrentFreeSpace)
        mLastEntryInFile = entry.get();

    writeLocalHeader(entry.get());
    entry->crc = 0;
    Ref<KRUOutputStream> stream = mOutputStream;
    if (isEncrypted)
        stream = KRUCryptoOutputStream::createForEncryption(stream, mCryptoKey, true);
    if (isCompressed)
        stream = KRUZipDeflateOutputStream::create(stream);
    mEntryOutputStream = std::move(stream);
    mCurrentEntry = entry.get();
}

void KRUZipArchiveOutputStream::writeLocalHeader(KRUZipOutputEntry* entry)
{
    const QByteArray utf8Name = entry->name.toUtf8();
    const std::uint16_t method = entry->isCompressed ? (entry->isEncrypted ? KRUZipMethodEncryptedDeflated : KRUZipMethodDeflated)
                                                     : (entry->isEncrypted ? KRUZipMethodEncryptedStored : KRUZipMethodStored);
    entry->offset = position();
    std::uint8_t* b = mBuffer;
    write32(b + 0, KRUZipLocalFileHeaderSignature);
    write16(b + 4, KRUZipVersionNeededToExtract);
    write16(b + 6, canSeek() ? 0 : 0x0008);
    write16(b + 8, method);
    write32(b + 10, entry->time);
    write32(b + 14, 0);
    write32(b + 18, 0);
    write32(b + 22, 0);
    write16(b + 26, std::uint16_t(utf8Name.size()));
    write16(b + 28, entry->is64Bit ? KRUZip64LocalExtraFieldSize : 0);
    mOutputStream->writeBuffer(b, KRUZipLocalFileHeaderFixedSize);
    if (!utf8Name.isEmpty())
        mOutputStream->writeBuffer(utf8Name.constData(), std::uint32_t(utf8Name.size()));
    std::uint64_t headerLength = KRUZipLocalFileHeaderFixedSize + std::uint64_t(utf8Name.size());
    if (entry->is64Bit) {
        std::fill(b, b + KRUZip64LocalExtraFieldSize, 0);
        write16(b, KRUZip64ExtraFieldIdentifier);
        write16(b + 2, 16);
        mOutputStream->writeBuffer(b, KRUZip64LocalExtraFieldSize);
        headerLength += KRUZip64LocalExtraFieldSize;
    }
    entry->compressedDataOffset = entry->offset + headerLength;
}

void KRUZipArchiveOutputStream::setCrc32ForCurrentEntry(std::uint32_t crc)
{
    if (mCurrentEntry && mCurrentEntry->isWrittenDirectlyToFile)
        mCurrentEntry->crc = crc;
}

void KRUZipArchiveOutputStream::writeBuffer(const void* buffer, std::uint32_t size)
{
    if (isClosed()) {
        reportFailure("writeBuffer:size:", 302, QStringLiteral("Zip output stream is closed."));
        return;
    }
    if (!mCurrentEntry)
        KRURaiseZipException(kOutputError, QStringLiteral("-writeBuffer:size: called when current entry is nil"));
    // An entry in a hole must stay inside it: bytes beyond the promised size would land on the
    // entry that follows the hole.
    if (mCurrentFreeSpace && mCurrentEntry->uncompressedSize + size > mCurrentEntryPromisedSize)
        KRURaiseZipException(kOutputError,
                             formatted("Wrote more bytes than we had allocated for file %@", mCurrentEntry->name));
    mEntryOutputStream->writeBuffer(buffer, size);
    mCurrentEntry->uncompressedSize += size;
    if (!mCurrentEntry->isEncrypted && size > 0)
        mCurrentEntry->crc = std::uint32_t(crc32(mCurrentEntry->crc, static_cast<const Bytef*>(buffer), size));
}

std::uint32_t KRUZipArchiveOutputStream::crcOfDirectlyWrittenEntry(const KRUZipOutputEntry* entry)
{
    if (!mOutputStream->canSeek())
        KRURaiseZipException(kOutputError, QStringLiteral("Entry written directly to seekable output stream, but output "
                                                          "stream cannot be seeked for CRC calculation."));
    if (!mOutputStream->canCreateInputStream())
        KRURaiseZipException(kOutputError, QStringLiteral("Entry written directly to seekable output stream, but output "
                                                          "stream cannot be read for CRC calculation."));
    const Ref<KRUInputStream> input = mOutputStream->inputStream();
    if (!input || !input->canSeek())
        KRURaiseZipException(kOutputError, QStringLiteral("Entry written directly to seekable output stream, but input "
                                                          "stream cannot be seeked for CRC calculation."));
    const Ref<KRUBufferedInputStream> buffered = KRUBufferedInputStream::create(input);
    buffered->seekToOffset(std::int64_t(entry->compressedDataOffset));
    std::uint64_t left = entry->compressedSize;
    uLong crc = crc32(0, Z_NULL, 0);
    const std::uint8_t* bytes = nullptr;
    while (left > 0) {
        const std::uint32_t count =
            buffered->readToOwnBuffer(&bytes, std::uint32_t(std::min<std::uint64_t>(left, std::numeric_limits<std::uint32_t>::max())));
        if (count == 0)
            break;
        crc = crc32(crc, bytes, count);
        left -= count;
    }
    buffered->close();
    return std::uint32_t(crc);
}

void KRUZipArchiveOutputStream::finishCurrentEntry()
{
    if (!mCurrentEntry)
        return;
    // Finishing is all or nothing: an entry whose end fails is taken out again, so that the
    // stream is left with no current entry and the entries finished before stay closable.
    const Ref<KRUZipOutputEntry> entry = Ref<KRUZipOutputEntry>::retain(mCurrentEntry);
    try {
        finishEntry(entry.get());
    } catch (...) {
        abandonEntry(entry.get());
        throw;
    }
    mCurrentEntry = nullptr;
    coalesceAndTruncateFreeSpace();
}

void KRUZipArchiveOutputStream::abandonEntry(KRUZipOutputEntry* entry)
{
    mCurrentEntry = nullptr;
    mEntryOutputStream = nullptr;
    const Ref<KRUZipFreeSpaceEntry> hole = std::move(mCurrentFreeSpace);
    mCurrentFreeSpace = nullptr;
    if (auto listed = std::find_if(mEntries.begin(), mEntries.end(),
                                   [entry](const Ref<KRUZipOutputEntry>& e) { return e.get() == entry; });
        listed != mEntries.end())
        mEntries.erase(listed);
    if (mLastEntryInFile == entry)
        mLastEntryInFile = nullptr;
    try {
        mOutputStream->seekToOffset(0, SEEK_END);
        // An entry in a hole leaves the hole as it was listed; one at the end of the file gives
        // its bytes back, cut off where the file can be cut, else as a hole of its own.
        if (hole || !canSeek())
            return;
        if (mFileStream) {
            mFileStream->truncateToLength(entry->offset);
            mLastEntryInFile = entryEndingAt(entry->offset);
            return;
        }
        const std::uint64_t span = position() - entry->offset;
        if (span >= kMinimumFreeSpace) {
            mFreeList.push_back(KRUZipFreeSpaceEntry::create(entry->offset, span));
            mFreeBytes += span;
        }
    } catch (const Exception& exception) {
        // The output itself is failing; the entry's bytes stay in the file, unlisted, and the
        // failure that brought us here is the one reported.
        logString(QStringLiteral("Could not take back the failed zip entry %1: %2").arg(entry->name, exception.reason()));
    }
}

void KRUZipArchiveOutputStream::finishEntry(KRUZipOutputEntry* entry)
{
    Ref<KRUOutputStream> stream = mEntryOutputStream;
    if (entry->isCompressed) {
        auto* deflating = objectCast<KRUZipDeflateOutputStream>(stream.get());
        if (!deflating)
            reportFailure("finishCurrentEntry", 628, QStringLiteral("Wrong output stream for compressed entry."));
        else
            stream = deflating->closeLocalStream();
    }
    if (entry->isEncrypted) {
        auto* encrypting = objectCast<KRUCryptoOutputStream>(stream.get());
        if (!encrypting) {
            reportFailure("finishCurrentEntry", 639, QStringLiteral("Wrong output stream type for encrypted entry."));
        } else {
            encrypting->closeLocalStream();
            entry->crc = encrypting->crc32();
        }
    }
    stream = nullptr;
    mEntryOutputStream = nullptr;

    entry->compressedSize = position() - entry->compressedDataOffset;
    if (entry->isWrittenDirectlyToFile) {
        entry->uncompressedSize = entry->compressedSize;
        if (entry->crc == 0)
            entry->crc = crcOfDirectlyWrittenEntry(entry);
    }

    if (canSeek()) {
        std::uint64_t used = 0;
        if (mCurrentFreeSpace) {
            used = position() - entry->offset;
            const std::uint64_t length = mCurrentFreeSpace->length;
            // The entry is given up and its hole stays free, so the archive stays sound.
            if (used > length || (used != length && length - used < kMinimumFreeSpace))
                KRURaiseZipException(kOutputError, formatted("Wrote more bytes than we had allocated for file %@", entry->name));
        }
        const bool uncompressed64 = needsZip64(entry->uncompressedSize);
        const bool compressed64 = needsZip64(entry->compressedSize);
        seekTo(entry->offset + 14);
        write32(mBuffer, entry->crc);
        write32(mBuffer + 4, field32(entry->compressedSize));
        write32(mBuffer + 8, field32(entry->uncompressedSize));
        mOutputStream->writeBuffer(mBuffer, 12);
        if (uncompressed64 || compressed64) {
            if (!entry->is64Bit) {
                reportFailure("finishCurrentEntry", 757,
                              QStringLiteral("Wrote a zip entry that needs 64 bit sizes, but didn't create 64 bit field."));
            } else {
                seekTo(entry->offset + KRUZipLocalFileHeaderFixedSize + entry->utf8NameLength + 4);
                std::uint32_t length = 0;
                if (uncompressed64) {
                    write64(mBuffer + length, entry->uncompressedSize);
                    length += 8;
                }
                if (compressed64) {
                    write64(mBuffer + length, entry->compressedSize);
                    length += 8;
                }
                mOutputStream->writeBuffer(mBuffer, length);
            }
        }
        mOutputStream->seekToOffset(0, SEEK_END);
        // The hole is given to the entry only once nothing of the entry can fail any more.
        if (const Ref<KRUZipFreeSpaceEntry> hole = std::move(mCurrentFreeSpace)) {
            mCurrentFreeSpace = nullptr;
            if (used == hole->length) {
                mFreeList.erase(std::find(mFreeList.begin(), mFreeList.end(), hole));
            } else {
                hole->offset += used;
                hole->length -= used;
            }
            mFreeBytes -= used;
        }
    } else {
        write32(mBuffer, KRUZipDataDescriptorSignature);
        write32(mBuffer + 4, entry->crc);
        std::uint32_t length = 8;
        if (entry->is64Bit) {
            write64(mBuffer + 8, entry->compressedSize);
            write64(mBuffer + 16, entry->uncompressedSize);
            length = 24;
        } else {
            if (needsZip64(entry->compressedSize) || needsZip64(entry->uncompressedSize))
                reportFailure("finishCurrentEntry", 757,
                              QStringLiteral("Wrote a zip entry that needs 64 bit sizes, but didn't create 64 bit field."));
            write32(mBuffer + 8, std::uint32_t(entry->compressedSize));
            write32(mBuffer + 12, std::uint32_t(entry->uncompressedSize));
            length = KRUZipDataDescriptorSize;
        }
        mOutputStream->writeBuffer(mBuffer, length);
    }
}

void KRUZipArchiveOutputStream::coalesceAndTruncateFreeSpace()
{
    if (mCurrentEntry) {
        reportFailure("coalesceAndTruncateFreeSpace", 810,
                      QStringLiteral("-coalesceAndTruncateFreeSpace should not be called while an entry is being written to"));
        return;
    }
    if (!canSeek() || mFreeList.empty())
        return;
    std::stable_sort(mFreeList.begin(), mFreeList.end(),
                     [](const Ref<KRUZipFreeSpaceEntry>& a, const Ref<KRUZipFreeSpaceEntry>& b) { return a->offset < b->offset; });
    std::vector<Ref<KRUZipFreeSpaceEntry>> merged;
    for (Ref<KRUZipFreeSpaceEntry>& hole : mFreeList) {
        if (!merged.empty() && merged.back()->offset + merged.back()->length == hole->offset)
            merged.back()->length += hole->length;
        else
            merged.push_back(std::move(hole));
    }
    mFreeList = std::move(merged);
    mOutputStream->seekToOffset(0, SEEK_END);
    const Ref<KRUZipFreeSpaceEntry> last = mFreeList.back();
    if (mFileStream && last->offset + last->length == position()) {
        mFileStream->truncateToLength(last->offset);
        mFreeBytes -= last->length;
        mFreeList.pop_back();
        if (!mLastEntryInFile)
            mLastEntryInFile = entryEndingAt(last->offset);
    }
}

bool KRUZipArchiveOutputStream::canRemoveEntryWithName(const QString& name)
{
    for (auto entry = mEntries.rbegin(); entry != mEntries.rend(); ++entry) {
        if ((*entry)->name != name)
            continue;
        if (entry->get() == mLastEntryInFile)
            return true;
        return (*entry)->utf8NameLength + (*entry)->compressedSize > 16;
    }
    reportFailure("canRemoveEntryWithName:", 330, formatted("Can't find entry named: %@", name));
    return false;
}

void KRUZipArchiveOutputStream::removeEntryWithName(const QString& name)
{
    if (isClosed()) {
        reportFailure("removeEntryWithName:", 339, QStringLiteral("Zip output stream is closed."));
        return;
    }
    if (mCurrentEntry && mCurrentEntry->name == name)
        finishCurrentEntry();
    auto found = std::find_if(mEntries.rbegin(), mEntries.rend(),
                              [&name](const Ref<KRUZipOutputEntry>& entry) { return entry->name == name; });
    if (found == mEntries.rend()) {
        reportFailure("removeEntryWithName:", 361, formatted("Can't find entry named: %@", name));
        return;
    }
    const Ref<KRUZipOutputEntry> entry = *found;
    auto erase = [this, &entry] {
        mEntries.erase(std::find(mEntries.begin(), mEntries.end(), entry));
        if (mLastEntryInFile == entry.get())
            mLastEntryInFile = nullptr;
    };
    if (entry.get() == mLastEntryInFile && mFileStream) {
        const std::uint64_t was = position();
        mFileStream->truncateToLength(entry->offset);
        if (was < entry->offset)
            seekTo(was);
        erase();
        mLastEntryInFile = entryEndingAt(entry->offset);
        return;
    }
    if (!canSeek()) {
        // Nothing can be taken back from an output that cannot seek: the bytes stay, unlisted.
        erase();
        return;
    }
    const std::uint64_t span = endOfEntry(entry.get()) - entry->offset;
    if (span < kMinimumFreeSpace)
        KRURaiseZipException(kOutputError, formatted("Removing entry named %@ produced free space that is too small.", name));
    erase();
    mFreeList.push_back(KRUZipFreeSpaceEntry::create(entry->offset, span));
    mFreeBytes += span;
}

void KRUZipArchiveOutputStream::setEncryptedDocumentUuid(const QByteArray& uuid)
{
    if (isClosed())
        KRURaiseZipException(kOutputError, QStringLiteral("Tried to set encrypted document UUID after writing finished."));
    checkProtectedPackageFieldsFit(mCryptoKey.get(), mPassphraseHint, uuid);
    mEncryptedDocumentUuid = uuid;
}

void KRUZipArchiveOutputStream::moveToPath(const QString& path)
{
    if (isClosed()) {
        reportFailure("moveToPath:", 516, QStringLiteral("Zip output stream is closed."));
        return;
    }
    finishCurrentEntry();
    const QString from = mFileStream ? mFileStream->path() : QString();
    if (!mFileStream || !mFileStream->moveToPath(path))
        KRURaiseZipException(kOutputError, formatted("Could not move output stream from %@ to %@", from, path));
}

QStringList KRUZipArchiveOutputStream::entryNames() const
{
    QStringList names;
    for (const Ref<KRUZipOutputEntry>& entry : mEntries)
        names << entry->name;
    return names;
}

QHash<QString, Ref<KRUZipEntry>> KRUZipArchiveOutputStream::entriesAtPath(const QString& path) const
{
    const Ref<KRUZipArchiveFileDataRepresentation> representation = KRUZipArchiveFileDataRepresentation::create(path);
    QHash<QString, Ref<KRUZipEntry>> entries;
    for (const Ref<KRUZipOutputEntry>& output : mEntries) {
        Ref<KRUZipEntry> entry =
            KRUZipEntry::create(representation, output->isCompressed ? KRUZipEntry::Deflated : KRUZipEntry::Stored,
                                output->compressedSize, output->uncompressedSize, output->offset, output->crc);
        if (output->isEncrypted)
            entry->setCryptoKey(mCryptoKey);
        entries.insert(output->name, std::move(entry));
    }
    return entries;
}

void KRUZipArchiveOutputStream::flush()
{
    if (mFileStream)
        mFileStream->flush();
}

void KRUZipArchiveOutputStream::reset()
{
    mCurrentEntry = nullptr;
    mLastEntryInFile = nullptr;
    mEntryOutputStream = nullptr;
    mCurrentFreeSpace = nullptr;
    mEntries.clear();
    mFreeList.clear();
    mFreeBytes = 0;
    if (mFileStream)
        mFileStream->truncateToLength(0);
}

void KRUZipArchiveOutputStream::writeFreeSpaceEntry(const KRUZipFreeSpaceEntry* hole, std::uint32_t number)
{
    seekTo(hole->offset);
    Ref<KRUZipOutputEntry> entry = KRUZipOutputEntry::create();
    entry->name = QString::asprintf(KRUZipFreeSpaceEntryNameFormat, number);
    entry->utf8NameLength = KRUZipFreeSpaceEntryNameLength;
    entry->time = KRUZipCurrentDosTime();
    std::uint64_t dataLength = hole->length - kMinimumFreeSpace;
    if (dataLength > kZip64EntrySizeThreshold + KRUZip64LocalExtraFieldSize) {
        entry->is64Bit = true;
        dataLength -= KRUZip64LocalExtraFieldSize;
    }
    mEntries.push_back(entry);
    writeLocalHeader(entry.get());
    mEntryOutputStream = mOutputStream;
    mCurrentEntry = entry.get();
    const QByteArray zeros(qsizetype(std::min<std::uint64_t>(dataLength, kZeroBufferSize)), '\0');
    while (dataLength > 0) {
        const std::uint32_t count = std::uint32_t(std::min<std::uint64_t>(dataLength, kZeroBufferSize));
        writeBuffer(zeros.constData(), count);
        dataLength -= count;
    }
    finishCurrentEntry();
}

void KRUZipArchiveOutputStream::writeCentralFileHeader(const KRUZipOutputEntry* entry, bool withProtectedPackageFields)
{
    const QByteArray utf8Name = entry->name.toUtf8();
    const bool uncompressed64 = needsZip64(entry->uncompressedSize);
    const bool compressed64 = needsZip64(entry->compressedSize);
    const bool offset64 = needsZip64(entry->offset);
    QByteArray extra;
    auto appendBlock = [&extra](std::uint16_t identifier, const QByteArray& payload) {
        std::uint8_t head[4];
        write16(head, identifier);
        write16(head + 2, std::uint16_t(payload.size()));
        extra.append(reinterpret_cast<const char*>(head), 4);
        extra.append(payload);
    };
    if (uncompressed64 || compressed64 || offset64) {
        QByteArray payload;
        std::uint8_t value[8];
        for (const auto& [needed, number] : {std::pair{uncompressed64, entry->uncompressedSize},
                                             std::pair{compressed64, entry->compressedSize},
                                             std::pair{offset64, entry->offset}}) {
            if (!needed)
                continue;
            write64(value, number);
            payload.append(reinterpret_cast<const char*>(value), 8);
        }
        appendBlock(KRUZip64ExtraFieldIdentifier, payload);
    }
    if (withProtectedPackageFields) {
        const QByteArray verifier = KRUCryptoUtils::generatePassphraseVerifierForKey(mCryptoKey.get());
        appendBlock(KRUZipPassphraseVerifierExtraFieldIdentifier,
                    QByteArray(KRUZipPassphraseVerifierExtraFieldSignature, 4) + verifier);
        if (!mPassphraseHint.isEmpty())
            appendBlock(KRUZipPassphraseHintExtraFieldIdentifier,
                        QByteArray(KRUZipPassphraseHintExtraFieldSignature, 4) + mPassphraseHint);
        if (!mEncryptedDocumentUuid.isEmpty())
            appendBlock(KRUZipEncryptedDocumentUuidExtraFieldIdentifier,
                        QByteArray(KRUZipEncryptedDocumentUuidExtraFieldSignature, 4) + mEncryptedDocumentUuid);
    }
    const std::uint16_t method = entry->isCompressed ? (entry->isEncrypted ? KRUZipMethodEncryptedDeflated : KRUZipMethodDeflated)
                                                     : (entry->isEncrypted ? KRUZipMethodEncryptedStored : KRUZipMethodStored);
    std::uint8_t* b = mBuffer;
    write32(b + 0, KRUZipCentralFileHeaderSignature);
    write16(b + 4, KRUZipVersionMadeBy);
    write16(b + 6, KRUZipVersionNeededToExtract);
    write16(b + 8, canSeek() ? 0 : 0x0008);
    write16(b + 10, method);
    write32(b + 12, entry->time);
    write32(b + 16, entry->crc);
    write32(b + 20, field32(entry->compressedSize));
    write32(b + 24, field32(entry->uncompressedSize));
    write16(b + 28, std::uint16_t(utf8Name.size()));
    write16(b + 30, std::uint16_t(extra.size()));
    write16(b + 32, 0);
    write16(b + 34, 0);
    write16(b + 36, 0);
    write32(b + 38, 0);
    write32(b + 42, field32(entry->offset));
    mOutputStream->writeBuffer(b, KRUZipCentralFileHeaderFixedSize);
    if (!utf8Name.isEmpty())
        mOutputStream->writeBuffer(utf8Name.constData(), std::uint32_t(utf8Name.size()));
    if (!extra.isEmpty())
        mOutputStream->writeBuffer(extra.constData(), std::uint32_t(extra.size()));
}

void KRUZipArchiveOutputStream::writeEndRecords(std::uint64_t directoryOffset, std::uint64_t directorySize)
{
    const std::uint64_t count = mEntries.size();
    const bool count64 = count >= 0xFFFF;
    std::uint8_t* b = mBuffer;
    if (count64 || needsZip64(directorySize) || needsZip64(directoryOffset)) {
        const std::uint64_t zip64Offset = position();
        write32(b + 0, KRUZip64EndOfCentralDirectorySignature);
        write64(b + 4, 44);
        write16(b + 12, KRUZipVersionMadeBy);
        write16(b + 14, KRUZipVersionNeededToExtract);
        write32(b + 16, 0);
        write32(b + 20, 0);
        write64(b + 24, count);
        write64(b + 32, count);
        write64(b + 40, directorySize);
        write64(b + 48, directoryOffset);
        mOutputStream->writeBuffer(b, KRUZip64EndOfCentralDirectoryFixedSize);
        write32(b + 0, KRUZip64EndOfCentralDirectoryLocatorSignature);
        write32(b + 4, 0);
        write64(b + 8, zip64Offset);
        write32(b + 16, 1);
        mOutputStream->writeBuffer(b, KRUZip64EndOfCentralDirectoryLocatorSize);
    }
    write32(b + 0, KRUZipEndOfCentralDirectorySignature);
    write16(b + 4, 0);
    write16(b + 6, 0);
    write16(b + 8, count64 ? 0xFFFF : std::uint16_t(count));
    write16(b + 10, count64 ? 0xFFFF : std::uint16_t(count));
    write32(b + 12, field32(directorySize));
    write32(b + 16, field32(directoryOffset));
    write16(b + 20, 0);
    mOutputStream->writeBuffer(b, KRUZipEndOfCentralDirectoryFixedSize);
}

void KRUZipArchiveOutputStream::close()
{
    if (isClosed()) {
        reportFailure("close", 434, QStringLiteral("Zip output stream is closed."));
        return;
    }
    // An entry that fails to finish is reported, but only after the entries that did finish are
    // written into the directory: raising first would lose all of them.
    std::exception_ptr failedEntry;
    try {
        finishCurrentEntry();
    } catch (const Exception&) {
        failedEntry = std::current_exception();
    }
    // A removal may have left a hole at the end of the file: cut it rather than label it. The
    // holes are then taken off the list, so that labelling one cannot cut it away again.
    coalesceAndTruncateFreeSpace();
    std::vector<Ref<KRUZipFreeSpaceEntry>> holes;
    std::swap(holes, mFreeList);
    std::uint32_t number = 1;
    for (const Ref<KRUZipFreeSpaceEntry>& hole : holes)
        writeFreeSpaceEntry(hole.get(), number++);
    if (canSeek())
        mOutputStream->seekToOffset(0, SEEK_END);
    const std::uint64_t directoryOffset = position();
    std::stable_sort(mEntries.begin(), mEntries.end(),
                     [](const Ref<KRUZipOutputEntry>& a, const Ref<KRUZipOutputEntry>& b) { return a->offset < b->offset; });
    bool first = true;
    for (const Ref<KRUZipOutputEntry>& entry : mEntries) {
        writeCentralFileHeader(entry.get(), first && mCryptoKey);
        first = false;
    }
    writeEndRecords(directoryOffset, position() - directoryOffset);
    mCurrentEntry = nullptr;
    mLastEntryInFile = nullptr;
    const Ref<KRUOutputStream> stream = std::move(mOutputStream);
    mOutputStream = nullptr;
    mFileStream = nullptr;
    stream->close();
    if (failedEntry)
        std::rethrow_exception(failedEntry);
}

#include "KRUZipEntry.h"

#include "KRUAssertionHandler.h"
#include "KRUBufferedInputStreamProtocol.h"
#include "KRUCryptoInputStream.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoOutputStream.h"
#include "KRUExceptionAdditions.h"
#include "KRUHFSUtils.h"
#include "KRULog.h"
#include "KRUZipArchiveFileDataRepresentation.h"
#include "KRUZipException.h"
#include "KRUZipFormat.h"
#include "KRUZipInflateInputStream.h"

#include "Format.h"
#include "MutableData.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <unistd.h>

using namespace kru_zip;

TV_DEFINE_CLASS(KRUZipEntry, KRUDataRepresentation)

namespace {

const QString kHeaderError = QStringLiteral("KRUZipCentralFileHeaderError");
const QString kEntryError = QStringLiteral("KRUZipEntryError");

void reportFailure(const char* selector, const Object* object, int line, const QString& description)
{
    KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector(selector), object,
                                                                QStringLiteral("src/basalt/KRUZipEntry"), line, description);
}

/// Passes a stored entry's bytes through and checks their CRC-32 once the expected length has
/// gone by: a stored entry has no other check against damage.
class KRUZipCrcCheckingInputStream : public KRUInputStream {
    TV_OBJECT(KRUZipCrcCheckingInputStream)
public:
    static Ref<KRUZipCrcCheckingInputStream> create(Ref<KRUInputStream> stream, std::uint64_t length, std::uint32_t crc)
    {
        return Ref<KRUZipCrcCheckingInputStream>::adopt(new KRUZipCrcCheckingInputStream(std::move(stream), length, crc));
    }

    std::int64_t offset() const override { return std::int64_t(mCount); }
    std::uint32_t readToBuffer(void* buffer, std::uint32_t size) override
    {
        const std::uint32_t count = mStream->readToBuffer(buffer, size);
        if (count > 0) {
            mCalculatedCrc = std::uint32_t(crc32(mCalculatedCrc, static_cast<const Bytef*>(buffer), count));
            mCount += count;
        }
        if (!mHasChecked && (mCount >= mLength || (count == 0 && size > 0))) {
            mHasChecked = true;
            if (mCalculatedCrc != mExpectedCrc)
                KRURaiseZipException(QStringLiteral("KRUZipCrcError"),
                                     formatted("CRC-32 mismatch: the entry records %08X, its data gives %08X",
                                               mExpectedCrc, mCalculatedCrc));
        }
        return count;
    }
    bool canSeek() const override { return false; }
    void seekToOffset(std::int64_t) override { reportSeek(); }
    void disableSystemCaching() override { mStream->disableSystemCaching(); }
    void enableSystemCaching() override { mStream->enableSystemCaching(); }
    void close() override { mStream->close(); }
    Ref<KRUInputStream> closeLocalStream() override { return mStream; }

protected:
    KRUZipCrcCheckingInputStream(Ref<KRUInputStream> stream, std::uint64_t length, std::uint32_t crc)
        : mStream(std::move(stream)), mLength(length), mExpectedCrc(crc)
    {
    }

private:
    void reportSeek()
    {
        KRUAssertionHandler::currentHandler().handleFailureInMethod(
            Selector("seekToOffset:"), this, QStringLiteral("src/basalt/KRUZipEntry"), __LINE__,
            QStringLiteral("Not implemented."));
    }

    Ref<KRUInputStream> mStream;
    std::uint64_t mLength;
    std::uint64_t mCount = 0;
    std::uint32_t mExpectedCrc;
    std::uint32_t mCalculatedCrc = 0;
    bool mHasChecked = false;
protected:
    ~KRUZipCrcCheckingInputStream() override = default;
};
TV_DEFINE_CLASS(KRUZipCrcCheckingInputStream, KRUInputStream)

} // namespace

KRUZipEntry::KRUZipEntry(Ref<KRUZipArchiveDataRepresentation> representation)
    : mArchiveDataRepresentation(std::move(representation))
{
}

KRUZipEntry::~KRUZipEntry() = default;

Ref<KRUZipEntry> KRUZipEntry::createFromCentralFileHeader(const std::uint8_t* header,
                                                          Ref<KRUZipArchiveDataRepresentation> representation)
{
    // Offsets below are those of the header less its 4-byte signature.
    Ref<KRUZipEntry> entry = Ref<KRUZipEntry>::adopt(new KRUZipEntry(std::move(representation)));
    if (read16(header + 4) & 1)
        KRURaiseZipException(kHeaderError, QStringLiteral("Encrypted files are not supported"));
    entry->setCompressionFlags(read16(header + 6));
    entry->mCrc = read32(header + 12);
    entry->mCompressedSize = read32(header + 16);
    entry->mUncompressedSize = read32(header + 20);
    if (read16(header + 30) != 0)
        KRURaiseZipException(kHeaderError, QStringLiteral("No multi-disk support"));
    entry->mOffset = read32(header + 38);
    return entry;
}

Ref<KRUZipEntry> KRUZipEntry::create(Ref<KRUZipArchiveDataRepresentation> representation,
                                     CompressionMethod compressionMethod, std::uint64_t compressedSize,
                                     std::uint64_t uncompressedSize, std::uint64_t offset, std::uint32_t crc)
{
    Ref<KRUZipEntry> entry = Ref<KRUZipEntry>::adopt(new KRUZipEntry(std::move(representation)));
    entry->mCompressionMethod = compressionMethod;
    entry->mCompressedSize = compressedSize;
    entry->mUncompressedSize = uncompressedSize;
    entry->mOffset = offset;
    entry->mCrc = crc;
    return entry;
}

void KRUZipEntry::setCompressionFlags(std::uint16_t method)
{
    switch (method) {
    case KRUZipMethodStored:
    case KRUZipMethodEncryptedStored:
        mCompressionMethod = Stored;
        return;
    case KRUZipMethodDeflated:
    case KRUZipMethodEncryptedDeflated:
        mCompressionMethod = Deflated;
        return;
    default:
        KRURaiseZipException(kHeaderError, QStringLiteral("Unsupported compression method"));
    }
}

void KRUZipEntry::readZip64ExtraField(const std::uint8_t* payload, std::uint32_t size)
{
    const std::uint8_t* next = payload;
    std::uint32_t left = size;
    auto take = [&](std::uint64_t& value, const char* missing) {
        if (value != 0xFFFFFFFFu)
            return;
        if (left < 8)
            KRURaiseZipException(kHeaderError, QString::fromLatin1(missing));
        value = read64(next);
        next += 8;
        left -= 8;
    };
    take(mUncompressedSize, "Not enough room for Zip64 uncompressed size");
    take(mCompressedSize, "Not enough room for Zip64 compressed size");
    take(mOffset, "Not enough room for Zip64 offset");
}

void KRUZipEntry::setCryptoKey(Ref<KRUCryptoKey> key)
{
    std::lock_guard lock(representationLock());
    mCryptoKey = std::move(key);
    mHasEncodedLength.store(false, std::memory_order_release);
}

void KRUZipEntry::setDataLength(std::int64_t length)
{
    if (!mCryptoKey) {
        reportFailure("setDataLength:", this, 343,
                      QStringLiteral("Tried to call -setDataLength: on an unencrypted zip entry."));
        return;
    }
    std::lock_guard lock(representationLock());
    mUncompressedSize = std::uint64_t(length);
    mHasEncodedLength.store(false, std::memory_order_release);
}

std::int64_t KRUZipEntry::dataLength() const
{
    return std::int64_t(mUncompressedSize);
}

std::int64_t KRUZipEntry::encodedLength() const
{
    if (!mHasEncodedLength.load(std::memory_order_acquire)) {
        std::lock_guard lock(representationLock());
        if (!mHasEncodedLength.load(std::memory_order_relaxed)) {
            mEncodedLength = mCryptoKey ? KRUCryptoOutputStream::encodedLengthForDataLength(mUncompressedSize, mCryptoKey.get())
                                        : mUncompressedSize;
            mHasEncodedLength.store(true, std::memory_order_release);
        }
    }
    return std::int64_t(mEncodedLength);
}

std::uint64_t KRUZipEntry::dataOffset() const
{
    if (mHasDataOffset.load(std::memory_order_acquire))
        return mDataOffset;
    std::lock_guard lock(representationLock());
    if (mHasDataOffset.load(std::memory_order_relaxed))
        return mDataOffset;
    std::uint64_t found = 0;
    Ref<KRUBufferedInputStreamProtocol> stream;
    const std::int64_t total = mArchiveDataRepresentation->dataLength();
    if (mOffset <= std::uint64_t(std::numeric_limits<std::int64_t>::max()) && std::int64_t(mOffset) <= total
        && total - std::int64_t(mOffset) >= KRUZipLocalFileHeaderFixedSize)
        stream = mArchiveDataRepresentation->bufferedInputStreamWithOffset(std::int64_t(mOffset),
                                                                           KRUZipLocalFileHeaderFixedSize);
    const std::uint8_t* header = nullptr;
    const std::uint32_t count = stream ? stream->readToOwnBuffer(&header, KRUZipLocalFileHeaderFixedSize) : 0;
    if (count < KRUZipLocalFileHeaderFixedSize) {
        if (stream)
            stream->close();
        KRURaiseZipException(kEntryError, QStringLiteral("Could not read local header."));
    }
    if (read32(header) != KRUZipLocalFileHeaderSignature)
        KRULog(1, "Local file header record signature not found");
    else
        found = mOffset + KRUZipLocalFileHeaderFixedSize + read16(header + 26) + read16(header + 28);
    stream->close();
    mDataOffset = found;
    mHasDataOffset.store(true, std::memory_order_release);
    return mDataOffset;
}

bool KRUZipEntry::isReadable() const
{
    return mArchiveDataRepresentation->isReadable() && dataOffset() != 0;
}

Ref<KRUInputStream> KRUZipEntry::inputStream() const
{
    const std::uint64_t offset = dataOffset();
    if (offset == 0)
        return nullptr;
    const std::int64_t start = std::int64_t(offset);
    if (mCryptoKey) {
        // The recorded CRC-32 covers the stored, encrypted bytes.
        Ref<KRUInputStream> stored = KRUZipCrcCheckingInputStream::create(
            mArchiveDataRepresentation->inputStreamWithOffset(start, std::int64_t(mCompressedSize)), mCompressedSize,
            mCrc);
        Ref<KRUInputStream> decrypting = KRUCryptoInputStream::createForDecryption(stored, mCryptoKey);
        if (mCompressionMethod == Stored)
            return decrypting;
        // The plaintext is never longer than the stored bytes, and most entries are small.
        if (mCompressionMethod == Deflated)
            return KRUZipInflateInputStream::create(decrypting, mCompressedSize);
        reportFailure("inputStream", this, 159, QStringLiteral("Bad compression method."));
        return nullptr;
    }
    if (mCompressionMethod == Stored)
        return KRUZipCrcCheckingInputStream::create(
            mArchiveDataRepresentation->inputStreamWithOffset(start, std::int64_t(mUncompressedSize)),
            mUncompressedSize, mCrc);
    if (mCompressionMethod == Deflated)
        return KRUZipInflateInputStream::create(start, start + std::int64_t(mCompressedSize), mUncompressedSize, mCrc,
                                                mArchiveDataRepresentation.get());
    reportFailure("inputStream", this, 175, QStringLiteral("Bad compression method."));
    return nullptr;
}

Ref<MutableData> KRUZipEntry::data() const
{
    const std::uint64_t length = mUncompressedSize;
    const auto cannotRead = [length] { return formatted("Couldn't read data with size: %qu", length); };
    if (length >= (std::uint64_t(1) << 32))
        KRURaiseZipException(kEntryError, cannotRead());
    // The sizes come from the archive and may lie. A stored entry is no longer than what the
    // archive holds past its data; a deflated one may expand, so its buffer grows only as
    // inflating fills it, never past the declared length.
    const std::uint64_t offset = dataOffset();
    const std::int64_t archiveLength = mArchiveDataRepresentation->dataLength();
    const std::uint64_t heldPastData
        = offset != 0 && archiveLength >= 0 && std::uint64_t(archiveLength) > offset ? std::uint64_t(archiveLength) - offset : 0;
    if (mCompressionMethod == Stored && length > heldPastData)
        KRURaiseZipException(kEntryError, cannotRead());
    constexpr std::uint64_t FirstDeflatedBuffer = 64 * 1024;
    const std::uint64_t firstSize = mCompressionMethod == Stored ? length : std::min(length, FirstDeflatedBuffer);
    QByteArray bytes;
    auto resize = [&](std::uint64_t size) {
        try {
            bytes.resize(qsizetype(size));
        } catch (const std::bad_alloc&) {
            KRURaiseZipException(kEntryError, formatted("Couldn't allocate NSMutableData with size: %qu", length));
        }
    };
    resize(firstSize);
    const Ref<KRUInputStream> stream = inputStream();
    // Streams may answer less than asked before their end (a decrypting one does), so read on
    // until the length is reached or the stream runs dry.
    std::uint64_t filled = 0;
    while (stream && filled < length) {
        if (filled == std::uint64_t(bytes.size()))
            resize(std::min(length, filled * 2));
        const std::uint32_t wanted = std::uint32_t(std::uint64_t(bytes.size()) - filled);
        const std::uint32_t got = KRUReadFully(*stream, bytes.data() + filled, wanted);
        filled += got;
        if (got < wanted)
            break;
    }
    if (stream && length == 0) {
        char probe;
        stream->readToBuffer(&probe, 0); // lets a checking stream see the (empty) end
    }
    if (stream)
        stream->close();
    if (!stream || filled != length)
        KRURaiseZipException(kEntryError, cannotRead());
    return MutableData::make(bytes);
}

void KRUZipEntry::copyToFile(const QString& path) const
{
    ::unlink(QFile::encodeName(path).constData());
    FILE* file = KRUFileOpen(path, "w");
    Ref<KRUBufferedInputStreamProtocol> stream;
    try {
        stream = bufferedInputStream();
        const std::uint8_t* bytes = nullptr;
        while (stream) {
            const std::uint32_t count = stream->readToOwnBuffer(&bytes, std::numeric_limits<std::uint32_t>::max());
            if (count == 0)
                break;
            if (std::fwrite(bytes, 1, count, file) != count)
                KRUErrnoRaise(QStringLiteral("KRUFileWriteError"), "Could not write");
        }
        if (stream)
            stream->close();
    } catch (...) {
        std::fclose(file);
        throw;
    }
    if (std::fclose(file) != 0)
        KRUErrnoRaise(QStringLiteral("KRUFileWriteError"), "Could not write");
}

bool KRUZipEntry::isBackedByFile() const
{
    return objectCast<const KRUZipArchiveFileDataRepresentation>(mArchiveDataRepresentation.get()) != nullptr;
}

QString KRUZipEntry::backingFilePath() const
{
    const auto* file = objectCast<const KRUZipArchiveFileDataRepresentation>(mArchiveDataRepresentation.get());
    if (!file) {
        reportFailure("backingFilePath", this, 262,
                      QStringLiteral("-[KRUZipEntry backingFilePath] called on an entry that is not backed by file."));
        return QString();
    }
    return file->path();
}

std::uint64_t KRUZipEntry::backingFileDataOffset() const
{
    if (!isBackedByFile()) {
        reportFailure("backingFileDataOffset", this, 273,
                      QStringLiteral("-[KRUZipEntry backingFileDataOffset] called on an entry that is not backed by file."));
        return 0;
    }
    return dataOffset();
}

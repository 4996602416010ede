#pragma once

#include "KRUBufferedInputStreamProtocol.h"

#include <cstdint>
#include <memory>

class KRUZipArchiveDataRepresentation;

/// Inflates raw deflate data (no zlib header or trailer) from another stream: the deflated entries
/// of zip archives, or any other deflated stream. It runs once from start to end and cannot seek.
///
/// Made from a zip entry, it knows the entry's length and CRC-32 and checks them: when it has
/// produced the whole length (or the data ends), a CRC-32 that differs from the entry's raises
/// KRUZipException "KRUZipCrcError", so damaged data never passes for the entry's content.
class KRUZipInflateInputStream : public KRUInputStream {
    TV_OBJECT(KRUZipInflateInputStream)
public:
    static constexpr std::uint32_t KRUZipInflateBufferMaxSize = 262144;

    /// The deflated bytes from `start` to `end` of an archive. Raises KRUZipException
    /// "KRUZipInflateError" when zlib cannot be set up.
    static Ref<KRUZipInflateInputStream> create(std::int64_t start, std::int64_t end, std::uint64_t uncompressedSize,
                                                std::uint32_t crc,
                                                const KRUZipArchiveDataRepresentation* representation);
    /// The deflated bytes of any stream, read through a buffered stream of the default size, or
    /// of `inputLimit` bytes when the stream is known to hold no more than that.
    static Ref<KRUZipInflateInputStream> create(const Ref<KRUInputStream>& input,
                                                std::uint64_t inputLimit = KRUZipInflateBufferMaxSize);

    /// Inflates into the caller's buffer; answers the bytes produced, 0 at the end. Damaged data
    /// raises "KRUZipInflateError" "inflate() failed: <zlib code>".
    std::uint32_t readToBuffer(void* buffer, std::uint32_t size) override;
    /// Inflates into the stream's own buffer (at most its size; a request of 0 means all of it).
    std::uint32_t readToOwnBuffer(const std::uint8_t** buffer, std::uint32_t size);
    /// The plaintext bytes produced so far.
    std::int64_t offset() const override;
    bool canSeek() const override { return false; }
    /// Reported; nothing moves.
    void seekToOffset(std::int64_t offset) override;
    void disableSystemCaching() override;
    void enableSystemCaching() override;
    void close() override;
    /// The buffered input, still open.
    Ref<KRUInputStream> closeLocalStream() override;

    /// The size of the own buffer: the entry's length when that is smaller than the largest.
    std::uint32_t outBufferSize() const { return mOutBufferSize; }
    bool hasReachedEnd() const { return mReachedEnd; }

protected:
    ~KRUZipInflateInputStream() override;

private:
    struct Private;
    KRUZipInflateInputStream(Ref<KRUBufferedInputStreamProtocol> input, std::int64_t offset, std::uint32_t outBufferSize);
    void checkCrc();

    std::unique_ptr<Private> d; // the zlib stream state
    std::int64_t mOffset = 0;   // compressed bytes taken in, from the starting archive offset
    Ref<KRUBufferedInputStreamProtocol> mInput;
    std::uint8_t* mOutBuffer = nullptr;
    std::uint32_t mOutBufferSize = 0;
    bool mReachedEnd = false;
    bool mIsFromZip = false;
    bool mHasCheckedCrc = false;
    std::uint64_t mExpectedLength = 0;
    std::uint32_t mCalculatedCrc = 0;
    std::uint32_t mCheckCrc = 0;
};

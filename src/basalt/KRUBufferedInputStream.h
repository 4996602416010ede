#pragma once

#include "KRUBufferedInputStreamProtocol.h"

/// Gives any input stream the buffered protocol: reads it in large runs into a page-aligned
/// buffer of its own and lends that memory. Its positions are those of the wrapped stream, and it
/// continues from wherever the wrapped stream stands when it is made.
class KRUBufferedInputStream : public KRUBufferedInputStreamProtocol {
    TV_OBJECT(KRUBufferedInputStream)
public:
    static constexpr std::uint32_t DefaultBufferSize = 262144;

    /// Raises "KRUBufferedInputStreamError" "Could not create read buffer" when the buffer cannot
    /// be allocated.
    static Ref<KRUBufferedInputStream> create(const Ref<KRUInputStream>& stream,
                                              std::uint32_t bufferSize = DefaultBufferSize);

    /// Refills at most once per call, so it may answer fewer bytes than asked before the end, and
    /// never more than the buffer holds; 0 means the wrapped stream is exhausted.
    std::uint32_t readToOwnBuffer(const std::uint8_t** buffer, std::uint32_t size) override;
    /// One `readToOwnBuffer`, copied.
    std::uint32_t readToBuffer(void* buffer, std::uint32_t size) override;
    bool seekWithinBufferToOffset(std::int64_t offset) override;
    /// Moves within the buffer when it can, else empties it; the wrapped stream is positioned by
    /// the next refill. Raises "KRUBufferedInputStreamError" "Can't seek" over an unseekable stream.
    void seekToOffset(std::int64_t offset) override;
    std::int64_t offset() const override;
    bool canSeek() const override;
    void disableSystemCaching() override;
    void enableSystemCaching() override;
    void close() override;
    /// The wrapped stream; closes nothing.
    Ref<KRUInputStream> closeLocalStream() override;

protected:
    KRUBufferedInputStream(Ref<KRUInputStream> stream, std::uint8_t* buffer, std::uint32_t bufferSize);
    ~KRUBufferedInputStream() override;

private:
    Ref<KRUInputStream> mStream;
    std::uint8_t* mBuffer = nullptr;
    std::uint32_t mBufferSize = 0;
    std::uint32_t mBufferOffset = 0; // next unread byte in mBuffer
    std::int64_t mBufferStart = 0;   // wrapped-stream offset of mBuffer[0]
    std::int64_t mBufferEnd = 0;     // wrapped-stream offset just past the valid bytes
};

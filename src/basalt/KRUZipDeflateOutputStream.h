#pragma once

#include "KRUOutputStream.h"

#include <memory>

/// An output stream that compresses with raw deflate (no zlib header or trailer, as zip entries
/// want it) into another output stream, which it writes in whole buffers only.
class KRUZipDeflateOutputStream : public KRUOutputStream {
    TV_OBJECT(KRUZipDeflateOutputStream)
public:
    static constexpr int KRUZipDeflateCompressionLevel = 8;
    static constexpr std::uint32_t KRUZipDeflateBufferSize = 262144;

    /// Raises KRUZipException "KRUZipDeflateError" when zlib cannot be set up.
    static Ref<KRUZipDeflateOutputStream> create(const Ref<KRUOutputStream>& stream);

    /// After `closeLocalStream` the bytes are reported and not compressed.
    void writeBuffer(const void* buffer, std::uint32_t size) override;
    bool canSeek() const override { return false; }
    /// Reported; nothing moves.
    void seekToOffset(std::int64_t offset, int whence) override;
    /// The number of uncompressed bytes taken in.
    std::int64_t offset() const override;
    bool canCreateInputStream() const override { return false; }
    Ref<KRUInputStream> inputStream() override { return nullptr; }
    /// Finishes the compressed data, then closes the stream beneath.
    void close() override;
    /// Finishes the compressed data (once) and answers the stream beneath, still open.
    Ref<KRUOutputStream> closeLocalStream() override;

protected:
    explicit KRUZipDeflateOutputStream(Ref<KRUOutputStream> stream);
    ~KRUZipDeflateOutputStream() override;

private:
    struct Private;
    Ref<KRUOutputStream> mOutputStream;
    std::unique_ptr<Private> d; // the zlib stream state and the output buffer
};

#pragma once

#include "KRUInputStream.h"

class KRUCryptoKey;
class KRUCryptor;

/// Decrypts a stream in the encrypted-stream format (see KRUCryptoOutputStream.h). Offsets count
/// plaintext delivered, the random first block excluded; the stream cannot seek.
class KRUCryptoInputStream : public KRUInputStream {
    TV_OBJECT(KRUCryptoInputStream)
public:
    /// Reads the vector and the random first block before answering. Raises NSGenericException
    /// with "Failed to read IV" or "Failed to read initial ciphertext" when the stream is too
    /// short for them, "Failed to create KRUCryptor" when no cipher can be had.
    static Ref<KRUCryptoInputStream> createForDecryption(Ref<KRUInputStream> baseStream, Ref<KRUCryptoKey> key);

    std::int64_t offset() const override { return mOffset; }
    /// Raises NSGenericException "KRUCryptor failed. …" when the cipher fails, which is how a
    /// wrong key shows at the end. A request for 0 bytes answers 0 and leaves the stream as it is.
    std::uint32_t readToBuffer(void* buffer, std::uint32_t size) override;
    bool canSeek() const override { return false; }
    void seekToOffset(std::int64_t offset) override;
    void disableSystemCaching() override;
    void enableSystemCaching() override;
    void close() override;
    Ref<KRUInputStream> closeLocalStream() override;

protected:
    ~KRUCryptoInputStream() override;

private:
    explicit KRUCryptoInputStream(Ref<KRUInputStream> baseStream);

    Ref<KRUInputStream> mBaseStream;
    Ref<KRUCryptor> mCryptor;
    std::int64_t mOffset = 0;
};

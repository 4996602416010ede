#pragma once

#include "KRUOutputStream.h"

#include <cstdint>

class KRUCryptoKey;
class KRUCryptor;

/// Encrypts everything written to it into another stream, in the encrypted-stream format of
/// protected packages:
///
///   bytes 0–15   the initialisation vector, random, in the clear
///   16–end       AES-128-CBC with PKCS #7 padding, chained from that vector, of 16 random bytes
///                followed by the data
///
/// so n data bytes take n + 48 − (n mod 16) bytes. Closing writes the final padded block; a stream
/// that goes unclosed is finished the same way when it goes. The stream cannot seek or read back.
class KRUCryptoOutputStream : public KRUOutputStream {
    TV_OBJECT(KRUCryptoOutputStream)
public:
    /// Writes the vector and the random first block to the base stream before answering. With
    /// `computeCrc32`, keeps the CRC-32 of every byte written to the base stream, vector
    /// included. Raises NSGenericException when no random bytes or no cipher can be had.
    static Ref<KRUCryptoOutputStream> createForEncryption(Ref<KRUOutputStream> baseStream, Ref<KRUCryptoKey> key,
                                                          bool computeCrc32 = false);

    /// The length of the encrypted form of `dataLength` bytes; the length itself when that would
    /// not fit in 64 bits.
    static std::uint64_t encodedLengthForDataLength(std::uint64_t dataLength, KRUCryptoKey* key);

    /// Raises NSInternalInconsistencyException after closing, NSGenericException when the cipher
    /// fails.
    void writeBuffer(const void* buffer, std::uint32_t size) override;
    bool canSeek() const override { return false; }
    void seekToOffset(std::int64_t offset, int whence) override;
    /// The base stream's offset: encoded bytes, the vector included.
    std::int64_t offset() const override;
    bool canCreateInputStream() const override { return false; }
    Ref<KRUInputStream> inputStream() override;
    void close() override;
    /// Finishes the encryption (once) and answers the base stream, still open.
    Ref<KRUOutputStream> closeLocalStream() override;

    /// The CRC-32 of the encoded bytes; meaningful only once the stream is closed and when it
    /// was asked to compute it.
    std::uint32_t crc32() const;

protected:
    ~KRUCryptoOutputStream() override;

private:
    KRUCryptoOutputStream(Ref<KRUOutputStream> baseStream, bool computeCrc32);
    void finish();

    Ref<KRUOutputStream> mBaseStream;
    Ref<KRUCryptor> mCryptor;
    bool mIsClosed = true; // until the stream has written its first block
    bool mComputeCrc32;
    std::uint32_t mCrc32 = 0;
};

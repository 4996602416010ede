#pragma once

#include "Object.h"

#include <cstdint>
#include <memory>

class Error;
class KRUCryptoKey;
class KRUInputStream;
class KRUOutputStream;
struct evp_cipher_ctx_st;

/// One encryption or decryption run with one key and one initialisation vector: AES-128 in CBC
/// mode with PKCS #7 padding. Encryption takes bytes and writes ciphertext to an output stream;
/// decryption reads ciphertext from an input stream into the caller's buffer.
///
/// Failures of the cipher come back as errors of the OS-status domain whose code is the cipher
/// library's error code, with no user info. A run ends with its final block: after that an
/// encrypting cryptor takes nothing more and a decrypting one hands out only what it still holds.
class KRUCryptor : public Object {
    TV_OBJECT(KRUCryptor)
public:
    enum Operation { Encrypt = 0, Decrypt = 1 };
    /// The most ciphertext or plaintext handled in one step; the work buffer grows to it only as
    /// requests that large come.
    static constexpr std::uint32_t WorkBufferSize = 262144;
    /// The cipher's block, which is also the length of its initialisation vector.
    static constexpr std::uint32_t BlockSize = 16;

    /// A cryptor for the key and vector, or null (logged) when the cipher cannot be set up, for
    /// instance for a vector that is not one block long.
    static Ref<KRUCryptor> create(KRUCryptoKey* key, int operation, const void* iv, std::uint32_t ivLength);

    /// Encrypts the bytes into the stream, a work buffer at a time; with `finished`, also the
    /// final padded block. A running CRC-32 (when given) is carried over every byte written.
    bool cryptDataFromBuffer(const void* buffer, std::uint32_t length, KRUOutputStream* stream, bool finished,
                             Ref<Error>* error = nullptr);
    bool cryptDataFromBuffer(const void* buffer, std::uint32_t length, KRUOutputStream* stream, bool finished,
                             std::uint32_t* crc32, Ref<Error>* error);
    /// Decrypts from the stream into the buffer, up to `length` bytes. When nothing can be handed
    /// out (also for a request of 0 bytes) or the stream is exhausted, the final block is checked
    /// and its padding stripped: a wrong key usually shows there as an error.
    bool cryptDataFromStream(KRUInputStream* stream, void* buffer, std::uint32_t length, std::uint32_t* bytesRead,
                             Ref<Error>* error = nullptr);

    int operation() const noexcept { return mOperation; }
    bool isFinished() const noexcept { return mFinished; }

protected:
    ~KRUCryptor() override;

private:
    KRUCryptor(Ref<KRUCryptoKey> key, int operation, evp_cipher_ctx_st* context);
    bool failWithCipherError(Ref<Error>* error);
    void keepOutput(const unsigned char* bytes, std::uint32_t length);
    void reserveWork(std::uint32_t chunk);

    int mOperation;
    Ref<KRUCryptoKey> mKey;
    evp_cipher_ctx_st* mCryptHandle;
    std::uint32_t mBlockSize = 16;
    bool mFinished = false;
    unsigned char mOutputBlockBuffer[16] = {};
    std::uint32_t mOutputBlockBufferAvailable = 0;
    // Room for a chunk of input, then for its output (up to a block more than went in); it
    // holds nothing between calls.
    std::unique_ptr<unsigned char[]> mBuffer;
    std::uint32_t mBufferChunk = 0;
};

/// Raises NSGenericException "KRUCryptor failed. <description>: <failure reason>" for a failure
/// of a cryptor.
[[noreturn]] void KRURaiseCryptorFailure(const Ref<Error>& error);

#include "KRUCryptor.h"

#include "KRUAssert.h"
#include "KRUCryptoKey.h"
#include "KRUInputStream.h"
#include "KRULog.h"
#include "KRUOutputStream.h"

#include "Dictionary.h"
#include "Error.h"
#include "Exception.h"
#include "Format.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

TV_DEFINE_CLASS(KRUCryptor, Object)

namespace {

/// The cipher library's code for the last failure, taking it off the thread's error queue.
int cipherStatus()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    return code ? int(code) : -1;
}
} // namespace

void KRURaiseCryptorFailure(const Ref<Error>& error)
{
    raiseException(ExceptionName::Generic,
                   formatted("KRUCryptor failed. %@: %@", error ? error->localizedDescription() : QString(),
                             error ? error->localizedFailureReason() : QString()));
}

KRUCryptor::KRUCryptor(Ref<KRUCryptoKey> key, int operation, evp_cipher_ctx_st* context)
    : mOperation(operation)
    , mKey(std::move(key))
    , mCryptHandle(context)
{
}

KRUCryptor::~KRUCryptor()
{
    EVP_CIPHER_CTX_free(mCryptHandle);
}

Ref<KRUCryptor> KRUCryptor::create(KRUCryptoKey* key, int operation, const void* iv, std::uint32_t ivLength)
{
    if (!key || key->keyType() != KRUCryptoKey::Aes128KeyType || !iv || ivLength != BlockSize
        || (operation != Encrypt && operation != Decrypt)) {
        KRULog(1, "Got CSSM error %d trying to create crypt handle.", -1);
        return nullptr;
    }
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!context) {
        KRULog(1, "Got CSSM error %d trying to create crypt handle.", cipherStatus());
        return nullptr;
    }
    if (!EVP_CipherInit_ex(context, EVP_aes_128_cbc(), nullptr, key->key(), static_cast<const unsigned char*>(iv),
                           operation == Encrypt ? 1 : 0)
        || !EVP_CIPHER_CTX_set_padding(context, 1)) {
        KRULog(1, "Got CSSM error %d trying to init handle for crypt.", cipherStatus());
        EVP_CIPHER_CTX_free(context);
        return nullptr;
    }
    return Ref<KRUCryptor>::adopt(new KRUCryptor(Ref<KRUCryptoKey>::retain(key), operation, context));
}

void KRUCryptor::reserveWork(std::uint32_t chunk)
{
    // A package opens a cryptor for every protected entry, and most entries and verifiers are a
    // few hundred bytes: a full work buffer for each would cost far more than the decryption.
    // The room grows to what a call needs, at least doubling, and never past the largest step.
    constexpr std::uint32_t SmallestWork = 4096;
    chunk = std::min(chunk, WorkBufferSize);
    if (mBuffer && chunk <= mBufferChunk)
        return;
    const std::uint32_t grown = std::min(WorkBufferSize, std::max({chunk, mBufferChunk * 2, SmallestWork}));
    mBuffer = std::make_unique_for_overwrite<unsigned char[]>(std::size_t(grown) * 2 + BlockSize * 2);
    mBufferChunk = grown;
}

bool KRUCryptor::failWithCipherError(Ref<Error>* error)
{
    const int status = cipherStatus();
    if (error)
        *error = Error::create(ErrorDomain::OSStatus, status);
    return false;
}

bool KRUCryptor::cryptDataFromBuffer(const void* buffer, std::uint32_t length, KRUOutputStream* stream, bool finished,
                                     Ref<Error>* error)
{
    return cryptDataFromBuffer(buffer, length, stream, finished, nullptr, error);
}

bool KRUCryptor::cryptDataFromBuffer(const void* buffer, std::uint32_t length, KRUOutputStream* stream, bool finished,
                                     std::uint32_t* crc32, Ref<Error>* error)
{
    KRU_ASSERT(mOperation == Encrypt, "Decryption to stream not supported");
    KRU_ASSERT(!mFinished, "The encryption has already been finished.");
    if (mOperation != Encrypt || mFinished || !stream)
        return false;
    reserveWork(length);
    unsigned char* output = mBuffer.get();
    const auto writeOut = [&](int count) {
        if (count <= 0)
            return;
        stream->writeBuffer(output, std::uint32_t(count));
        if (crc32)
            *crc32 = std::uint32_t(::crc32(*crc32, output, uInt(count)));
    };
    const auto* input = static_cast<const unsigned char*>(buffer);
    std::uint32_t remaining = input ? length : 0;
    while (remaining > 0) {
        const std::uint32_t chunk = std::min(remaining, WorkBufferSize);
        int produced = 0;
        if (!EVP_EncryptUpdate(mCryptHandle, output, &produced, input, int(chunk)))
            return failWithCipherError(error);
        writeOut(produced);
        input += chunk;
        remaining -= chunk;
    }
    if (finished) {
        mFinished = true;
        int produced = 0;
        if (!EVP_EncryptFinal_ex(mCryptHandle, output, &produced))
            return failWithCipherError(error);
        writeOut(produced);
    }
    return true;
}

void KRUCryptor::keepOutput(const unsigned char* bytes, std::uint32_t length)
{
    KRU_ASSERT(mOutputBlockBufferAvailable == 0, "Output block buffer should be empty");
    length = std::min<std::uint32_t>(length, BlockSize - std::min(mOutputBlockBufferAvailable, BlockSize));
    std::memcpy(mOutputBlockBuffer + mOutputBlockBufferAvailable, bytes, length);
    mOutputBlockBufferAvailable += length;
}

bool KRUCryptor::cryptDataFromStream(KRUInputStream* stream, void* buffer, std::uint32_t length,
                                     std::uint32_t* bytesRead, Ref<Error>* error)
{
    KRU_ASSERT(mOperation == Decrypt, "Encryption from stream not supported");
    if (bytesRead)
        *bytesRead = 0;
    if (mOperation != Decrypt)
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    std::uint32_t delivered = 0;

    // What did not fit last time goes first, oldest bytes first.
    if (mOutputBlockBufferAvailable > 0 && length > 0) {
        const std::uint32_t count = std::min(length, mOutputBlockBufferAvailable);
        std::memcpy(out, mOutputBlockBuffer, count);
        std::memmove(mOutputBlockBuffer, mOutputBlockBuffer + count, mOutputBlockBufferAvailable - count);
        mOutputBlockBufferAvailable -= count;
        delivered = count;
    }
    if (mFinished) {
        if (bytesRead)
            *bytesRead = delivered;
        return true;
    }

    // A request says nothing of how much the stream holds (a buffered reader asks for its whole
    // buffer), so the room starts small and grows each time the stream fills it.
    reserveWork(0);
    unsigned char* input = mBuffer.get();
    unsigned char* plain = mBuffer.get() + mBufferChunk;
    // Hands out what fits of the plain text just produced and keeps the rest for the next call.
    const auto deliver = [&](int produced) {
        const std::uint32_t count = std::min(std::uint32_t(produced), length - delivered);
        std::memcpy(out + delivered, plain, count);
        delivered += count;
        if (std::uint32_t(produced) > count)
            keepOutput(plain + count, std::uint32_t(produced) - count);
    };
    bool exhausted = false;
    while (delivered < length) {
        const std::uint32_t want = std::min(length - delivered, mBufferChunk);
        const std::uint32_t got = stream ? stream->readToBuffer(input, want) : 0;
        if (got == 0) {
            exhausted = true;
            break;
        }
        int produced = 0;
        if (!EVP_DecryptUpdate(mCryptHandle, plain, &produced, input, int(got)))
            return failWithCipherError(error);
        deliver(produced);
        if (got == mBufferChunk && length - delivered > mBufferChunk && mBufferChunk < WorkBufferSize) {
            reserveWork(mBufferChunk * 2);
            input = mBuffer.get();
            plain = mBuffer.get() + mBufferChunk;
        }
    }
    if (delivered > 0 && !exhausted) {
        if (bytesRead)
            *bytesRead = delivered;
        return true;
    }

    // Nothing came (a request for 0 bytes included) or the source ran dry: the last block.
    mFinished = true;
    int produced = 0;
    if (!EVP_DecryptFinal_ex(mCryptHandle, plain, &produced))
        return failWithCipherError(error);
    deliver(produced);
    if (bytesRead)
        *bytesRead = delivered;
    return true;
}

#include "KRUCryptoOutputStream.h"

#include "KRUAssert.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUCryptor.h"
#include "KRUInputStream.h"
#include "KRULog.h"

#include "Dictionary.h"
#include "Error.h"
#include "Exception.h"
#include "Format.h"

#include <zlib.h>

#include <limits>

TV_DEFINE_CLASS(KRUCryptoOutputStream, KRUOutputStream)


KRUCryptoOutputStream::KRUCryptoOutputStream(Ref<KRUOutputStream> baseStream, bool computeCrc32)
    : mBaseStream(std::move(baseStream))
    , mComputeCrc32(computeCrc32)
{
}

Ref<KRUCryptoOutputStream> KRUCryptoOutputStream::createForEncryption(Ref<KRUOutputStream> baseStream,
                                                                      Ref<KRUCryptoKey> key, bool computeCrc32)
{
    Ref<KRUCryptoOutputStream> stream =
        Ref<KRUCryptoOutputStream>::adopt(new KRUCryptoOutputStream(std::move(baseStream), computeCrc32));
    unsigned char iv[KRUCryptor::BlockSize];
    const std::uint32_t ivLength = KRUCryptoUtils::ivLengthForKey(key.get());
    if (ivLength != KRUCryptor::BlockSize || !KRUCryptoUtils::generateRandomDataInBuffer(iv, ivLength))
        raiseException(ExceptionName::Generic, QStringLiteral("Failed to generate IV"));
    stream->mCryptor = KRUCryptor::create(key.get(), KRUCryptor::Encrypt, iv, ivLength);
    if (!stream->mCryptor)
        raiseException(ExceptionName::Generic, QStringLiteral("Failed to create KRUCryptor"));
    if (stream->mBaseStream)
        stream->mBaseStream->writeBuffer(iv, ivLength);
    if (computeCrc32)
        stream->mCrc32 = std::uint32_t(::crc32(::crc32(0L, Z_NULL, 0), iv, ivLength));
    unsigned char initialPlaintext[KRUCryptor::BlockSize];
    if (!KRUCryptoUtils::generateRandomDataInBuffer(initialPlaintext, KRUCryptor::BlockSize))
        raiseException(ExceptionName::Generic, QStringLiteral("Failed to generate initial plaintext"));
    stream->mIsClosed = false;
    try {
        stream->writeBuffer(initialPlaintext, KRUCryptor::BlockSize);
    } catch (...) {
        stream->mIsClosed = true; // half made: no final block when it goes
        throw;
    }
    return stream;
}

KRUCryptoOutputStream::~KRUCryptoOutputStream()
{
    try {
        finish();
    } catch (const Exception& exception) {
        // Nobody is left to hear of it but the log.
        KRULog(1, "%@: %@", exception.name(), exception.reason());
    }
}

std::uint64_t KRUCryptoOutputStream::encodedLengthForDataLength(std::uint64_t dataLength, KRUCryptoKey* key)
{
    const std::uint64_t overhead = 3 * KRUCryptor::BlockSize - dataLength % KRUCryptor::BlockSize;
    if (dataLength > std::numeric_limits<std::uint64_t>::max() - overhead)
        return dataLength;
    return dataLength + overhead;
}

void KRUCryptoOutputStream::writeBuffer(const void* buffer, std::uint32_t size)
{
    if (mIsClosed)
        raiseException(ExceptionName::InternalInconsistency,
                       QStringLiteral("Tried to write data to a closed KRUCryptoOutputStream."));
    Ref<Error> error;
    if (!mCryptor->cryptDataFromBuffer(buffer, size, mBaseStream.get(), false, mComputeCrc32 ? &mCrc32 : nullptr,
                                       &error))
        KRURaiseCryptorFailure(error);
}

void KRUCryptoOutputStream::seekToOffset(std::int64_t, int)
{
    KRU_FAIL("KRUCryptoOutputStream cannot seek.");
}

std::int64_t KRUCryptoOutputStream::offset() const
{
    return mBaseStream ? mBaseStream->offset() : 0;
}

Ref<KRUInputStream> KRUCryptoOutputStream::inputStream()
{
    KRU_FAIL("KRUCryptoOutputStream cannot create an input stream.");
    return nullptr;
}

void KRUCryptoOutputStream::finish()
{
    if (mIsClosed)
        return;
    mIsClosed = true;
    Ref<Error> error;
    if (!mCryptor->cryptDataFromBuffer(nullptr, 0, mBaseStream.get(), true, mComputeCrc32 ? &mCrc32 : nullptr, &error))
        KRURaiseCryptorFailure(error);
}

Ref<KRUOutputStream> KRUCryptoOutputStream::closeLocalStream()
{
    finish();
    return mBaseStream;
}

void KRUCryptoOutputStream::close()
{
    Ref<KRUOutputStream> base = closeLocalStream();
    if (base)
        base->close();
}

std::uint32_t KRUCryptoOutputStream::crc32() const
{
    KRU_ASSERT(mIsClosed && mComputeCrc32,
               "Can't call -crc32 unless the stream is closed and was asked to compute the CRC32.");
    return mCrc32;
}

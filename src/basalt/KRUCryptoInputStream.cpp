#include "KRUCryptoInputStream.h"

#include "KRUAssert.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUCryptor.h"

#include "Dictionary.h"
#include "Error.h"
#include "Exception.h"

TV_DEFINE_CLASS(KRUCryptoInputStream, KRUInputStream)

KRUCryptoInputStream::KRUCryptoInputStream(Ref<KRUInputStream> baseStream) : mBaseStream(std::move(baseStream)) {}

KRUCryptoInputStream::~KRUCryptoInputStream() = default;

Ref<KRUCryptoInputStream> KRUCryptoInputStream::createForDecryption(Ref<KRUInputStream> baseStream,
                                                                    Ref<KRUCryptoKey> key)
{
    Ref<KRUCryptoInputStream> stream = Ref<KRUCryptoInputStream>::adopt(new KRUCryptoInputStream(std::move(baseStream)));
    unsigned char iv[KRUCryptor::BlockSize];
    const std::uint32_t ivLength = KRUCryptoUtils::ivLengthForKey(key.get());
    if (!stream->mBaseStream || ivLength != KRUCryptor::BlockSize || KRUReadFully(*stream->mBaseStream, iv, ivLength) != ivLength)
        raiseException(ExceptionName::Generic, QStringLiteral("Failed to read IV"));
    stream->mCryptor = KRUCryptor::create(key.get(), KRUCryptor::Decrypt, iv, ivLength);
    if (!stream->mCryptor)
        raiseException(ExceptionName::Generic, QStringLiteral("Failed to create KRUCryptor"));
    // The first block is random and only there to vary the ciphertext; it is thrown away.
    unsigned char initialPlaintext[KRUCryptor::BlockSize];
    if (KRUReadFully(*stream, initialPlaintext, KRUCryptor::BlockSize) != KRUCryptor::BlockSize)
        raiseException(ExceptionName::Generic, QStringLiteral("Failed to read initial ciphertext"));
    stream->mOffset = 0;
    return stream;
}

std::uint32_t KRUCryptoInputStream::readToBuffer(void* buffer, std::uint32_t size)
{
    // The cryptor takes an empty request as the end of the data and checks the last block; a
    // caller asking for nothing in the middle of the stream must not end it.
    if (size == 0 || !mCryptor)
        return 0;
    std::uint32_t count = 0;
    Ref<Error> error;
    if (!mCryptor->cryptDataFromStream(mBaseStream.get(), buffer, size, &count, &error))
        KRURaiseCryptorFailure(error);
    mOffset += count;
    return count;
}

void KRUCryptoInputStream::seekToOffset(std::int64_t)
{
    KRU_FAIL("KRUCryptoInputStream cannot seek.");
}

void KRUCryptoInputStream::disableSystemCaching()
{
    if (mBaseStream)
        mBaseStream->disableSystemCaching();
}

void KRUCryptoInputStream::enableSystemCaching()
{
    if (mBaseStream)
        mBaseStream->enableSystemCaching();
}

void KRUCryptoInputStream::close()
{
    if (mBaseStream)
        mBaseStream->close();
}

Ref<KRUInputStream> KRUCryptoInputStream::closeLocalStream()
{
    return mBaseStream;
}

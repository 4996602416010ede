#include "KRUZipInflateInputStream.h"

#include "KRUAssertionHandler.h"
#include "KRUBufferedInputStream.h"
#include "KRUCryptoInputStream.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUFileInputStream.h"
#include "KRUZipArchiveDataRepresentation.h"
#include "KRUZipException.h"

#include "Exception.h"
#include "Format.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

TV_DEFINE_CLASS(KRUZipInflateInputStream, KRUInputStream)

struct KRUZipInflateInputStream::Private {
    z_stream mStream{};
    bool initialised = false;
    bool sawStreamEnd = false;

    ~Private()
    {
        if (initialised)
            inflateEnd(&mStream);
    }
};

Ref<KRUZipInflateInputStream> KRUZipInflateInputStream::create(std::int64_t start, std::int64_t end,
                                                              std::uint64_t uncompressedSize, std::uint32_t crc,
                                                              const KRUZipArchiveDataRepresentation* representation)
{
    Ref<KRUBufferedInputStreamProtocol> input = representation->bufferedInputStreamWithOffset(start, end - start);
    const std::uint32_t bufferSize = uncompressedSize < KRUZipInflateBufferMaxSize ? std::uint32_t(uncompressedSize)
                                                                                  : KRUZipInflateBufferMaxSize;
    Ref<KRUZipInflateInputStream> stream =
        Ref<KRUZipInflateInputStream>::adopt(new KRUZipInflateInputStream(std::move(input), start, bufferSize));
    stream->mIsFromZip = true;
    stream->mExpectedLength = uncompressedSize;
    stream->mCheckCrc = crc;
    return stream;
}

Ref<KRUZipInflateInputStream> KRUZipInflateInputStream::create(const Ref<KRUInputStream>& input,
                                                              std::uint64_t inputLimit)
{
    const auto bufferSize = std::uint32_t(std::clamp<std::uint64_t>(inputLimit, 1, KRUBufferedInputStream::DefaultBufferSize));
    return Ref<KRUZipInflateInputStream>::adopt(new KRUZipInflateInputStream(
        KRUBufferedInputStream::create(input, bufferSize), 0, KRUZipInflateBufferMaxSize));
}

KRUZipInflateInputStream::KRUZipInflateInputStream(Ref<KRUBufferedInputStreamProtocol> input, std::int64_t offset,
                                                   std::uint32_t outBufferSize)
    : d(std::make_unique<Private>()), mOffset(offset), mInput(std::move(input)), mOutBufferSize(outBufferSize)
{
    z_stream& z = d->mStream;
    z.zalloc = Z_NULL;
    z.zfree = Z_NULL;
    z.opaque = Z_NULL;
    z.next_in = Z_NULL;
    z.avail_in = 0;
    const int result = inflateInit2(&z, -15);
    if (result != Z_OK)
        KRURaiseZipException(QStringLiteral("KRUZipInflateError"), formatted("inflateInit2() failed: %d", result));
    d->initialised = true;
}

KRUZipInflateInputStream::~KRUZipInflateInputStream()
{
    d.reset();
    mInput = nullptr;
    std::free(mOutBuffer);
}

std::uint32_t KRUZipInflateInputStream::readToBuffer(void* buffer, std::uint32_t size)
{
    z_stream& z = d->mStream;
    z.next_out = static_cast<Bytef*>(buffer);
    // An entry is as long as its header says: deflated data that goes on past that is damage,
    // and the CRC-32 is checked over the declared length, as reading the entry whole does.
    std::uint32_t room = size;
    if (mIsFromZip)
        room = std::uint32_t(std::min<std::uint64_t>(size, mExpectedLength - std::min<std::uint64_t>(mExpectedLength, z.total_out)));
    z.avail_out = room;
    int result = Z_OK;
    while (z.avail_out > 0 && result == Z_OK && !d->sawStreamEnd) {
        if (z.avail_in == 0) {
            const std::uint8_t* input = nullptr;
            const std::uint32_t count = mInput ? mInput->readToOwnBuffer(&input, std::numeric_limits<std::uint32_t>::max()) : 0;
            z.next_in = const_cast<Bytef*>(input);
            z.avail_in = count;
            mOffset += count;
        }
        result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            KRURaiseZipException(QStringLiteral("KRUZipInflateError"), formatted("inflate() failed: %d", result));
        if (result == Z_STREAM_END)
            d->sawStreamEnd = true;
    }
    const std::uint32_t produced = room - z.avail_out;
    if (produced > 0)
        mCalculatedCrc = std::uint32_t(crc32(mCalculatedCrc, static_cast<const Bytef*>(buffer), produced));
    if (produced == 0 && size > 0)
        mReachedEnd = true;
    if (mIsFromZip && !mHasCheckedCrc && (d->sawStreamEnd || std::uint64_t(z.total_out) >= mExpectedLength))
        checkCrc();
    return produced;
}

void KRUZipInflateInputStream::checkCrc()
{
    mHasCheckedCrc = true;
    if (mCalculatedCrc != mCheckCrc)
        KRURaiseZipException(QStringLiteral("KRUZipCrcError"),
                             formatted("CRC-32 mismatch: the entry records %08X, its data gives %08X", mCheckCrc,
                                       mCalculatedCrc));
}

std::uint32_t KRUZipInflateInputStream::readToOwnBuffer(const std::uint8_t** buffer, std::uint32_t size)
{
    if (!mOutBuffer) {
        mOutBuffer = static_cast<std::uint8_t*>(std::malloc(std::max<std::uint32_t>(mOutBufferSize, 1)));
        if (!mOutBuffer)
            KRURaiseZipException(QStringLiteral("KRUZipInflateError"), QStringLiteral("Could not create inflate buffer"));
    }
    const std::uint32_t wanted = size == 0 ? mOutBufferSize : std::min(size, mOutBufferSize);
    *buffer = mOutBuffer;
    return readToBuffer(mOutBuffer, wanted);
}

std::int64_t KRUZipInflateInputStream::offset() const
{
    return std::int64_t(d->mStream.total_out);
}

void KRUZipInflateInputStream::seekToOffset(std::int64_t)
{
    KRUAssertionHandler::currentHandler().handleFailureInMethod(
        Selector("seekToOffset:"), this, QStringLiteral("src/basalt/KRUZipInflateInputStream"), 173,
        QStringLiteral("Not implemented."));
}

void KRUZipInflateInputStream::disableSystemCaching()
{
    if (mInput)
        mInput->disableSystemCaching();
}

void KRUZipInflateInputStream::enableSystemCaching()
{
    if (mInput)
        mInput->enableSystemCaching();
}

void KRUZipInflateInputStream::close()
{
    const Ref<KRUInputStream> input = closeLocalStream();
    if (input)
        input->close();
}

Ref<KRUInputStream> KRUZipInflateInputStream::closeLocalStream()
{
    return mInput;
}

// The reader chain of an encrypted file outside an archive belongs with the inflating stream,
// which it may end in.
Ref<KRUBufferedInputStream> KRUCryptoUtils::retainedBufferedInputStreamForDecryptingFile(const QString& path,
                                                                                      const Ref<KRUCryptoKey>& key,
                                                                                      bool isDeflated)
{
    Ref<KRUInputStream> stream;
    try {
        stream = KRUFileInputStream::createWithPath(path, 0);
    } catch (const Exception&) {
        return nullptr;
    }
    if (!stream || !key)
        return nullptr;
    stream = KRUCryptoInputStream::createForDecryption(stream, key);
    if (!stream)
        return nullptr;
    if (isDeflated)
        stream = KRUZipInflateInputStream::create(stream);
    return KRUBufferedInputStream::create(stream);
}

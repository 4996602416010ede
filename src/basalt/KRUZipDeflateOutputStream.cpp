#include "KRUZipDeflateOutputStream.h"

#include "KRUAssertionHandler.h"
#include "KRULog.h"
#include "KRUZipException.h"

#include "Format.h"

#include <zlib.h>

#include <cstdlib>

TV_DEFINE_CLASS(KRUZipDeflateOutputStream, KRUOutputStream)

struct KRUZipDeflateOutputStream::Private {
    z_stream mDeflateStream{};
    Bytef* mOutBuffer = nullptr;
    bool initialised = false;

    ~Private()
    {
        if (initialised) {
            // A stream that was never finished answers a data error: its bytes were discarded.
            const int result = deflateEnd(&mDeflateStream);
            if (result != Z_OK)
                KRULog(1, "deflateEnd() failed: %s", mDeflateStream.msg ? mDeflateStream.msg : zError(result));
        }
        std::free(mOutBuffer);
    }
    bool isClosed() const { return mDeflateStream.next_out == nullptr; }
};

namespace {
[[noreturn]] void raiseDeflateError(const char* format, const z_stream& stream, int result)
{
    KRURaiseZipException(QStringLiteral("KRUZipDeflateError"),
                         formatted(format, stream.msg ? stream.msg : zError(result)));
}
} // namespace

Ref<KRUZipDeflateOutputStream> KRUZipDeflateOutputStream::create(const Ref<KRUOutputStream>& stream)
{
    return Ref<KRUZipDeflateOutputStream>::adopt(new KRUZipDeflateOutputStream(stream));
}

KRUZipDeflateOutputStream::KRUZipDeflateOutputStream(Ref<KRUOutputStream> stream)
    : mOutputStream(std::move(stream)), d(std::make_unique<Private>())
{
    d->mOutBuffer = static_cast<Bytef*>(std::malloc(KRUZipDeflateBufferSize));
    if (!d->mOutBuffer)
        KRURaiseZipException(QStringLiteral("KRUZipDeflateError"), QStringLiteral("Could not create deflate buffer"));
    z_stream& z = d->mDeflateStream;
    z.zalloc = Z_NULL;
    z.zfree = Z_NULL;
    z.opaque = Z_NULL;
    z.next_in = Z_NULL;
    z.avail_in = 0;
    z.next_out = d->mOutBuffer;
    z.avail_out = KRUZipDeflateBufferSize;
    const int result = deflateInit2(&z, KRUZipDeflateCompressionLevel, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    if (result != Z_OK)
        raiseDeflateError("deflateInit2() failed: %s", z, result);
    d->initialised = true;
}

KRUZipDeflateOutputStream::~KRUZipDeflateOutputStream() = default;

void KRUZipDeflateOutputStream::writeBuffer(const void* buffer, std::uint32_t size)
{
    z_stream& z = d->mDeflateStream;
    if (d->isClosed()) {
        KRUAssertionHandler::currentHandler().handleFailureInMethod(
            Selector("writeBuffer:size:"), this, QStringLiteral("src/basalt/KRUZipDeflateOutputStream"), 119,
            QStringLiteral("Stream is already closed."));
        return;
    }
    z.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
    z.avail_in = size;
    while (z.avail_in > 0) {
        if (z.avail_out == 0) {
            mOutputStream->writeBuffer(d->mOutBuffer, KRUZipDeflateBufferSize);
            z.next_out = d->mOutBuffer;
            z.avail_out = KRUZipDeflateBufferSize;
        }
        const int result = deflate(&z, Z_NO_FLUSH);
        if (result != Z_OK)
            raiseDeflateError("deflate() failed: %s", z, result);
    }
}

void KRUZipDeflateOutputStream::seekToOffset(std::int64_t offset, int whence)
{
    KRUAssertionHandler::currentHandler().handleFailureInMethod(
        Selector("seekToOffset:whence:"), this, QStringLiteral("src/basalt/KRUZipDeflateOutputStream"), 153,
        QStringLiteral("Not implemented."));
}

std::int64_t KRUZipDeflateOutputStream::offset() const
{
    return std::int64_t(d->mDeflateStream.total_in);
}

Ref<KRUOutputStream> KRUZipDeflateOutputStream::closeLocalStream()
{
    if (d->isClosed())
        return mOutputStream;
    z_stream& z = d->mDeflateStream;
    int result = Z_OK;
    do {
        result = deflate(&z, Z_FINISH);
        const std::uint32_t filled = KRUZipDeflateBufferSize - z.avail_out;
        if (filled > 0)
            mOutputStream->writeBuffer(d->mOutBuffer, filled);
        z.next_out = d->mOutBuffer;
        z.avail_out = KRUZipDeflateBufferSize;
    } while (result == Z_OK);
    z.next_out = nullptr;
    if (result != Z_STREAM_END)
        raiseDeflateError("deflate() failed: %s", z, result);
    return mOutputStream;
}

void KRUZipDeflateOutputStream::close()
{
    const Ref<KRUOutputStream> beneath = closeLocalStream();
    if (beneath)
        beneath->close();
}

#include "KRUBufferedInputStream.h"

#include "KRUAssert.h"

#include "Exception.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

TV_DEFINE_CLASS(KRUBufferedInputStream, KRUBufferedInputStreamProtocol)

Ref<KRUBufferedInputStream> KRUBufferedInputStream::create(const Ref<KRUInputStream>& stream,
                                                           std::uint32_t bufferSize)
{
    // Page-aligned, so that large sequential reads of document data can go straight into it.
    void* buffer = nullptr;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (::posix_memalign(&buffer, std::size_t(pageSize > 0 ? pageSize : 4096), std::max<std::uint32_t>(bufferSize, 1))
        != 0)
        raiseException(QStringLiteral("KRUBufferedInputStreamError"), QStringLiteral("Could not create read buffer"));
    return Ref<KRUBufferedInputStream>::adopt(
        new KRUBufferedInputStream(stream, static_cast<std::uint8_t*>(buffer), bufferSize));
}

KRUBufferedInputStream::KRUBufferedInputStream(Ref<KRUInputStream> stream, std::uint8_t* buffer,
                                               std::uint32_t bufferSize)
    : mStream(std::move(stream)), mBuffer(buffer), mBufferSize(bufferSize)
{
    mBufferStart = mBufferEnd = mStream ? mStream->offset() : 0;
}

KRUBufferedInputStream::~KRUBufferedInputStream()
{
    std::free(mBuffer);
}

std::uint32_t KRUBufferedInputStream::readToOwnBuffer(const std::uint8_t** buffer, std::uint32_t size)
{
    KRU_ASSERT(buffer, "No buffer parameter");
    KRU_ASSERT(mBufferStart + mBufferOffset <= mBufferEnd, "Bad invariant");
    KRU_ASSERT(mBufferEnd - mBufferStart <= mBufferSize, "Bad invariant");
    if (!mStream)
        return 0;
    std::uint32_t wanted = std::min(mBufferSize, size);
    std::uint32_t available = std::uint32_t(mBufferEnd - mBufferStart - mBufferOffset);
    if (available < wanted) {
        std::memmove(mBuffer, mBuffer + mBufferOffset, available);
        mBufferStart += mBufferOffset;
        mBufferOffset = 0;
        if (mStream->offset() != mBufferEnd) {
            if (mStream->canSeek())
                mStream->seekToOffset(mBufferEnd);
            else
                KRU_FAIL("Detected a read from the stream beneath a buffered stream.");
        }
        const std::uint32_t arrived = mStream->readToBuffer(mBuffer + available, mBufferSize - available);
        mBufferEnd += arrived;
        available += arrived;
    }
    wanted = std::min(wanted, available);
    if (buffer)
        *buffer = mBuffer + mBufferOffset;
    mBufferOffset += wanted;
    return wanted;
}

std::uint32_t KRUBufferedInputStream::readToBuffer(void* buffer, std::uint32_t size)
{
    const std::uint8_t* lent = nullptr;
    const std::uint32_t count = readToOwnBuffer(&lent, size);
    if (count > 0)
        std::memcpy(buffer, lent, count);
    return count;
}

bool KRUBufferedInputStream::seekWithinBufferToOffset(std::int64_t offset)
{
    if (offset < mBufferStart || offset > mBufferEnd)
        return false;
    mBufferOffset = std::uint32_t(offset - mBufferStart);
    return true;
}

void KRUBufferedInputStream::seekToOffset(std::int64_t offset)
{
    if (!canSeek())
        raiseException(QStringLiteral("KRUBufferedInputStreamError"), QStringLiteral("Can't seek"));
    if (seekWithinBufferToOffset(offset))
        return;
    mBufferStart = mBufferEnd = offset;
    mBufferOffset = 0;
}

std::int64_t KRUBufferedInputStream::offset() const
{
    return mBufferStart + mBufferOffset;
}

bool KRUBufferedInputStream::canSeek() const
{
    return mStream && mStream->canSeek();
}

void KRUBufferedInputStream::disableSystemCaching()
{
    if (mStream)
        mStream->disableSystemCaching();
}

void KRUBufferedInputStream::enableSystemCaching()
{
    if (mStream)
        mStream->enableSystemCaching();
}

void KRUBufferedInputStream::close()
{
    if (mStream)
        mStream->close();
}

Ref<KRUInputStream> KRUBufferedInputStream::closeLocalStream()
{
    return mStream;
}

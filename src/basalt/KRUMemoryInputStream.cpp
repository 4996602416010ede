#include "KRUMemoryInputStream.h"

#include "Data.h"
#include "Exception.h"

#include <algorithm>
#include <cstring>

TV_DEFINE_CLASS(KRUMemoryInputStream, KRUBufferedInputStreamProtocol)

Ref<KRUMemoryInputStream> KRUMemoryInputStream::create(const Ref<Data>& data, std::uint32_t offset,
                                                       std::uint32_t length)
{
    if (!data)
        return nullptr;
    const std::uint64_t available = std::uint64_t(data->length());
    if (length > available || offset > available - length)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Bad data range."));
    return Ref<KRUMemoryInputStream>::adopt(new KRUMemoryInputStream(data, offset, length));
}

Ref<KRUMemoryInputStream> KRUMemoryInputStream::create(const Ref<Data>& data)
{
    if (!data)
        return nullptr;
    if (std::uint64_t(data->length()) > 0xFFFFFFFFu)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Bad data range."));
    return create(data, 0, std::uint32_t(data->length()));
}

KRUMemoryInputStream::KRUMemoryInputStream(Ref<Data> data, std::uint32_t offset, std::uint32_t length)
    // An immutable copy shares the bytes (no copy is made) and keeps the lent pointers valid even
    // when the caller goes on changing a mutable data object.
    : mData(objectCast<Data>(data->copy()))
{
    mStart = reinterpret_cast<const std::uint8_t*>(mData->bytes().constData()) + offset;
    mCurrent = mStart;
    mEnd = mStart + length;
}

KRUMemoryInputStream::~KRUMemoryInputStream() = default;

std::int64_t KRUMemoryInputStream::offset() const
{
    return mCurrent - mStart;
}

std::uint32_t KRUMemoryInputStream::readToBuffer(void* buffer, std::uint32_t size)
{
    const std::uint32_t count = std::uint32_t(std::min<std::int64_t>(size, mEnd - mCurrent));
    if (count > 0)
        std::memcpy(buffer, mCurrent, count);
    mCurrent += count;
    return count;
}

std::uint32_t KRUMemoryInputStream::readToOwnBuffer(const std::uint8_t** buffer, std::uint32_t size)
{
    const std::uint32_t count = std::uint32_t(std::min<std::int64_t>(size, mEnd - mCurrent));
    if (buffer)
        *buffer = mCurrent;
    mCurrent += count;
    return count;
}

void KRUMemoryInputStream::seekToOffset(std::int64_t offset)
{
    if (offset < 0 || offset > mEnd - mStart)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Offset is too large."));
    mCurrent = mStart + offset;
}

bool KRUMemoryInputStream::seekWithinBufferToOffset(std::int64_t offset)
{
    if (offset < 0 || offset > mEnd - mStart)
        return false;
    mCurrent = mStart + offset;
    return true;
}

#include "KRUOffsetOutputStream.h"

#include "KRUAssert.h"
#include "KRUOffsetInputStream.h"

#include <cstdio>

TV_DEFINE_CLASS(KRUOffsetOutputStream, KRUOutputStream)

Ref<KRUOffsetOutputStream> KRUOffsetOutputStream::create(const Ref<KRUOutputStream>& stream)
{
    if (!stream)
        return nullptr;
    return Ref<KRUOffsetOutputStream>::adopt(new KRUOffsetOutputStream(stream, stream->offset()));
}

KRUOffsetOutputStream::KRUOffsetOutputStream(Ref<KRUOutputStream> stream, std::int64_t initialOffset)
    : mOutputStream(std::move(stream)), mInitialOffset(initialOffset)
{
}

KRUOffsetOutputStream::~KRUOffsetOutputStream() = default;

void KRUOffsetOutputStream::writeBuffer(const void* buffer, std::uint32_t size)
{
    mOutputStream->writeBuffer(buffer, size);
}

bool KRUOffsetOutputStream::canSeek() const
{
    return mOutputStream->canSeek();
}

void KRUOffsetOutputStream::seekToOffset(std::int64_t offset, int whence)
{
    mOutputStream->seekToOffset(whence == SEEK_SET ? offset + mInitialOffset : offset, whence);
}

std::int64_t KRUOffsetOutputStream::offset() const
{
    const std::int64_t offset = mOutputStream->offset() - mInitialOffset;
    KRU_ASSERT(offset >= 0, "KRUOffsetOutputStream points before its offset");
    return offset;
}

bool KRUOffsetOutputStream::canCreateInputStream() const
{
    return mOutputStream->canCreateInputStream();
}

Ref<KRUInputStream> KRUOffsetOutputStream::inputStream()
{
    if (!canCreateInputStream())
        return nullptr;
    return KRUOffsetInputStream::create(mOutputStream->inputStream(), mInitialOffset);
}

void KRUOffsetOutputStream::close()
{
    mOutputStream->close();
}

Ref<KRUOutputStream> KRUOffsetOutputStream::closeLocalStream()
{
    return mOutputStream;
}

#include "KRUOffsetInputStream.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(KRUOffsetInputStream, KRUInputStream)

Ref<KRUOffsetInputStream> KRUOffsetInputStream::create(const Ref<KRUInputStream>& stream, std::int64_t initialOffset)
{
    if (!stream)
        return nullptr;
    stream->seekToOffset(initialOffset);
    return Ref<KRUOffsetInputStream>::adopt(new KRUOffsetInputStream(stream, initialOffset));
}

Ref<KRUOffsetInputStream> KRUOffsetInputStream::create(const Ref<KRUInputStream>& stream)
{
    if (!stream)
        return nullptr;
    return create(stream, stream->offset());
}

KRUOffsetInputStream::KRUOffsetInputStream(Ref<KRUInputStream> stream, std::int64_t initialOffset)
    : mInputStream(std::move(stream)), mInitialOffset(initialOffset)
{
}

KRUOffsetInputStream::~KRUOffsetInputStream() = default;

std::int64_t KRUOffsetInputStream::offset() const
{
    const std::int64_t offset = mInputStream->offset() - mInitialOffset;
    KRU_ASSERT(offset >= 0, "KRUOffsetInputStream points before its offset");
    return offset;
}

std::uint32_t KRUOffsetInputStream::readToBuffer(void* buffer, std::uint32_t size)
{
    return mInputStream->readToBuffer(buffer, size);
}

bool KRUOffsetInputStream::canSeek() const
{
    return mInputStream->canSeek();
}

void KRUOffsetInputStream::seekToOffset(std::int64_t offset)
{
    mInputStream->seekToOffset(offset + mInitialOffset);
}

void KRUOffsetInputStream::disableSystemCaching()
{
    mInputStream->disableSystemCaching();
}

void KRUOffsetInputStream::enableSystemCaching()
{
    mInputStream->enableSystemCaching();
}

void KRUOffsetInputStream::close()
{
    mInputStream->close();
}

Ref<KRUInputStream> KRUOffsetInputStream::closeLocalStream()
{
    return mInputStream;
}

#include "KRUMemoryOutputStream.h"

#include "KRUAssert.h"

#include "MutableData.h"

TV_DEFINE_CLASS(KRUMemoryOutputStream, KRUOutputStream)

Ref<KRUMemoryOutputStream> KRUMemoryOutputStream::create(const Ref<MutableData>& data)
{
    return Ref<KRUMemoryOutputStream>::adopt(new KRUMemoryOutputStream(data));
}

KRUMemoryOutputStream::KRUMemoryOutputStream(Ref<MutableData> data) : mData(std::move(data)) {}

KRUMemoryOutputStream::~KRUMemoryOutputStream() = default;

void KRUMemoryOutputStream::writeBuffer(const void* buffer, std::uint32_t size)
{
    if (mData && size > 0)
        mData->appendBytes(buffer, qsizetype(size));
}

void KRUMemoryOutputStream::seekToOffset(std::int64_t offset, int whence)
{
    KRU_FAIL("Not implemented");
}

std::int64_t KRUMemoryOutputStream::offset() const
{
    return mData ? mData->length() : 0;
}

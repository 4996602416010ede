#include "KRUZipArchiveMemoryDataRepresentation.h"

#include "KRUMemoryInputStream.h"

#include "Data.h"

TV_DEFINE_CLASS(KRUZipArchiveMemoryDataRepresentation, KRUDataRepresentation)

Ref<KRUZipArchiveMemoryDataRepresentation> KRUZipArchiveMemoryDataRepresentation::create(const Ref<Data>& data)
{
    Ref<Data> copy = data ? objectCast<Data>(data->copy()) : Data::make();
    return Ref<KRUZipArchiveMemoryDataRepresentation>::adopt(new KRUZipArchiveMemoryDataRepresentation(std::move(copy)));
}

KRUZipArchiveMemoryDataRepresentation::~KRUZipArchiveMemoryDataRepresentation() = default;

std::int64_t KRUZipArchiveMemoryDataRepresentation::dataLength() const
{
    return std::int64_t(mData->length());
}

Ref<KRUInputStream> KRUZipArchiveMemoryDataRepresentation::inputStream() const
{
    return KRUMemoryInputStream::create(mData);
}

Ref<KRUBufferedInputStreamProtocol> KRUZipArchiveMemoryDataRepresentation::bufferedInputStream() const
{
    return KRUMemoryInputStream::create(mData);
}

Ref<KRUBufferedInputStreamProtocol>
KRUZipArchiveMemoryDataRepresentation::bufferedInputStreamWithBufferSize(std::uint32_t) const
{
    return KRUMemoryInputStream::create(mData);
}

bool KRUZipArchiveMemoryDataRepresentation::hasSameLocationAs(const KRUDataRepresentation* other) const
{
    const auto* memory = objectCast<const KRUZipArchiveMemoryDataRepresentation>(other);
    return memory && memory->mData.get() == mData.get();
}

Ref<KRUInputStream> KRUZipArchiveMemoryDataRepresentation::inputStreamWithOffset(std::int64_t offset,
                                                                                std::int64_t length) const
{
    return bufferedInputStreamWithOffset(offset, length);
}

Ref<KRUBufferedInputStreamProtocol>
KRUZipArchiveMemoryDataRepresentation::bufferedInputStreamWithOffset(std::int64_t offset, std::int64_t length) const
{
    checkRange(offset, length);
    return KRUMemoryInputStream::create(mData, std::uint32_t(offset), std::uint32_t(length));
}

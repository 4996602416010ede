#include "KRUMemoryDataRepresentation.h"

#include "KRUInputStream.h"
#include "KRUMemoryInputStream.h"

#include "Data.h"
#include "Exception.h"

#include <new>

TV_DEFINE_CLASS(KRUMemoryDataRepresentation, KRUDataRepresentation)

Ref<KRUMemoryDataRepresentation> KRUMemoryDataRepresentation::create(const Ref<Data>& data)
{
    Ref<Data> copy = data ? objectCast<Data>(data->copy()) : Data::make();
    return Ref<KRUMemoryDataRepresentation>::adopt(new KRUMemoryDataRepresentation(std::move(copy)));
}

Ref<KRUMemoryDataRepresentation>
KRUMemoryDataRepresentation::createWithDataRepresentation(const Ref<KRUDataRepresentation>& other)
{
    if (!other)
        return nullptr;
    const QString error = QStringLiteral("KRUMemoryDataRepresentationError");
    const std::int64_t length = other->dataLength();
    if (length >= (std::int64_t(1) << 32))
        raiseException(error, QStringLiteral("Attempted to load a storage that is too big"));
    QByteArray bytes;
    try {
        bytes = QByteArray(qsizetype(length), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        raiseException(error, QStringLiteral("Could not allocate data"));
    }
    const Ref<KRUInputStream> stream = other->inputStream();
    const auto wanted = std::uint32_t(bytes.size());
    const std::uint32_t filled = stream ? KRUReadFully(*stream, bytes.data(), wanted) : 0;
    if (stream)
        stream->close();
    if (filled != wanted)
        raiseException(error, QStringLiteral("Couldn't read enough data"));
    return Ref<KRUMemoryDataRepresentation>::adopt(new KRUMemoryDataRepresentation(Data::make(bytes)));
}

KRUMemoryDataRepresentation::KRUMemoryDataRepresentation(Ref<Data> data) : mData(std::move(data)) {}

KRUMemoryDataRepresentation::~KRUMemoryDataRepresentation() = default;

std::int64_t KRUMemoryDataRepresentation::dataLength() const
{
    return mData->length();
}

bool KRUMemoryDataRepresentation::hasSameLocationAs(const KRUDataRepresentation* other) const
{
    const auto* memory = dynamic_cast<const KRUMemoryDataRepresentation*>(other);
    return memory && memory->mData.get() == mData.get();
}

Ref<KRUInputStream> KRUMemoryDataRepresentation::inputStream() const
{
    return bufferedInputStream();
}

Ref<KRUBufferedInputStreamProtocol> KRUMemoryDataRepresentation::bufferedInputStream() const
{
    return KRUMemoryInputStream::create(mData);
}

Ref<KRUBufferedInputStreamProtocol> KRUMemoryDataRepresentation::bufferedInputStreamWithBufferSize(std::uint32_t) const
{
    return bufferedInputStream();
}

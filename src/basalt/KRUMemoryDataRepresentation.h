#pragma once

#include "KRUDataRepresentation.h"

class Data;

/// The bytes of a data object. Its streams lend pointers into the data itself.
class KRUMemoryDataRepresentation : public KRUDataRepresentation {
    TV_OBJECT(KRUMemoryDataRepresentation)
public:
    /// Keeps an immutable copy of the data (the very object when it is immutable already).
    static Ref<KRUMemoryDataRepresentation> create(const Ref<Data>& data);
    /// Reads another representation wholly into memory; null for null. Raises
    /// "KRUMemoryDataRepresentationError" for content of 4 GiB or more, when memory runs out or
    /// when the content ends early.
    static Ref<KRUMemoryDataRepresentation> createWithDataRepresentation(const Ref<KRUDataRepresentation>& other);

    Ref<Data> data() const { return mData; }

    bool isReadable() const override { return true; }
    std::int64_t dataLength() const override;
    /// Another memory representation holding the very same data object.
    bool hasSameLocationAs(const KRUDataRepresentation* other) const override;
    Ref<KRUInputStream> inputStream() const override;
    Ref<KRUBufferedInputStreamProtocol> bufferedInputStream() const override;
    /// The size is ignored: the data itself is the buffer.
    Ref<KRUBufferedInputStreamProtocol> bufferedInputStreamWithBufferSize(std::uint32_t size) const override;

protected:
    explicit KRUMemoryDataRepresentation(Ref<Data> data);
    ~KRUMemoryDataRepresentation() override;

private:
    Ref<Data> mData;
};

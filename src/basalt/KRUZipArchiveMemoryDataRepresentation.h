#pragma once

#include "KRUZipArchiveDataRepresentation.h"

class Data;

/// A zip archive held in memory. Its streams lend pointers into the data itself.
class KRUZipArchiveMemoryDataRepresentation : public KRUZipArchiveDataRepresentation {
    TV_OBJECT(KRUZipArchiveMemoryDataRepresentation)
public:
    /// Keeps an immutable copy of the data (the very object when it is immutable already).
    static Ref<KRUZipArchiveMemoryDataRepresentation> create(const Ref<Data>& data);

    Ref<Data> data() const { return mData; }

    bool isReadable() const override { return true; }
    std::int64_t dataLength() const override;
    Ref<KRUInputStream> inputStream() const override;
    Ref<KRUBufferedInputStreamProtocol> bufferedInputStream() const override;
    /// The size is ignored: the data itself is the buffer.
    Ref<KRUBufferedInputStreamProtocol> bufferedInputStreamWithBufferSize(std::uint32_t size) const override;
    /// Another archive in memory holding the very same data object.
    bool hasSameLocationAs(const KRUDataRepresentation* other) const override;

    Ref<KRUInputStream> inputStreamWithOffset(std::int64_t offset, std::int64_t length) const override;
    Ref<KRUBufferedInputStreamProtocol> bufferedInputStreamWithOffset(std::int64_t offset,
                                                                      std::int64_t length) const override;

protected:
    ~KRUZipArchiveMemoryDataRepresentation() override;

private:
    explicit KRUZipArchiveMemoryDataRepresentation(Ref<Data> data) : mData(std::move(data)) {}

    Ref<Data> mData;
};

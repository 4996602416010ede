#pragma once

#include "Object.h"

#include <cstdint>

class KRUBufferedInputStreamProtocol;
class KRUZipArchiveDataRepresentation;

/// Hands the archive reader whole records at archive offsets, read in buffer-sized windows.
class KRUZipRecordInputStream : public Object {
    TV_OBJECT(KRUZipRecordInputStream)
public:
    static Ref<KRUZipRecordInputStream> create(const KRUZipArchiveDataRepresentation* representation);

    /// `size` bytes at `offset`, valid until the next call. `end` (0 for offset plus size) tells how
    /// far the caller will read, so that one read can fetch many records. Raises "KRUZipArchiveError"
    /// "Size overflow." for a negative or overflowing range and "Could not read Zip record." when
    /// the archive ends early.
    const std::uint8_t* dataAtOffset(std::int64_t offset, std::uint32_t size, std::int64_t end);

protected:
    ~KRUZipRecordInputStream() override;

private:
    KRUZipRecordInputStream(Ref<KRUBufferedInputStreamProtocol> input, std::int64_t length);

    Ref<KRUBufferedInputStreamProtocol> mInput;
    const std::uint8_t* mBuffer = nullptr;
    std::int64_t mBufferStart = 0;
    std::int64_t mBufferEnd = 0;
    std::int64_t mLength = 0; // of the whole archive
};

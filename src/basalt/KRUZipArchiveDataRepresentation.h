#pragma once

#include "KRUDataRepresentation.h"

#include <cstdint>

/// The bytes of a whole zip archive, from which the reader takes records and entries take their
/// data: besides the whole content, a representation answers streams over any byte range.
class KRUZipArchiveDataRepresentation : public KRUDataRepresentation {
public:
    /// A stream of exactly `length` bytes from `offset`. A negative offset or length, or a range
    /// that does not lie within the data, raises NSInvalidArgumentException "Bad input stream
    /// range.".
    virtual Ref<KRUInputStream> inputStreamWithOffset(std::int64_t offset, std::int64_t length) const = 0;
    /// The same range in a buffered stream.
    virtual Ref<KRUBufferedInputStreamProtocol> bufferedInputStreamWithOffset(std::int64_t offset,
                                                                              std::int64_t length) const = 0;

protected:
    KRUZipArchiveDataRepresentation() = default;
    ~KRUZipArchiveDataRepresentation() override;

    /// Raises for a range that the representation cannot answer (see `inputStreamWithOffset`).
    void checkRange(std::int64_t offset, std::int64_t length) const;
};

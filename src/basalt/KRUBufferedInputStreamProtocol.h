#pragma once

#include "KRUInputStream.h"

/// An input stream that can lend its own memory instead of copying. The class
/// `KRUBufferedInputStream` gives this protocol to any input stream; memory streams adopt it
/// directly, lending pointers into their data.
class KRUBufferedInputStreamProtocol : public KRUInputStream {
public:
    /// Stores in `*buffer` a pointer to the next bytes inside the stream's own memory and advances
    /// past them; answers how many (at most `size`, possibly fewer before the end). The bytes stay
    /// valid until the next call on this stream. 0 means the end.
    virtual std::uint32_t readToOwnBuffer(const std::uint8_t** buffer, std::uint32_t size) = 0;
    /// When `offset` lies within the bytes the stream holds now, moves there and answers true;
    /// otherwise answers false and does not move.
    virtual bool seekWithinBufferToOffset(std::int64_t offset) = 0;

protected:
    KRUBufferedInputStreamProtocol() = default;
    ~KRUBufferedInputStreamProtocol() override;
};

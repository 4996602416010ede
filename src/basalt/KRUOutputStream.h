#pragma once

// See KRUInputStream.h for how the stream protocols fit together.

#include "KRUInputStream.h"

#include <cstdint>

/// A sink of bytes. Offsets count from the stream's own start.
class KRUOutputStream : public Object {
public:
    /// Writes all `size` bytes or raises; never writes part of them silently.
    virtual void writeBuffer(const void* buffer, std::uint32_t size) = 0;
    /// Whether `seekToOffset` may be used.
    virtual bool canSeek() const = 0;
    /// Moves the write position; `whence` is 0 from the start, 1 from the current position,
    /// 2 from the end (SEEK_SET, SEEK_CUR, SEEK_END).
    virtual void seekToOffset(std::int64_t offset, int whence) = 0;
    /// The current write position.
    virtual std::int64_t offset() const = 0;
    /// Whether `inputStream` can answer a stream reading back what was written.
    virtual bool canCreateInputStream() const = 0;
    /// A new input stream over the bytes written so far, or null.
    virtual Ref<KRUInputStream> inputStream() = 0;
    /// Flushes and releases the stream's resources and those of the streams it wraps. A second
    /// call does nothing.
    virtual void close() = 0;
    /// Closes only what this stream itself holds and answers the stream it wraps, which stays
    /// open; null for a stream that wraps nothing.
    virtual Ref<KRUOutputStream> closeLocalStream() = 0;

protected:
    KRUOutputStream() = default;
    ~KRUOutputStream() override;
};

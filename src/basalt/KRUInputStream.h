#pragma once

// The streams through which every library moves bytes in bulk: package files, image and movie
// data, zip entries, encrypted files, XML archives. Three protocols, each an abstract class:
//
//   KRUInputStream                  read, seek, close
//   KRUBufferedInputStreamProtocol  an input stream that lends its own memory
//   KRUOutputStream                 write, seek, read back, close
//
// Streams are shared objects (`Ref`); a stream that wraps another retains it, and `close` on the
// outermost stream of a chain closes the whole chain down to the file. `closeLocalStream` instead
// closes only what one stream itself holds and hands back the stream beneath, still open, so a
// chain can be taken apart from the outside in.
//
// Byte counts in a call are unsigned 32-bit; offsets and lengths of a whole stream are signed
// 64-bit. Streams are not thread-safe: one thread uses one stream.

#include "Object.h"

#include <cstdint>

/// A source of bytes. Offsets count from the stream's own start, not from the start of the file
/// or data beneath it.
class KRUInputStream : public Object {
public:
    /// The number of bytes consumed since the stream's own start.
    virtual std::int64_t offset() const = 0;
    /// Copies up to `size` bytes into `buffer` and advances past them; answers how many were
    /// copied. 0 means the end (or a request of 0 bytes).
    virtual std::uint32_t readToBuffer(void* buffer, std::uint32_t size) = 0;
    /// Whether `seekToOffset` may be used.
    virtual bool canSeek() const = 0;
    /// Positions the stream at an offset measured like `offset()`.
    virtual void seekToOffset(std::int64_t offset) = 0;
    /// Advice only: asks the system not to keep this stream's file data in its cache.
    virtual void disableSystemCaching() = 0;
    /// Withdraws `disableSystemCaching`.
    virtual void enableSystemCaching() = 0;
    /// Releases the stream's resources and those of the streams it wraps. A second call does
    /// nothing.
    virtual void close() = 0;
    /// Closes only what this stream itself holds and answers the stream it wraps, which stays
    /// open; null for a stream that wraps nothing.
    virtual Ref<KRUInputStream> closeLocalStream() = 0;

protected:
    KRUInputStream() = default;
    ~KRUInputStream() override;
};

/// Reads on until `size` bytes came or the stream ends, for streams that answer in pieces (a
/// decrypting one does); answers how many were copied.
std::uint32_t KRUReadFully(KRUInputStream& stream, void* buffer, std::uint32_t size);

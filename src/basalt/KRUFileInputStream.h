#pragma once

#include "KRUInputStream.h"

#include <QString>

/// An input stream over a byte range of a file. It reads with positioned reads and never moves
/// the descriptor's own file position, so several streams may share one descriptor, also from
/// different threads.
class KRUFileInputStream : public KRUInputStream {
    TV_OBJECT(KRUFileInputStream)
public:
    /// A stream over `length` bytes from `offset` that owns the descriptor from then on. A negative
    /// offset or length, or a range past the largest 64-bit offset, raises NSInvalidArgumentException
    /// "Offset and/or length invalid." and leaves the descriptor to the caller.
    static Ref<KRUFileInputStream> create(int descriptor, std::int64_t offset, std::int64_t length);
    /// Opens the path read-only (raising "KRUOpenError" when that fails); null when the path is
    /// null or the file is not readable.
    static Ref<KRUFileInputStream> createWithPath(const QString& path, std::int64_t offset, std::int64_t length);
    /// The range from `offset` to the end of the file (its size read through a final symbolic
    /// link); null when the file has no size or the offset lies beyond it.
    static Ref<KRUFileInputStream> createWithPath(const QString& path, std::int64_t offset);

    std::int64_t offset() const override;
    /// A read that meets the end of the file before the end of the range raises "KRUPReadError".
    std::uint32_t readToBuffer(void* buffer, std::uint32_t size) override;
    bool canSeek() const override { return true; }
    /// A position past the range is reported and ignored.
    void seekToOffset(std::int64_t offset) override;
    void disableSystemCaching() override;
    void enableSystemCaching() override;
    void close() override;
    /// Closes; wraps nothing.
    Ref<KRUInputStream> closeLocalStream() override;

protected:
    KRUFileInputStream() = default;
    ~KRUFileInputStream() override;

private:
    int mFd = -1;
    bool mIsCachingDisabled = false;
    std::int64_t mStartOffset = 0;
    std::int64_t mCurrentOffset = 0;
    std::int64_t mEndOffset = 0;
};

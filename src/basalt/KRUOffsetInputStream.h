#pragma once

#include "KRUInputStream.h"

/// Makes another stream look as if it began at a given offset of it: offset 0 here is that
/// offset there. The wrapped stream must be seekable.
class KRUOffsetInputStream : public KRUInputStream {
    TV_OBJECT(KRUOffsetInputStream)
public:
    /// Seeks the wrapped stream to `initialOffset` at once.
    static Ref<KRUOffsetInputStream> create(const Ref<KRUInputStream>& stream, std::int64_t initialOffset);
    /// Offset 0 is where the wrapped stream stands now.
    static Ref<KRUOffsetInputStream> create(const Ref<KRUInputStream>& stream);

    /// A wrapped position before the initial offset is reported and the negative difference
    /// answered.
    std::int64_t offset() const override;
    std::uint32_t readToBuffer(void* buffer, std::uint32_t size) override;
    bool canSeek() const override;
    void seekToOffset(std::int64_t offset) override;
    void disableSystemCaching() override;
    void enableSystemCaching() override;
    void close() override;
    /// The wrapped stream.
    Ref<KRUInputStream> closeLocalStream() override;

protected:
    KRUOffsetInputStream(Ref<KRUInputStream> stream, std::int64_t initialOffset);
    ~KRUOffsetInputStream() override;

private:
    Ref<KRUInputStream> mInputStream;
    std::int64_t mInitialOffset = 0;
};

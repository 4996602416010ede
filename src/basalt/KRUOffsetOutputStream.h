#pragma once

#include "KRUOutputStream.h"

/// Reports positions relative to where another stream stood when it was made: offset 0 here is
/// that position there.
class KRUOffsetOutputStream : public KRUOutputStream {
    TV_OBJECT(KRUOffsetOutputStream)
public:
    static Ref<KRUOffsetOutputStream> create(const Ref<KRUOutputStream>& stream);

    void writeBuffer(const void* buffer, std::uint32_t size) override;
    bool canSeek() const override;
    /// Seeks from the start are shifted by the initial offset; the other origins pass unchanged.
    void seekToOffset(std::int64_t offset, int whence) override;
    /// A wrapped position before the initial offset is reported and the negative difference
    /// answered.
    std::int64_t offset() const override;
    bool canCreateInputStream() const override;
    /// An offset input stream over the wrapped stream's input stream, starting at the initial
    /// offset; null when the wrapped stream cannot give one.
    Ref<KRUInputStream> inputStream() override;
    void close() override;
    /// The wrapped stream.
    Ref<KRUOutputStream> closeLocalStream() override;

protected:
    KRUOffsetOutputStream(Ref<KRUOutputStream> stream, std::int64_t initialOffset);
    ~KRUOffsetOutputStream() override;

private:
    Ref<KRUOutputStream> mOutputStream;
    std::int64_t mInitialOffset = 0;
};

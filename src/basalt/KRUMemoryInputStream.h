#pragma once

#include "KRUBufferedInputStreamProtocol.h"

class Data;

/// An input stream over a byte range of a data object. It lends pointers into the data's own
/// bytes, which it keeps alive; later changes to a mutable data object are not seen.
class KRUMemoryInputStream : public KRUBufferedInputStreamProtocol {
    TV_OBJECT(KRUMemoryInputStream)
public:
    /// Null for null data. A range beyond the data raises NSInvalidArgumentException "Bad data range.".
    static Ref<KRUMemoryInputStream> create(const Ref<Data>& data, std::uint32_t offset, std::uint32_t length);
    /// The whole data, which must be shorter than 4 GiB.
    static Ref<KRUMemoryInputStream> create(const Ref<Data>& data);

    std::int64_t offset() const override;
    std::uint32_t readToBuffer(void* buffer, std::uint32_t size) override;
    std::uint32_t readToOwnBuffer(const std::uint8_t** buffer, std::uint32_t size) override;
    bool canSeek() const override { return true; }
    /// Beyond the range raises NSInvalidArgumentException "Offset is too large.".
    void seekToOffset(std::int64_t offset) override;
    /// The whole range counts as the buffer.
    bool seekWithinBufferToOffset(std::int64_t offset) override;
    void disableSystemCaching() override {}
    void enableSystemCaching() override {}
    void close() override {}
    Ref<KRUInputStream> closeLocalStream() override { return nullptr; }

protected:
    explicit KRUMemoryInputStream(Ref<Data> data, std::uint32_t offset, std::uint32_t length);
    ~KRUMemoryInputStream() override;

private:
    Ref<Data> mData;
    const std::uint8_t* mStart = nullptr;
    const std::uint8_t* mCurrent = nullptr;
    const std::uint8_t* mEnd = nullptr;
};

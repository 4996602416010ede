#pragma once

#include "KRUOutputStream.h"

class MutableData;

/// An output stream that appends to a mutable data object, which the caller keeps to read the
/// result. It cannot seek and never closes.
class KRUMemoryOutputStream : public KRUOutputStream {
    TV_OBJECT(KRUMemoryOutputStream)
public:
    static Ref<KRUMemoryOutputStream> create(const Ref<MutableData>& data);

    void writeBuffer(const void* buffer, std::uint32_t size) override;
    bool canSeek() const override { return false; }
    /// Reported and ignored.
    void seekToOffset(std::int64_t offset, int whence) override;
    /// The data's length.
    std::int64_t offset() const override;
    bool canCreateInputStream() const override { return false; }
    Ref<KRUInputStream> inputStream() override { return nullptr; }
    void close() override {}
    Ref<KRUOutputStream> closeLocalStream() override { return nullptr; }

protected:
    explicit KRUMemoryOutputStream(Ref<MutableData> data);
    ~KRUMemoryOutputStream() override;

private:
    Ref<MutableData> mData;
};

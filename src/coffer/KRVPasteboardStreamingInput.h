#pragma once

#include "Object.h"

#include <QByteArray>

#include <cstdint>

/// The uncompressed bytes of a pasteboard archive, read again from any position by the streaming
/// parse when a streamed element's children are asked for.
class KRVPasteboardStreamingInput : public Object {
    TV_OBJECT(KRVPasteboardStreamingInput)
public:
    static Ref<KRVPasteboardStreamingInput> create(const QByteArray& data);

    /// Positions beyond the end read nothing.
    void seekToOffset(std::uint64_t offset) { mOffset = offset; }
    std::uint64_t offset() const { return mOffset; }
    /// Copies up to `length` bytes from the position and advances it; answers the bytes copied,
    /// only the rest near the end and 0 at or beyond it.
    int readToBuffer(void* buffer, std::uint32_t length);

protected:
    explicit KRVPasteboardStreamingInput(const QByteArray& data) : mData(data) {}
    ~KRVPasteboardStreamingInput() override = default;

private:
    QByteArray mData;
    std::uint64_t mOffset = 0;
};

/// libxml2 read callback over a KRVPasteboardStreamingInput (the context).
int krvPasteboardStreamingInputRead(void* context, char* buffer, int length);

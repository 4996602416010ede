#include "StreamTestSupport.h"

#include <gtest/gtest.h>


namespace streamtest {

TV_DEFINE_CLASS(CountingInputStream, KRUInputStream)

QByteArray pattern(int length, int seed)
{
    QByteArray bytes(length, '\0');
    std::uint32_t state = 2463534242u + std::uint32_t(seed);
    for (int i = 0; i < length; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = char(state);
    }
    return bytes;
}

QByteArray readAll(KRUInputStream& stream, std::uint32_t chunk)
{
    QByteArray result;
    QByteArray buffer(int(chunk), '\0');
    for (;;) {
        const std::uint32_t count = stream.readToBuffer(buffer.data(), chunk);
        if (count == 0)
            return result;
        EXPECT_LE(count, chunk);
        result.append(buffer.constData(), count);
    }
}

Raised raisedBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& exception) {
        return {exception.name(), exception.reason()};
    }
    return {};
}

Ref<CountingInputStream> CountingInputStream::create(const Ref<KRUInputStream>& stream, bool seekable)
{
    Ref<CountingInputStream> counting = Ref<CountingInputStream>::adopt(new CountingInputStream(stream));
    counting->seekable = seekable;
    return counting;
}

std::uint32_t CountingInputStream::readToBuffer(void* buffer, std::uint32_t size)
{
    ++reads;
    return mStream->readToBuffer(buffer, size);
}

void CountingInputStream::seekToOffset(std::int64_t offset)
{
    ++seeks;
    mStream->seekToOffset(offset);
}

void CountingInputStream::close()
{
    ++closes;
    mStream->close();
}

} // namespace streamtest

#include "KRUBufferedInputStream.h"

#include "KRUFileInputStream.h"
#include "KRUMemoryInputStream.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"

#include "Data.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace streamtest;

namespace {

QByteArray readAllLent(KRUBufferedInputStreamProtocol& stream, std::uint32_t chunk)
{
    QByteArray result;
    const std::uint8_t* lent = nullptr;
    while (const std::uint32_t count = stream.readToOwnBuffer(&lent, chunk))
        result.append(reinterpret_cast<const char*>(lent), count);
    return result;
}

} // namespace

TEST(KRUBufferedInputStreamTest, EveryChunkingOfEveryStreamGivesTheSameBytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    const QByteArray bytes = pattern(300000);
    writeFile(path, bytes);
    const std::function<Ref<KRUInputStream>()> sources[] = {
        [&] { return Ref<KRUInputStream>(KRUFileInputStream::createWithPath(path, 0)); },
        [&] { return Ref<KRUInputStream>(KRUMemoryInputStream::create(Data::make(bytes))); },
    };
    for (const auto& source : sources) {
        for (std::uint32_t bufferSize : {7u, 1000u, 4096u, KRUBufferedInputStream::DefaultBufferSize, 400000u}) {
            for (std::uint32_t chunk : {1u, 333u, 4096u, 262144u, 0xFFFFFFFFu}) {
                if (chunk == 1 && bufferSize > 1000)
                    continue; // a byte at a time through a large buffer adds nothing
                SCOPED_TRACE(testing::Message() << "buffer " << bufferSize << " chunk " << chunk);
                Ref<KRUBufferedInputStream> lending = KRUBufferedInputStream::create(source(), bufferSize);
                EXPECT_EQ(readAllLent(*lending, chunk), bytes);
                EXPECT_EQ(lending->offset(), bytes.size());
                if (chunk == 0xFFFFFFFFu)
                    continue;
                Ref<KRUBufferedInputStream> copying = KRUBufferedInputStream::create(source(), bufferSize);
                EXPECT_EQ(readAll(*copying, chunk), bytes);
            }
        }
    }
}

TEST(KRUBufferedInputStreamTest, LendsAtMostItsBufferAndEndsWithZero)
{
    Ref<CountingInputStream> inner = CountingInputStream::create(KRUMemoryInputStream::create(Data::make(pattern(2500))));
    Ref<KRUBufferedInputStream> stream = KRUBufferedInputStream::create(inner, 1000);
    const std::uint8_t* lent = nullptr;
    EXPECT_EQ(stream->readToOwnBuffer(&lent, 5000), 1000u);
    const QByteArray first(reinterpret_cast<const char*>(lent), 1000);
    EXPECT_EQ(first, pattern(2500).left(1000));
    EXPECT_EQ(stream->readToOwnBuffer(&lent, 5000), 1000u);
    EXPECT_EQ(stream->readToOwnBuffer(&lent, 5000), 500u);
    EXPECT_EQ(stream->readToOwnBuffer(&lent, 5000), 0u);
    EXPECT_EQ(stream->offset(), 2500);
}

TEST(KRUBufferedInputStreamTest, ContinuesWhereTheWrappedStreamStands)
{
    const QByteArray bytes = pattern(1000);
    Ref<KRUMemoryInputStream> memory = KRUMemoryInputStream::create(Data::make(bytes));
    memory->seekToOffset(100);
    Ref<CountingInputStream> inner = CountingInputStream::create(memory);
    Ref<KRUBufferedInputStream> stream = KRUBufferedInputStream::create(inner, 256);
    EXPECT_EQ(stream->offset(), 100);
    stream->seekToOffset(100);
    EXPECT_EQ(inner->reads, 0);
    EXPECT_EQ(inner->seeks, 0);
    char buffer[10];
    ASSERT_EQ(stream->readToBuffer(buffer, 10), 10u);
    EXPECT_EQ(QByteArray(buffer, 10), bytes.mid(100, 10));
}

TEST(KRUBufferedInputStreamTest, SeeksBackWithinTheBufferWithoutReading)
{
    const QByteArray bytes = pattern(1000);
    Ref<CountingInputStream> inner = CountingInputStream::create(KRUMemoryInputStream::create(Data::make(bytes)));
    Ref<KRUBufferedInputStream> stream = KRUBufferedInputStream::create(inner, 256);
    char buffer[200];
    ASSERT_EQ(stream->readToBuffer(buffer, 200), 200u);
    EXPECT_EQ(inner->reads, 1);
    EXPECT_TRUE(stream->seekWithinBufferToOffset(50));
    EXPECT_EQ(stream->offset(), 50);
    ASSERT_EQ(stream->readToBuffer(buffer, 100), 100u);
    EXPECT_EQ(QByteArray(buffer, 100), bytes.mid(50, 100));
    stream->seekToOffset(0);
    EXPECT_EQ(inner->reads, 1);

    EXPECT_FALSE(stream->seekWithinBufferToOffset(257));
    EXPECT_EQ(stream->offset(), 0);

    // Outside the buffer: emptied, and the wrapped stream is moved by the next refill.
    stream->seekToOffset(900);
    EXPECT_EQ(inner->seeks, 0);
    EXPECT_EQ(readAll(*stream, 1000), bytes.mid(900));
    EXPECT_EQ(inner->seeks, 1);
}

TEST(KRUBufferedInputStreamTest, UnseekableStreamsBeneath)
{
    const QByteArray bytes = pattern(100);
    Ref<CountingInputStream> inner =
        CountingInputStream::create(KRUMemoryInputStream::create(Data::make(bytes)), false);
    Ref<KRUBufferedInputStream> stream = KRUBufferedInputStream::create(inner, 10);
    EXPECT_FALSE(stream->canSeek());
    const Raised raised = raisedBy([&] { stream->seekToOffset(0); });
    EXPECT_EQ(raised.name, QStringLiteral("KRUBufferedInputStreamError"));
    EXPECT_EQ(raised.reason, QStringLiteral("Can't seek"));

    char buffer[10];
    ASSERT_EQ(stream->readToBuffer(buffer, 10), 10u);
    // Somebody reads the stream beneath behind the buffer's back.
    ASSERT_EQ(inner->readToBuffer(buffer, 5), 5u);
    EXPECT_EQ(raisedBy([&] { stream->readToBuffer(buffer, 10); }).name, QStringLiteral("AssertionFailure"));
}

TEST(KRUBufferedInputStreamTest, ClosingPassesDownAndUnwrappingClosesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    writeFile(path, pattern(100));
    Ref<CountingInputStream> inner = CountingInputStream::create(KRUFileInputStream::createWithPath(path, 0));
    Ref<KRUBufferedInputStream> stream = KRUBufferedInputStream::create(inner);
    char buffer[10];
    ASSERT_EQ(stream->readToBuffer(buffer, 10), 10u);
    const Ref<KRUInputStream> unwrapped = stream->closeLocalStream();
    EXPECT_EQ(unwrapped.get(), inner.get());
    EXPECT_EQ(inner->closes, 0);
    unwrapped->seekToOffset(0);
    EXPECT_EQ(unwrapped->readToBuffer(buffer, 10), 10u);

    stream->close();
    stream->close();
    EXPECT_EQ(inner->closes, 2);
    EXPECT_EQ(raisedBy([&] { unwrapped->readToBuffer(buffer, 1); }).name, QStringLiteral("AssertionFailure"));
}

TEST(KRUBufferedInputStreamTest, AMissingBufferParameterIsReported)
{
    Ref<KRUBufferedInputStream> stream = KRUBufferedInputStream::create(KRUMemoryInputStream::create(Data::make("ab")));
    EXPECT_TRUE(raisedBy([&] { stream->readToOwnBuffer(nullptr, 1); }).reason.contains(QStringLiteral("No buffer parameter")));
}

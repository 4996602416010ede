#include "KRUZipDeflateOutputStream.h"

#include "KRUMemoryOutputStream.h"
#include "KRUZipException.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"

#include "MutableData.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <vector>

using namespace streamtest;

namespace {

/// Records the size of every write and whether it was closed.
class RecordingOutputStream : public KRUOutputStream {
    TV_OBJECT(RecordingOutputStream)
public:
    static Ref<RecordingOutputStream> create()
    {
        return Ref<RecordingOutputStream>::adopt(new RecordingOutputStream);
    }
    QByteArray bytes;
    std::vector<std::uint32_t> writes;
    int closes = 0;

    void writeBuffer(const void* buffer, std::uint32_t size) override
    {
        writes.push_back(size);
        bytes.append(static_cast<const char*>(buffer), size);
    }
    bool canSeek() const override { return false; }
    void seekToOffset(std::int64_t, int) override {}
    std::int64_t offset() const override { return bytes.size(); }
    bool canCreateInputStream() const override { return false; }
    Ref<KRUInputStream> inputStream() override { return nullptr; }
    void close() override { ++closes; }
    Ref<KRUOutputStream> closeLocalStream() override { return nullptr; }

protected:
    RecordingOutputStream() = default;
protected:
    ~RecordingOutputStream() override = default;
};
TV_DEFINE_CLASS(RecordingOutputStream, KRUOutputStream)

QByteArray rawInflate(const QByteArray& compressed, qsizetype expected)
{
    QByteArray result(expected + 16, '\0');
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    z.avail_in = uInt(compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(result.data());
    z.avail_out = uInt(result.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    result.truncate(qsizetype(z.total_out));
    inflateEnd(&z);
    return result;
}

} // namespace

TEST(KRUZipDeflateOutputStreamTest, DeflatingNothingWritesAnEmptyFinalBlock)
{
    const Ref<MutableData> data = MutableData::make();
    Ref<KRUZipDeflateOutputStream> stream = KRUZipDeflateOutputStream::create(KRUMemoryOutputStream::create(data));
    EXPECT_TRUE(stream->closeLocalStream());
    EXPECT_EQ(data->bytes(), QByteArray("\x03\x00", 2));
}

TEST(KRUZipDeflateOutputStreamTest, CompressesRawDeflateInWholeBuffers)
{
    // Incompressible bytes, so the output spans several buffers, then a long compressible run.
    QByteArray input = pattern(700000);
    input.append(QByteArray(300000, 'a'));
    Ref<RecordingOutputStream> beneath = RecordingOutputStream::create();
    Ref<KRUZipDeflateOutputStream> stream = KRUZipDeflateOutputStream::create(beneath);
    for (qsizetype at = 0; at < input.size(); at += 70001) {
        const qsizetype count = std::min<qsizetype>(70001, input.size() - at);
        stream->writeBuffer(input.constData() + at, std::uint32_t(count));
    }
    EXPECT_EQ(stream->offset(), input.size());
    stream->close();
    EXPECT_EQ(beneath->closes, 1);
    ASSERT_GE(beneath->writes.size(), 3u);
    for (std::size_t i = 0; i + 1 < beneath->writes.size(); ++i)
        EXPECT_EQ(beneath->writes[i], KRUZipDeflateOutputStream::KRUZipDeflateBufferSize) << i;
    EXPECT_EQ(rawInflate(beneath->bytes, input.size()), input);
    stream->close();
    EXPECT_EQ(beneath->closes, 2);
}

TEST(KRUZipDeflateOutputStreamTest, WritingAfterTheEndIsReportedAndCompressesNothing)
{
    Ref<RecordingOutputStream> beneath = RecordingOutputStream::create();
    Ref<KRUZipDeflateOutputStream> stream = KRUZipDeflateOutputStream::create(beneath);
    stream->writeBuffer("hello", 5);
    EXPECT_EQ(stream->closeLocalStream().get(), beneath.get());
    const QByteArray finished = beneath->bytes;
    EXPECT_EQ(raisedBy([&] { stream->writeBuffer("more", 4); }).name, QStringLiteral("AssertionFailure"));
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    stream->writeBuffer("more", 4);
    stream->seekToOffset(0, SEEK_SET);
    EXPECT_EQ(stream->closeLocalStream().get(), beneath.get());
    EXPECT_EQ(beneath->bytes, finished);
    EXPECT_EQ(rawInflate(finished, 5), QByteArray("hello"));
    const QString text = log.lines().join(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("Stream is already closed.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Not implemented.")));
    EXPECT_FALSE(stream->canSeek());
    EXPECT_FALSE(stream->inputStream());
}

TEST(KRUZipDeflateOutputStreamTest, AStreamDestroyedUnfinishedLogsTheDiscardedData)
{
    testsupport::CapturedLog log;
    {
        Ref<KRUZipDeflateOutputStream> stream = KRUZipDeflateOutputStream::create(RecordingOutputStream::create());
        stream->writeBuffer("lost", 4);
    }
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("deflateEnd() failed: "))) << log.messages()[0].toStdString();
    {
        Ref<KRUZipDeflateOutputStream> stream = KRUZipDeflateOutputStream::create(RecordingOutputStream::create());
        stream->close();
    }
    EXPECT_EQ(log.messages().size(), 1);
}

TEST(KRUZipDeflateOutputStreamTest, ClosesWhenTheLastWriteFilledTheBufferExactly)
{
    // Written a byte at a time, the buffer is flushed at the start of the write after the one
    // that filled it; that tells how many bytes leave the buffer exactly full.
    const QByteArray input = pattern(400000, 7);
    Ref<RecordingOutputStream> probe = RecordingOutputStream::create();
    Ref<KRUZipDeflateOutputStream> probing = KRUZipDeflateOutputStream::create(probe);
    qsizetype fillingCount = 0;
    for (qsizetype at = 0; at < input.size() && fillingCount == 0; ++at) {
        probing->writeBuffer(input.constData() + at, 1);
        if (!probe->writes.empty())
            fillingCount = at; // the bytes before this one filled the buffer
    }
    ASSERT_GT(fillingCount, 0);

    Ref<RecordingOutputStream> beneath = RecordingOutputStream::create();
    Ref<KRUZipDeflateOutputStream> stream = KRUZipDeflateOutputStream::create(beneath);
    stream->writeBuffer(input.constData(), std::uint32_t(fillingCount));
    stream->close();
    EXPECT_EQ(rawInflate(beneath->bytes, fillingCount), input.left(fillingCount));
}

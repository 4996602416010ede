#include "KRUFileInputStream.h"

#include "KRUHFSUtils.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace streamtest;

namespace {
bool isOpen(int descriptor)
{
    return ::fcntl(descriptor, F_GETFD) != -1;
}
} // namespace

TEST(KRUFileInputStreamTest, ReadsItsRangeInAnyChunking)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    const QByteArray bytes = pattern(70000);
    writeFile(path, bytes);
    for (std::uint32_t chunk : {1u, 7u, 4096u, 65536u, 100000u}) {
        SCOPED_TRACE(chunk);
        Ref<KRUFileInputStream> stream = KRUFileInputStream::createWithPath(path, 1000, 50000);
        ASSERT_TRUE(stream);
        EXPECT_EQ(readAll(*stream, chunk), bytes.mid(1000, 50000));
        EXPECT_EQ(stream->offset(), 50000);
    }
    Ref<KRUFileInputStream> rest = KRUFileInputStream::createWithPath(path, 69990);
    ASSERT_TRUE(rest);
    EXPECT_EQ(readAll(*rest, 4), bytes.mid(69990));
}

TEST(KRUFileInputStreamTest, EmptyRangesAndOffsetsAtTheEnd)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    writeFile(path, pattern(100));
    Ref<KRUFileInputStream> empty = KRUFileInputStream::createWithPath(path, 10, 0);
    char byte = 0;
    EXPECT_EQ(empty->readToBuffer(&byte, 1), 0u);
    EXPECT_EQ(empty->readToBuffer(&byte, 0), 0u);
    EXPECT_EQ(empty->offset(), 0);

    Ref<KRUFileInputStream> atEnd = KRUFileInputStream::createWithPath(path, 100);
    ASSERT_TRUE(atEnd);
    EXPECT_EQ(atEnd->readToBuffer(&byte, 1), 0u);
    EXPECT_FALSE(KRUFileInputStream::createWithPath(path, 101));
    EXPECT_FALSE(KRUFileInputStream::createWithPath(folder.filePath(QStringLiteral("missing")), 0));
    EXPECT_FALSE(KRUFileInputStream::createWithPath(folder.filePath(QStringLiteral("missing")), 0, 1));
    EXPECT_FALSE(KRUFileInputStream::createWithPath(QString(), 0, 1));
}

TEST(KRUFileInputStreamTest, AFileTruncatedBehindTheStreamRaises)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    writeFile(path, pattern(1000));
    Ref<KRUFileInputStream> stream = KRUFileInputStream::createWithPath(path, 0);
    ASSERT_TRUE(QFile::resize(path, 500));
    char buffer[1000];
    const Raised raised = raisedBy([&] { stream->readToBuffer(buffer, 1000); });
    EXPECT_EQ(raised.name, QStringLiteral("KRUPReadError"));
    EXPECT_TRUE(raised.reason.startsWith(QStringLiteral("Could not pread: "))) << raised.reason.toStdString();
}

TEST(KRUFileInputStreamTest, BadRangesRaiseAndLeaveTheDescriptorToTheCaller)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    writeFile(path, pattern(10));
    const int descriptor = KRUOpen(path, O_RDONLY, 0);
    for (auto range : {std::pair<std::int64_t, std::int64_t>{-1, 1}, {0, -1}, {INT64_MAX, 1}}) {
        const Raised raised = raisedBy([&] { KRUFileInputStream::create(descriptor, range.first, range.second); });
        EXPECT_EQ(raised.name, QStringLiteral("NSInvalidArgumentException"));
        EXPECT_EQ(raised.reason, QStringLiteral("Offset and/or length invalid."));
    }
    EXPECT_TRUE(isOpen(descriptor));
    {
        Ref<KRUFileInputStream> stream = KRUFileInputStream::create(descriptor, 0, 10);
    }
    // The stream owned the descriptor and closed it when it went.
    EXPECT_FALSE(isOpen(descriptor));
}

TEST(KRUFileInputStreamTest, StreamsSharingADescriptorKeepTheirOwnPositions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    const QByteArray bytes = pattern(100);
    writeFile(path, bytes);
    Ref<KRUFileInputStream> first = KRUFileInputStream::createWithPath(path, 0);
    const int descriptor = KRUOpen(path, O_RDONLY, 0);
    Ref<KRUFileInputStream> second = KRUFileInputStream::create(KRUDup(descriptor), 50, 50);
    Ref<KRUFileInputStream> third = KRUFileInputStream::create(descriptor, 20, 10);
    char a[10];
    char b[10];
    char c[10];
    ASSERT_EQ(first->readToBuffer(a, 10), 10u);
    ASSERT_EQ(second->readToBuffer(b, 10), 10u);
    ASSERT_EQ(third->readToBuffer(c, 10), 10u);
    EXPECT_EQ(QByteArray(a, 10), bytes.left(10));
    EXPECT_EQ(QByteArray(b, 10), bytes.mid(50, 10));
    EXPECT_EQ(QByteArray(c, 10), bytes.mid(20, 10));
    EXPECT_EQ(third->readToBuffer(c, 10), 0u); // its range ends at 30
}

TEST(KRUFileInputStreamTest, SeeksWithinItsRangeOnly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    const QByteArray bytes = pattern(100);
    writeFile(path, bytes);
    Ref<KRUFileInputStream> stream = KRUFileInputStream::createWithPath(path, 10, 20);
    EXPECT_TRUE(stream->canSeek());
    stream->seekToOffset(15);
    EXPECT_EQ(stream->offset(), 15);
    EXPECT_EQ(readAll(*stream, 100), bytes.mid(25, 5));
    stream->seekToOffset(20);
    EXPECT_EQ(stream->offset(), 20);

    const Raised raised = raisedBy([&] { stream->seekToOffset(21); });
    EXPECT_EQ(raised.name, QStringLiteral("AssertionFailure"));
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    stream->seekToOffset(5);
    stream->seekToOffset(21);
    EXPECT_EQ(stream->offset(), 5);
    EXPECT_EQ(readAll(*stream, 100), bytes.mid(15, 15));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Offset is too large.")));
}

TEST(KRUFileInputStreamTest, ClosingIsIdempotentAndAClosedStreamIsReported)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    writeFile(path, pattern(10));
    Ref<KRUFileInputStream> stream = KRUFileInputStream::createWithPath(path, 0);
    stream->disableSystemCaching();
    char buffer[10];
    EXPECT_EQ(stream->readToBuffer(buffer, 10), 10u);
    stream->enableSystemCaching();
    stream->disableSystemCaching();
    EXPECT_FALSE(stream->closeLocalStream());
    stream->close();
    EXPECT_EQ(raisedBy([&] { stream->readToBuffer(buffer, 1); }).name, QStringLiteral("AssertionFailure"));
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(stream->readToBuffer(buffer, 1), 0u);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Using a closed stream")));
}

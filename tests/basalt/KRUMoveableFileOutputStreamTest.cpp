#include "KRUMoveableFileOutputStream.h"

#include "KRUFileOutputStream.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace streamtest;

namespace {

/// Lets files grow to `limit` bytes only, so writes beyond fail with EFBIG.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

TEST(KRUMoveableFileOutputStreamTest, KeepsEveryByteWhenItsFileMovesMidWrite)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first"));
    const QString second = folder.filePath(QStringLiteral("sub/second"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("sub"))));
    writeFile(first, "an old file that the stream replaces");
    const QByteArray bytes = pattern(30000);
    Ref<KRUMoveableFileOutputStream> stream = KRUMoveableFileOutputStream::create(first);
    stream->writeBuffer(bytes.constData(), 10000);
    ASSERT_TRUE(stream->moveToPath(second));
    EXPECT_EQ(stream->path(), second);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(stream->offset(), 10000);
    stream->writeBuffer(bytes.constData() + 10000, 20000);
    stream->close();
    stream->close();
    EXPECT_EQ(fileContents(second), bytes);
}

TEST(KRUMoveableFileOutputStreamTest, AMoveOntoAnExistingFileFailsAndLeavesTheStreamClosed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a"));
    const QString taken = folder.filePath(QStringLiteral("b"));
    writeFile(taken, "keep me");
    Ref<KRUMoveableFileOutputStream> stream = KRUMoveableFileOutputStream::create(path);
    stream->writeBuffer("abc", 3);
    EXPECT_FALSE(stream->moveToPath(taken));
    EXPECT_EQ(stream->path(), path);
    EXPECT_EQ(fileContents(taken), QByteArray("keep me"));
    EXPECT_EQ(fileContents(path), QByteArray("abc"));
    const Raised raised = raisedBy([&] { stream->writeBuffer("d", 1); });
    EXPECT_EQ(raised.name, QStringLiteral("KRUWriteError"));
    EXPECT_EQ(raised.reason, QStringLiteral("Could not write: ") + testsupport::systemErrorText(EBADF));
}

TEST(KRUMoveableFileOutputStreamTest, ReadsBackWhatWasWrittenWithoutMovingTheWritePosition)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f"));
    Ref<KRUMoveableFileOutputStream> stream = KRUMoveableFileOutputStream::create(path);
    EXPECT_TRUE(stream->canCreateInputStream());
    stream->writeBuffer("0123456789", 10);
    stream->seekToOffset(4, SEEK_SET);
    Ref<KRUInputStream> input = stream->inputStream();
    ASSERT_TRUE(input);
    EXPECT_EQ(readAll(*input, 3), QByteArray("0123456789"));
    EXPECT_EQ(stream->offset(), 4);
    stream->writeBuffer("ab", 2);
    stream->close();
    EXPECT_EQ(fileContents(path), QByteArray("0123ab6789"));
}

TEST(KRUMoveableFileOutputStreamTest, TruncatesButNeverExpands)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f"));
    Ref<KRUMoveableFileOutputStream> stream = KRUMoveableFileOutputStream::create(path);
    stream->writeBuffer("0123456789", 10);
    stream->truncateToLength(10);
    EXPECT_EQ(stream->offset(), 10);
    const Raised raised = raisedBy([&] { stream->truncateToLength(11); });
    EXPECT_EQ(raised.name, QStringLiteral("NSGenericException"));
    EXPECT_EQ(raised.reason,
              QStringLiteral("-[KRUMoveableFileOutputStream truncateToOffset:] does not allow expanding the file"));
    stream->truncateToLength(4);
    EXPECT_EQ(stream->offset(), 4);
    stream->writeBuffer("X", 1);
    stream->flush();
    EXPECT_EQ(fileContents(path), QByteArray("0123X"));
}

TEST(KRUMoveableFileOutputStreamTest, TruncatesFilesBeyondFourGigabytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sparse"));
    Ref<KRUMoveableFileOutputStream> stream = KRUMoveableFileOutputStream::create(path);
    const std::int64_t fiveGiB = 5LL << 30;
    stream->seekToOffset(fiveGiB, SEEK_SET);
    stream->writeBuffer("z", 1);
    const std::uint64_t length = (4ULL << 30) + 10;
    stream->truncateToLength(length);
    EXPECT_EQ(stream->offset(), std::int64_t(length));
    EXPECT_EQ(QFileInfo(path).size(), qint64(length));
}

TEST(KRUMoveableFileOutputStreamTest, FailedWritesRaise)
{
    QTemporaryDir folder;
    const QByteArray bytes = pattern(5000);
    Ref<KRUMoveableFileOutputStream> moveable = KRUMoveableFileOutputStream::create(folder.filePath(QStringLiteral("m")));
    Ref<KRUFileOutputStream> buffered = KRUFileOutputStream::create(folder.filePath(QStringLiteral("b")));
    const ScopedFileSizeLimit limit(1000);
    const Raised moveableRaised = raisedBy([&] { moveable->writeBuffer(bytes.constData(), 5000); });
    EXPECT_EQ(moveableRaised.name, QStringLiteral("KRUWriteError"));
    EXPECT_EQ(moveableRaised.reason, QStringLiteral("Could not write: ") + testsupport::systemErrorText(EFBIG));
    // The buffered stream may fail at the write or when it writes out its buffer at the close;
    // either way the failure is reported.
    const Raised bufferedRaised = raisedBy([&] {
        buffered->writeBuffer(bytes.constData(), 5000);
        buffered->close();
    });
    EXPECT_EQ(bufferedRaised.name, QStringLiteral("KRUFileWriteError"));
}

TEST(KRUMoveableFileOutputStreamTest, OpenFailuresRaise)
{
    EXPECT_EQ(raisedBy([] { KRUMoveableFileOutputStream::create(QStringLiteral("/nonexistent-folder/f")); }).name,
              QStringLiteral("KRUOpenError"));
    EXPECT_EQ(raisedBy([] { KRUFileOutputStream::create(QStringLiteral("/nonexistent-folder/f")); }).name,
              QStringLiteral("KRUFileOpenError"));
}

#include "KRUFileOutputStream.h"

#include "StreamTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>

using namespace streamtest;

TEST(KRUFileOutputStreamTest, ReplacesAnExistingFileEntirely)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f"));
    writeFile(path, pattern(10000));
    Ref<KRUFileOutputStream> stream = KRUFileOutputStream::create(path);
    EXPECT_EQ(stream->path(), path);
    EXPECT_FALSE(stream->canCreateInputStream());
    EXPECT_FALSE(stream->inputStream());
    stream->writeBuffer("hello world", 11);
    EXPECT_EQ(stream->offset(), 11);
    stream->seekToOffset(0, SEEK_SET);
    stream->writeBuffer("J", 1);
    stream->seekToOffset(-2, SEEK_END);
    EXPECT_EQ(stream->offset(), 9);
    stream->writeBuffer("LD", 2);
    EXPECT_FALSE(stream->closeLocalStream());
    stream->close();
    EXPECT_EQ(fileContents(path), QByteArray("Jello worLD"));

    EXPECT_EQ(raisedBy([&] { stream->writeBuffer("x", 1); }).name, QStringLiteral("AssertionFailure"));
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    stream->writeBuffer("x", 1);
    EXPECT_EQ(stream->offset(), 0);
    stream->seekToOffset(0, SEEK_SET);
    EXPECT_EQ(log.messages().filter(QStringLiteral("Using a closed stream")).size(), 3);
    EXPECT_EQ(fileContents(path), QByteArray("Jello worLD"));
}

TEST(KRUFileOutputStreamTest, ASeekThatFailsRaises)
{
    QTemporaryDir folder;
    Ref<KRUFileOutputStream> stream = KRUFileOutputStream::create(folder.filePath(QStringLiteral("f")));
    const Raised raised = raisedBy([&] { stream->seekToOffset(-5, SEEK_SET); });
    EXPECT_EQ(raised.name, QStringLiteral("KRUFileSeekError"));
    EXPECT_EQ(raised.reason, QStringLiteral("Could not seek: ") + testsupport::systemErrorText(EINVAL));
}

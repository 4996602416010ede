#include "KRUOffsetOutputStream.h"

#include "KRUMemoryOutputStream.h"
#include "KRUMoveableFileOutputStream.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"

#include "MutableData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>

using namespace streamtest;

TEST(KRUOffsetOutputStreamTest, PositionsCountFromWhereTheStreamBeneathStood)
{
    QTemporaryDir folder;
    Ref<KRUMoveableFileOutputStream> file = KRUMoveableFileOutputStream::create(folder.filePath(QStringLiteral("f")));
    const QByteArray head = pattern(1000);
    file->writeBuffer(head.constData(), 1000);
    Ref<KRUOffsetOutputStream> stream = KRUOffsetOutputStream::create(file);
    EXPECT_EQ(stream->offset(), 0);
    stream->writeBuffer("0123456789abcdef", 16);
    stream->seekToOffset(10, SEEK_SET);
    EXPECT_EQ(file->offset(), 1010);
    stream->seekToOffset(-4, SEEK_CUR);
    EXPECT_EQ(file->offset(), 1006);
    EXPECT_EQ(stream->offset(), 6);
    stream->seekToOffset(-1, SEEK_END);
    EXPECT_EQ(stream->offset(), 15);

    ASSERT_TRUE(stream->canCreateInputStream());
    Ref<KRUInputStream> input = stream->inputStream();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->offset(), 0);
    EXPECT_EQ(readAll(*input, 5), QByteArray("0123456789abcdef"));
    EXPECT_EQ(stream->closeLocalStream().get(), file.get());
}

TEST(KRUOffsetOutputStreamTest, AStreamBeneathBeforeTheOffsetIsReported)
{
    QTemporaryDir folder;
    Ref<KRUMoveableFileOutputStream> file = KRUMoveableFileOutputStream::create(folder.filePath(QStringLiteral("f")));
    file->writeBuffer("0123456789", 10);
    Ref<KRUOffsetOutputStream> stream = KRUOffsetOutputStream::create(file);
    file->seekToOffset(4, SEEK_SET);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(stream->offset(), -6);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("KRUOffsetOutputStream points before its offset")));
}

TEST(KRUOffsetOutputStreamTest, OverAMemoryStreamThereIsNothingToReadBack)
{
    const Ref<MutableData> data = MutableData::make(QByteArray("head"));
    Ref<KRUOffsetOutputStream> stream = KRUOffsetOutputStream::create(KRUMemoryOutputStream::create(data));
    stream->writeBuffer("tail", 4);
    EXPECT_EQ(stream->offset(), 4);
    EXPECT_FALSE(stream->canSeek());
    EXPECT_FALSE(stream->inputStream());
    stream->close();
    EXPECT_EQ(data->bytes(), QByteArray("headtail"));
}

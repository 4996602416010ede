#include "KRUMemoryOutputStream.h"

#include "StreamTestSupport.h"
#include "TestSupport.h"

#include "MutableData.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace streamtest;

TEST(KRUMemoryOutputStreamTest, AppendsToTheCallersData)
{
    const Ref<MutableData> data = MutableData::make(QByteArray("ab"));
    Ref<KRUMemoryOutputStream> stream = KRUMemoryOutputStream::create(data);
    EXPECT_EQ(stream->offset(), 2);
    stream->writeBuffer("cde", 3);
    stream->writeBuffer("", 0);
    EXPECT_EQ(stream->offset(), 5);
    stream->close();
    stream->writeBuffer("f", 1);
    EXPECT_EQ(data->bytes(), QByteArray("abcdef"));
    EXPECT_FALSE(stream->closeLocalStream());
    EXPECT_FALSE(stream->canCreateInputStream());
}

TEST(KRUMemoryOutputStreamTest, SeekingIsReportedAndMovesNothing)
{
    const Ref<MutableData> data = MutableData::make();
    Ref<KRUMemoryOutputStream> stream = KRUMemoryOutputStream::create(data);
    stream->writeBuffer("abc", 3);
    EXPECT_EQ(raisedBy([&] { stream->seekToOffset(0, SEEK_SET); }).name, QStringLiteral("AssertionFailure"));
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    stream->seekToOffset(0, SEEK_SET);
    stream->writeBuffer("d", 1);
    EXPECT_EQ(data->bytes(), QByteArray("abcd"));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Not implemented")));
}

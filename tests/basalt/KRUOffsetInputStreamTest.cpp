#include "KRUOffsetInputStream.h"

#include "KRUFileInputStream.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace streamtest;

TEST(KRUOffsetInputStreamTest, OffsetZeroIsTheInitialOffsetOfTheStreamBeneath)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    const QByteArray bytes = pattern(1000);
    writeFile(path, bytes);
    Ref<KRUFileInputStream> file = KRUFileInputStream::createWithPath(path, 0);
    Ref<KRUOffsetInputStream> stream = KRUOffsetInputStream::create(file, 512);
    EXPECT_EQ(stream->offset(), 0);
    char byte = 0;
    ASSERT_EQ(stream->readToBuffer(&byte, 1), 1u);
    EXPECT_EQ(byte, bytes[512]);
    stream->seekToOffset(10);
    EXPECT_EQ(file->offset(), 522);
    EXPECT_EQ(readAll(*stream, 77), bytes.mid(522));
    EXPECT_EQ(stream->offset(), 488);

    Ref<KRUOffsetInputStream> here = KRUOffsetInputStream::create(file);
    EXPECT_EQ(here->offset(), 0);
    EXPECT_EQ(stream->closeLocalStream().get(), file.get());
}

TEST(KRUOffsetInputStreamTest, AStreamBeneathBeforeTheOffsetIsReported)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    writeFile(path, pattern(100));
    Ref<KRUFileInputStream> file = KRUFileInputStream::createWithPath(path, 0);
    Ref<KRUOffsetInputStream> stream = KRUOffsetInputStream::create(file, 50);
    file->seekToOffset(20);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(stream->offset(), -30);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("KRUOffsetInputStream points before its offset")));
    stream->close();
    file->seekToOffset(0); // closed with the offset stream: reported, nothing moves
    EXPECT_EQ(file->offset(), 20);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Using a closed stream")));
}

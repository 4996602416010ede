#include "KRUCGDataConsumerUtils.h"

#include "StreamTestSupport.h"
#include "TestSupport.h"

#include "DataConsumer.h"
#include "MutableData.h"
#include "WeakRef.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <unistd.h>

using namespace streamtest;

TEST(KRUCGDataConsumerUtilsTest, DataConsumerAppendsAndKeepsTheData)
{
    Ref<MutableData> data = MutableData::make(QByteArray(">"));
    MutableData* raw = data.get();
    Ref<DataConsumer> consumer = KRUCreateNSMutableDataDataConsumer(data);
    ASSERT_TRUE(consumer);
    data.reset(); // the consumer keeps it
    EXPECT_EQ(consumer->putBytes("%PDF", 4), 4u);
    EXPECT_EQ(consumer->putBytes("-1.4", 4), 4u);
    EXPECT_EQ(raw->bytes(), QByteArray(">%PDF-1.4"));
    const WeakRef<MutableData> weak(raw);
    consumer.reset();
    EXPECT_FALSE(weak.lock());
}

TEST(KRUCGDataConsumerUtilsTest, NoConsumerForNilData)
{
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRUCreateNSMutableDataDataConsumer(nullptr));
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("KRUCreateNSMutableDataDataConsumer() given nil NSMutableData")});
    EXPECT_EQ(KRUPutBytesForNSMutableDataCGConsumer(nullptr, "x", 1), 0u);
}

TEST(KRUCGDataConsumerUtilsTest, FileConsumerWritesTheFileFromItsStartAndCutsTheOldTail)
{
    QTemporaryDir folder;
    const QString fresh = folder.filePath(QStringLiteral("fresh.pdf"));
    {
        Ref<DataConsumer> consumer = KRUCreateDirectToFileDataConsumer(fresh);
        ASSERT_TRUE(consumer);
        EXPECT_EQ(consumer->putBytes("new", 3), 3u);
    }
    EXPECT_EQ(fileContents(fresh), QByteArray("new"));

    const QString longer = folder.filePath(QStringLiteral("longer.pdf"));
    writeFile(longer, "an existing file much longer than what is written");
    {
        Ref<DataConsumer> consumer = KRUCreateDirectToFileDataConsumer(longer);
        ASSERT_TRUE(consumer);
        EXPECT_EQ(consumer->putBytes("short", 5), 5u);
    }
    EXPECT_EQ(fileContents(longer), QByteArray("short"));
}

TEST(KRUCGDataConsumerUtilsTest, FileConsumerFailures)
{
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRUCreateDirectToFileDataConsumer(QStringLiteral("/nonexistent-folder/out.pdf")));
    EXPECT_EQ(log.messages(),
              (QStringList{QStringLiteral("KRUCreateDirectToFileDataConsumer failed to create output file at "
                                          "/nonexistent-folder/out.pdf"),
                           QStringLiteral("Couldn't create file handle for writing to path: /nonexistent-folder/out.pdf")}));
    EXPECT_EQ(KRUPutBytesForDirectToFileCGConsumer(nullptr, "x", 1), 0u);
}

TEST(KRUCGDataConsumerUtilsTest, AFileThatTakesNoBytesMakesThePutFail)
{
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    testsupport::CapturedLog log;
    {
        Ref<DataConsumer> consumer = KRUCreateDirectToFileDataConsumer(QStringLiteral("/dev/full"));
        ASSERT_TRUE(consumer);
        // Fewer bytes than given tells the writer its output failed.
        EXPECT_EQ(consumer->putBytes("lost", 4), 0u);
    }
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().first().startsWith(QStringLiteral("KRUPutBytesForDirectToFileCGConsumer: ")));
}

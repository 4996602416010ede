#include "KRUMemoryInputStream.h"

#include "StreamTestSupport.h"

#include "MutableData.h"

#include <gtest/gtest.h>

using namespace streamtest;

TEST(KRUMemoryInputStreamTest, LendsPointersIntoTheData)
{
    const Ref<Data> data = Data::make(QByteArray("0123456789"));
    Ref<KRUMemoryInputStream> stream = KRUMemoryInputStream::create(data, 2, 6);
    const std::uint8_t* lent = nullptr;
    EXPECT_EQ(stream->readToOwnBuffer(&lent, 4), 4u);
    EXPECT_EQ(reinterpret_cast<const char*>(lent), data->bytes().constData() + 2);
    EXPECT_EQ(stream->offset(), 4);
    EXPECT_EQ(stream->readToOwnBuffer(&lent, 100), 2u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lent), 2), QByteArray("67"));
    EXPECT_EQ(stream->readToOwnBuffer(&lent, 100), 0u);
}

TEST(KRUMemoryInputStreamTest, SeeksUpToTheEndOfItsRange)
{
    Ref<KRUMemoryInputStream> stream = KRUMemoryInputStream::create(Data::make(pattern(10)));
    stream->seekToOffset(10);
    char byte = 0;
    EXPECT_EQ(stream->readToBuffer(&byte, 1), 0u);
    const Raised raised = raisedBy([&] { stream->seekToOffset(11); });
    EXPECT_EQ(raised.name, QStringLiteral("NSInvalidArgumentException"));
    EXPECT_EQ(raised.reason, QStringLiteral("Offset is too large."));
    EXPECT_FALSE(stream->seekWithinBufferToOffset(11));
    EXPECT_EQ(stream->offset(), 10);
    EXPECT_TRUE(stream->seekWithinBufferToOffset(3));
    EXPECT_EQ(stream->offset(), 3);
    EXPECT_EQ(readAll(*stream, 3), pattern(10).mid(3));
}

TEST(KRUMemoryInputStreamTest, RangesBeyondTheDataRaise)
{
    const Ref<Data> data = Data::make(pattern(10));
    EXPECT_FALSE(KRUMemoryInputStream::create(nullptr));
    EXPECT_FALSE(KRUMemoryInputStream::create(nullptr, 0, 0));
    for (auto range : {std::pair<std::uint32_t, std::uint32_t>{0, 11}, {5, 6}, {11, 0}, {0xFFFFFFFF, 2}}) {
        const Raised raised = raisedBy([&] { KRUMemoryInputStream::create(data, range.first, range.second); });
        EXPECT_EQ(raised.reason, QStringLiteral("Bad data range.")) << range.first << "+" << range.second;
    }
    EXPECT_TRUE(KRUMemoryInputStream::create(data, 10, 0));
}

TEST(KRUMemoryInputStreamTest, ChangesToMutableDataAfterwardsAreNotSeen)
{
    const Ref<MutableData> data = MutableData::make(QByteArray("abcdef"));
    Ref<KRUMemoryInputStream> stream = KRUMemoryInputStream::create(data);
    data->setData(QByteArray("zz"));
    EXPECT_EQ(readAll(*stream, 4), QByteArray("abcdef"));
    EXPECT_FALSE(stream->closeLocalStream());
}

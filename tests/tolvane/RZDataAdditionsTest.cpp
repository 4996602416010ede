#include "RZDataAdditions.h"

#include <gtest/gtest.h>

namespace {

TEST(RZDataAdditionsTest, DigestsAreLowercaseHexadecimal)
{
    EXPECT_EQ(SHA1(QByteArray("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(SHA1(QByteArray()), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_EQ(adler32String(QByteArray("Wikipedia")), QStringLiteral("11e60398"));
    EXPECT_EQ(adler32String(QByteArray()), QStringLiteral("00000001"));
}

TEST(RZDataAdditionsTest, CompressionTakesAtMostOneMegabyteLessOneByte)
{
    QByteArray largest(0xFFFFF, 'x');
    for (qsizetype i = 0; i < largest.size(); i += 7)
        largest[i] = char(i);
    const QByteArray packed = dataByCompressing(largest);
    ASSERT_FALSE(packed.isEmpty());
    EXPECT_EQ(packed.left(4), QByteArray::fromHex("000fffff"));
    EXPECT_EQ(dataByUncompressing(packed), largest);
    EXPECT_TRUE(dataByCompressing(QByteArray(0x100000, 'x')).isNull());
    EXPECT_EQ(dataByUncompressing(dataByCompressingWithLevel(QByteArray("caption"), 9)), QByteArray("caption"));
    const QByteArray empty = dataByUncompressing(dataByCompressing(QByteArray("")));
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(RZDataAdditionsTest, UncompressingRefusesWhatCannotBeTheOutputOfCompressing)
{
    const QByteArray ten = dataByCompressing(QByteArray("0123456789"));
    QByteArray countTooSmall = ten;
    countTooSmall[3] = 5;
    QByteArray countTooLarge = ten;
    countTooLarge[1] = 0x10;
    QByteArray countLargerThanStream = ten;
    countLargerThanStream[3] = 20; // fewer bytes than stated are accepted
    const struct {
        const char* what;
        QByteArray input;
        QByteArray expected;
    } cases[] = {
        {"fewer than 4 bytes", QByteArray("\0\0\0", 3), QByteArray()},
        {"stream longer than its count", countTooSmall, QByteArray()},
        {"count above the limit", countTooLarge, QByteArray()},
        {"damaged stream", ten.left(4) + QByteArray("not zlib"), QByteArray()},
        {"count larger than the stream", countLargerThanStream, QByteArray("0123456789")},
    };
    for (const auto& test : cases)
        EXPECT_EQ(dataByUncompressing(test.input), test.expected) << test.what;
}

} // namespace

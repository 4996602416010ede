#include "KRUCrc32Combine.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {
std::uint32_t crcOf(const QByteArray& bytes)
{
    return std::uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                               uInt(bytes.size())));
}
} // namespace

TEST(KRUCrc32CombineTest, CombinesTheCrcsOfAdjacentBlocks)
{
    EXPECT_EQ(crcOf("ab"), 0x9E83486Du);
    EXPECT_EQ(crcOf("c"), 0x06B9DF6Fu);
    EXPECT_EQ(KRUCrc32Combine(0x9E83486Du, 0x06B9DF6Fu, 1), 0x352441C2u);
    EXPECT_EQ(KRUCrc32Combine(0x9E83486Du, 0x06B9DF6Fu, 0), 0x9E83486Du);
}

TEST(KRUCrc32CombineTest, EqualsTheCrcOfTheJoinedBlocks)
{
    const QByteArray bytes = streamtest::pattern(3 * 1048576 + 123);
    for (qsizetype split : {qsizetype(0), qsizetype(1), qsizetype(1048576), qsizetype(2 * 1048576 + 7), bytes.size() - 1}) {
        SCOPED_TRACE(split);
        const QByteArray first = bytes.left(split);
        const QByteArray second = bytes.mid(split);
        EXPECT_EQ(KRUCrc32Combine(crcOf(first), crcOf(second), std::uint64_t(second.size())), crcOf(bytes));
    }
    // Block by block, as a flattened movie is summed in 1 MiB blocks.
    std::uint32_t crc = crcOf(QByteArray());
    for (qsizetype at = 0; at < bytes.size(); at += 1048576) {
        const QByteArray block = bytes.mid(at, 1048576);
        crc = KRUCrc32Combine(crc, crcOf(block), std::uint64_t(block.size()));
    }
    EXPECT_EQ(crc, crcOf(bytes));
}

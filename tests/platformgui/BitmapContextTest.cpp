#include "BitmapContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(BitmapContextTest, DrawsIntoTheCallersWordsAndLeavesRowPaddingAlone)
{
    // Two pixels a row and four bytes of padding, preset to a marker.
    std::vector<std::uint8_t> memory(2 * 12, 0xAB);
    for (int y = 0; y < 2; ++y)
        std::memset(memory.data() + y * 12, 0, 8);
    {
        Ref<BitmapContext> context
            = BitmapContext::make(memory.data(), 2, 2, 12, BitmapContext::Format::PremultipliedARGB32);
        ASSERT_TRUE(context);
        context->setShouldAntialias(false);
        context->setFillColor(*GraphicsColor::makeRGB(1, 0, 0));
        context->fillRect(Rect::makeXYWH(0, 0, 1, 1)); // the lower-left pixel: row 1 in memory
    }
    std::uint32_t word;
    std::memcpy(&word, memory.data() + 12, 4);
    EXPECT_EQ(word, 0xFFFF0000u);
    std::memcpy(&word, memory.data(), 4);
    EXPECT_EQ(word, 0u);
    for (int y = 0; y < 2; ++y) {
        for (int i = 8; i < 12; ++i)
            EXPECT_EQ(memory[std::size_t(y * 12 + i)], 0xAB);
    }
}

TEST(BitmapContextTest, EightBitFormatsTakeCoverageAndGrey)
{
    std::vector<std::uint8_t> alpha(4, 0);
    {
        Ref<BitmapContext> context = BitmapContext::make(alpha.data(), 4, 1, 4, BitmapContext::Format::Alpha8);
        ASSERT_TRUE(context);
        context->setShouldAntialias(false);
        context->setFillColor(*GraphicsColor::makeRGB(0, 0, 0, 0.5f));
        context->fillRect(Rect::makeXYWH(0, 0, 2, 1));
    }
    EXPECT_EQ(alpha[0], 128);
    EXPECT_EQ(alpha[2], 0);

    std::vector<std::uint8_t> grey(4, 0);
    {
        Ref<BitmapContext> context = BitmapContext::make(grey.data(), 4, 1, 4, BitmapContext::Format::Gray8);
        ASSERT_TRUE(context);
        context->setShouldAntialias(false);
        context->setFillColor(*GraphicsColor::makeRGB(1, 1, 1));
        context->fillRect(Rect::makeXYWH(2, 0, 2, 1));
    }
    EXPECT_EQ(grey[0], 0);
    EXPECT_EQ(grey[3], 255);
}

TEST(BitmapContextTest, RefusesMissingMemoryAndShortRows)
{
    std::vector<std::uint8_t> memory(16);
    EXPECT_FALSE(BitmapContext::make(nullptr, 1, 1, 4, BitmapContext::Format::PremultipliedARGB32));
    EXPECT_FALSE(BitmapContext::make(memory.data(), 2, 1, 7, BitmapContext::Format::PremultipliedARGB32));
    EXPECT_FALSE(BitmapContext::make(memory.data(), 0, 1, 4, BitmapContext::Format::Alpha8));
    EXPECT_TRUE(BitmapContext::make(memory.data(), 2, 2, 8, BitmapContext::Format::PremultipliedARGB32));
}

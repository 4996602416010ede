#include "TextBreakLocator.h"

#include "CharacterSet.h"

#include <gtest/gtest.h>

namespace {

std::uint32_t textBreakAfter(const TextBreakLocator& locator, const QString& text, std::uint32_t offset, unsigned options)
{
    std::uint32_t found = 0xFFFFFFFF;
    const int status = locator.findBreak(reinterpret_cast<const char16_t*>(text.constData()), std::uint32_t(text.size()),
                                         offset, options, &found);
    return status == 0 ? found : 0xFFFFFFFF;
}

TEST(TextBreakLocatorTest, FindsWordBreaksBothWays)
{
    int status = -1;
    std::unique_ptr<TextBreakLocator> words = TextBreakLocator::create(TextBreakLocator::Type::Word, QString(), &status);
    ASSERT_TRUE(words);
    EXPECT_EQ(status, 0);
    const QString text = QStringLiteral("don't stop, now");
    EXPECT_EQ(textBreakAfter(*words, text, 0, 0), 5u) << "no break at the apostrophe";
    EXPECT_EQ(textBreakAfter(*words, text, 5, 0), 6u);
    EXPECT_EQ(textBreakAfter(*words, text, 10, 0), 11u) << "the comma alone";
    EXPECT_EQ(textBreakAfter(*words, text, 3, TextBreakLocator::Backwards), 0u);
    EXPECT_EQ(textBreakAfter(*words, text, 8, TextBreakLocator::Backwards), 6u);
    EXPECT_EQ(textBreakAfter(*words, text, 15, 0), 0xFFFFFFFFu) << "nothing after the end";
    EXPECT_EQ(words->findBreak(reinterpret_cast<const char16_t*>(text.constData()), 15, 0, TextBreakLocator::Backwards, nullptr),
              TextBreakLocator::NoBreak);
    EXPECT_EQ(words->findBreak(reinterpret_cast<const char16_t*>(text.constData()), 15, 16, 0, nullptr),
              TextBreakLocator::BadArgument);
}

TEST(TextBreakLocatorTest, FindsLineBreakOpportunities)
{
    std::unique_ptr<TextBreakLocator> lines = TextBreakLocator::create(TextBreakLocator::Type::Line, QStringLiteral("en_US"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->type(), TextBreakLocator::Type::Line);
    const QString text = QStringLiteral("one two-three");
    EXPECT_EQ(textBreakAfter(*lines, text, 0, 0), 4u) << "after the space";
    EXPECT_EQ(textBreakAfter(*lines, text, 4, 0), 8u) << "after the hyphen";
}

TEST(TextBreakLocatorTest, IllegalCharactersAreTheUnassignedOnes)
{
    const CharacterSet illegal = CharacterSet::illegalCharacters();
    EXPECT_TRUE(illegal.contains(0x0378));
    EXPECT_TRUE(illegal.contains(0xFFFF));
    EXPECT_FALSE(illegal.contains(u'a'));
    EXPECT_FALSE(illegal.contains(0x0001));
}

} // namespace

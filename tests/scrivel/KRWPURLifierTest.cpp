#include "KRWPURLifier.h"

#include "URL.h"

#include <gtest/gtest.h>

namespace {

TEST(KRWPURLifierTest, FindsAddressesWithAndWithoutSchemes)
{
    struct Case {
        const char* text;
        bool partial;
        std::vector<std::pair<Range, const char*>> expected;
    } cases[] = {
        {"see http://example.com/a?b=1.", false, {{{4, 24}, "http://example.com/a?b=1"}}},
        {"(https://tolvane.test/x)", false, {{{1, 22}, "https://tolvane.test/x"}}},
        {"mail mailto:me@example.com now", false, {{{5, 21}, "mailto:me@example.com"}}},
        {"go to www.example.com, or write to me@example.org.", false, {}},
        {"go to www.example.com, or write to me@example.org.",
         true,
         {{{6, 15}, "http://www.example.com"}, {{35, 14}, "mailto:me@example.org"}}},
        {"http://www.example.com twice", true, {{{0, 22}, "http://www.example.com"}}},
        {"no links here", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const auto matches =
            KRWPURLifier::urlMatchesForString(text, Range{0, std::uint32_t(text.size())}, c.partial);
        ASSERT_EQ(matches.size(), c.expected.size());
        for (std::size_t i = 0; i < matches.size(); ++i) {
            EXPECT_EQ(matches[i].range, c.expected[i].first);
            EXPECT_EQ(matches[i].url->url().toString(), QString::fromLatin1(c.expected[i].second));
        }
    }
}

TEST(KRWPURLifierTest, OnlyTheRangeIsSearchedAndRangesStayAbsolute)
{
    const QString text = QStringLiteral("http://a.test and http://b.test");
    auto matches = KRWPURLifier::urlMatchesForString(text, Range{14, 17}, false);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].range, (Range{18, 13}));
    EXPECT_TRUE(KRWPURLifier::urlMatchesForString(text, Range{100, 5}, true).empty());
}

} // namespace

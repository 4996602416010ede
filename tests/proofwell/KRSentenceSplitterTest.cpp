#include "KRSentenceSplitter.h"

#include <gtest/gtest.h>

namespace {

struct SentenceCase {
    const char* name;
    const char* text;
    std::uint32_t index;
    bool includeWhitespace;
    Range expected;
};

TEST(KRSentenceSplitterTest, FindsTheSentenceAroundAnIndex)
{
    // "One two. Three four? Five" : sentences at 0 (9 with its space), 9 (12) and 21 (4).
    const SentenceCase cases[] = {
        {"first sentence with its space", "One two. Three four? Five", 0, true, {0, 9}},
        {"first sentence without its space", "One two. Three four? Five", 3, false, {0, 8}},
        {"the space after a sentence belongs to it", "One two. Three four? Five", 8, true, {0, 9}},
        {"middle sentence", "One two. Three four? Five", 12, true, {9, 12}},
        {"last sentence without a full stop", "One two. Three four? Five", 23, true, {21, 4}},
        {"an index at the end is in the last sentence", "One two. Three four? Five", 25, true, {21, 4}},
        {"index past the end", "One two.", 9, true, Range::notFound()},
        {"empty text", "", 0, true, Range::notFound()},
    };
    for (const SentenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Range found = KRSentenceSplitter::sharedInstance().rangeOfSentenceAtIndex(
            c.index, QString::fromUtf8(c.text), QStringLiteral("en"), c.includeWhitespace);
        EXPECT_EQ(found.location, c.expected.location);
        EXPECT_EQ(found.length, c.expected.length);
    }
}

TEST(KRSentenceSplitterTest, AnUnknownLanguageUsesTheCommonRules)
{
    const Range found = KRSentenceSplitter::sharedInstance().rangeOfSentenceAtIndex(
        10, QStringLiteral("Erst das. Dann dies."), QStringLiteral("xx_NOWHERE"), true);
    EXPECT_EQ(found.location, 10u);
    EXPECT_EQ(found.length, 10u);
}

} // namespace

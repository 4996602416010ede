#include "AttributedString.h"

#include "Dictionary.h"
#include "Number.h"
#include "String.h"
#include "Exception.h"

#include <gtest/gtest.h>

TEST(AttributedStringTest, RunsSplitMergeAndFollowEdits)
{
    const Ref<MutableAttributedString> text = MutableAttributedString::make(QStringLiteral("hello world"));
    text->addAttribute(AttributeName::UnderlineStyle, Number::fromInt(1), {2, 5});
    Range run;
    EXPECT_FALSE(text->attributeAtIndex(AttributeName::UnderlineStyle, 0, &run));
    EXPECT_EQ(run, Range(0, 2));
    EXPECT_TRUE(text->attributeAtIndex(AttributeName::UnderlineStyle, 4, &run));
    EXPECT_EQ(run, Range(2, 5));

    // Inserted text takes the attributes of the character it replaces or follows.
    text->replaceCharactersInRange({3, 0}, QStringLiteral("XX"));
    EXPECT_EQ(text->string(), QStringLiteral("helXXlo world"));
    EXPECT_TRUE(text->attributeAtIndex(AttributeName::UnderlineStyle, 3, &run));
    EXPECT_EQ(run, Range(2, 7));

    text->removeAttribute(AttributeName::UnderlineStyle, {0, text->length()});
    text->attributesAtIndex(0, &run);
    EXPECT_EQ(run, Range(0, 13));

    text->deleteCharactersInRange({0, 5});
    EXPECT_EQ(text->string(), QStringLiteral("lo world"));
    EXPECT_EQ(text->attributedSubstringFromRange({3, 5})->string(), QStringLiteral("world"));
    EXPECT_THROW(text->attributesAtIndex(8), Exception);
    EXPECT_TRUE(text->copy()->isEqual(text.get()));
}

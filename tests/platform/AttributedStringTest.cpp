#include "AttributedString.h"

#include "Dictionary.h"
#include "ParagraphStyle.h"
#include "TextBlock.h"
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

TEST(AttributedStringTest, ReplacingWithAttributedTextKeepsItsAttributes)
{
    Ref<MutableAttributedString> text =
        MutableAttributedString::make(QStringLiteral("a-c"), Dictionary::make({{AttributeName::Kern, Number::fromInt(1)}}));
    const Ref<AttributedString> middle =
        AttributedString::make(QStringLiteral("BB"), Dictionary::make({{AttributeName::Ligature, Number::fromInt(2)}}));
    text->replaceCharactersInRange(Range{1, 1}, *middle);
    EXPECT_EQ(text->string(), QStringLiteral("aBBc"));
    Range run;
    EXPECT_TRUE(text->attributeAtIndex(AttributeName::Ligature, 1, &run));
    EXPECT_EQ(run, Range(1, 2));
    EXPECT_FALSE(text->attributeAtIndex(AttributeName::Kern, 2)) << "the new text has only its own attributes";
    text->insertAttributedString(*AttributedString::make(QStringLiteral("!")), 4);
    EXPECT_EQ(text->string(), QStringLiteral("aBBc!"));
    text->addAttributes(Dictionary::make({{AttributeName::Kern, Number::fromInt(3)}, {AttributeName::Superscript, Number::fromInt(1)}}).get(),
                        Range{0, 2});
    EXPECT_EQ(objectCast<Number>(text->attributeAtIndex(AttributeName::Kern, 1))->intValue(), 3);
    EXPECT_TRUE(text->attributeAtIndex(AttributeName::Ligature, 1)) << "attributes not named stay";
    EXPECT_FALSE(text->attributeAtIndex(AttributeName::Superscript, 2));
}

TEST(AttributedStringTest, FixingAttributesMendsAttachmentsAndParagraphStyles)
{
    const Ref<ParagraphStyle> first = ParagraphStyle::make();
    Ref<MutableParagraphStyle> second = MutableParagraphStyle::make();
    second->setHeadIndent(9);
    Ref<MutableAttributedString> text = MutableAttributedString::make(QStringLiteral("ab\uFFFCc\nde"));
    text->addAttribute(AttributeName::ParagraphStyle, first, Range{0, 2});
    text->addAttribute(AttributeName::ParagraphStyle, second, Range{2, 5});
    text->addAttribute(AttributeName::Attachment, String::make(QStringLiteral("picture")), Range{1, 3});
    text->fixAttributesInRange(Range{0, text->length()});

    EXPECT_FALSE(text->attributeAtIndex(AttributeName::Attachment, 1)) << "not an attachment character";
    EXPECT_TRUE(text->attributeAtIndex(AttributeName::Attachment, 2));
    EXPECT_FALSE(text->attributeAtIndex(AttributeName::Attachment, 3));
    Range run;
    EXPECT_EQ(text->attributeAtIndex(AttributeName::ParagraphStyle, 3, &run), first)
        << "a paragraph takes its first character's style";
    EXPECT_EQ(run, Range(0, 5));
    EXPECT_EQ(text->attributeAtIndex(AttributeName::ParagraphStyle, 5), second);
}

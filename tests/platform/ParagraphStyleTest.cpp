#include "ParagraphStyle.h"
#include "TextBlock.h"

#include "Dictionary.h"

#include <gtest/gtest.h>

TEST(ParagraphStyleTest, CopiesKeepIndentsAndTabStopsAndEqualityComparesThem)
{
    Ref<MutableParagraphStyle> style = MutableParagraphStyle::make();
    style->setFirstLineHeadIndent(12);
    style->setHeadIndent(6);
    style->setTailIndent(-3);
    style->setTabStops({{TextAlignment::Center, 40, Dictionary::make()}});

    const Ref<Object> copy = style->copy();
    const Ref<Object> mutableCopy = style->mutableCopy();
    for (const Ref<Object>& made : {copy, mutableCopy}) {
        const auto* madeStyle = objectCast<ParagraphStyle>(made.get());
        ASSERT_NE(madeStyle, nullptr);
        EXPECT_EQ(madeStyle->firstLineHeadIndent(), 12);
        EXPECT_EQ(madeStyle->headIndent(), 6);
        EXPECT_EQ(madeStyle->tailIndent(), -3);
        EXPECT_EQ(madeStyle->tabStops(), style->tabStops());
        EXPECT_TRUE(madeStyle->isEqual(style.get()));
    }
    EXPECT_FALSE(copy->isMemberOfClass(MutableParagraphStyle::staticClass()));
    EXPECT_TRUE(mutableCopy->isMemberOfClass(MutableParagraphStyle::staticClass()));

    struct Case {
        const char* name;
        void (*change)(MutableParagraphStyle&);
    };
    const Case cases[] = {
        {"first-line indent", [](MutableParagraphStyle& s) { s.setFirstLineHeadIndent(13); }},
        {"head indent", [](MutableParagraphStyle& s) { s.setHeadIndent(7); }},
        {"tail indent", [](MutableParagraphStyle& s) { s.setTailIndent(0); }},
        {"tab stops", [](MutableParagraphStyle& s) { s.setTabStops({}); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Ref<MutableParagraphStyle> changed = objectCast<MutableParagraphStyle>(style->mutableCopy());
        row.change(*changed);
        EXPECT_FALSE(changed->isEqual(style.get()));
    }
    EXPECT_TRUE(MutableParagraphStyle::make()->isEqual(ParagraphStyle::make().get())) << "the defaults are all 0";
}

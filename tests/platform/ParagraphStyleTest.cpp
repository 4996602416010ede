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
    style->setAlignment(TextAlignment::Justified);
    style->setLineHeightMultiple(1.25f);
    style->setMinimumLineHeight(10);
    style->setMaximumLineHeight(20);
    style->setParagraphSpacing(4);
    style->setParagraphSpacingBefore(2);
    style->setDefaultTabInterval(36);

    const Ref<Object> copy = style->copy();
    const Ref<Object> mutableCopy = style->mutableCopy();
    for (const Ref<Object>& made : {copy, mutableCopy}) {
        const auto* madeStyle = objectCast<ParagraphStyle>(made.get());
        ASSERT_NE(madeStyle, nullptr);
        EXPECT_EQ(madeStyle->firstLineHeadIndent(), 12);
        EXPECT_EQ(madeStyle->headIndent(), 6);
        EXPECT_EQ(madeStyle->tailIndent(), -3);
        EXPECT_EQ(madeStyle->tabStops(), style->tabStops());
        EXPECT_EQ(madeStyle->alignment(), TextAlignment::Justified);
        EXPECT_EQ(madeStyle->lineHeightMultiple(), 1.25f);
        EXPECT_EQ(madeStyle->minimumLineHeight(), 10);
        EXPECT_EQ(madeStyle->maximumLineHeight(), 20);
        EXPECT_EQ(madeStyle->paragraphSpacing(), 4);
        EXPECT_EQ(madeStyle->paragraphSpacingBefore(), 2);
        EXPECT_EQ(madeStyle->defaultTabInterval(), 36);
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
        {"alignment", [](MutableParagraphStyle& s) { s.setAlignment(TextAlignment::Left); }},
        {"line height multiple", [](MutableParagraphStyle& s) { s.setLineHeightMultiple(1); }},
        {"minimum line height", [](MutableParagraphStyle& s) { s.setMinimumLineHeight(11); }},
        {"maximum line height", [](MutableParagraphStyle& s) { s.setMaximumLineHeight(21); }},
        {"space after", [](MutableParagraphStyle& s) { s.setParagraphSpacing(5); }},
        {"space before", [](MutableParagraphStyle& s) { s.setParagraphSpacingBefore(3); }},
        {"default tab interval", [](MutableParagraphStyle& s) { s.setDefaultTabInterval(0); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Ref<MutableParagraphStyle> changed = objectCast<MutableParagraphStyle>(style->mutableCopy());
        row.change(*changed);
        EXPECT_FALSE(changed->isEqual(style.get()));
    }
    EXPECT_TRUE(MutableParagraphStyle::make()->isEqual(ParagraphStyle::make().get())) << "the defaults are all 0";
    EXPECT_EQ(ParagraphStyle::make()->alignment(), TextAlignment::Natural);
}

TEST(ParagraphStyleTest, TabStopsKeepTheirKindAndOrder)
{
    const struct {
        TextTabType type;
        TextAlignment alignment;
    } kinds[] = {{TextTabType::Left, TextAlignment::Left},
                 {TextTabType::Right, TextAlignment::Right},
                 {TextTabType::Center, TextAlignment::Center},
                 {TextTabType::Decimal, TextAlignment::Right}};
    for (const auto& kind : kinds) {
        const TextTab tab = TextTab::withType(kind.type, 10);
        EXPECT_EQ(tab.alignment, kind.alignment);
        EXPECT_EQ(tab.tabStopType(), kind.type);
    }
    EXPECT_EQ((TextTab{TextAlignment::Natural, 5, nullptr}).tabStopType(), TextTabType::Left);

    Ref<MutableParagraphStyle> style = MutableParagraphStyle::make();
    style->addTabStop(TextTab::withType(TextTabType::Left, 30));
    style->addTabStop(TextTab::withType(TextTabType::Center, 10));
    style->addTabStop(TextTab::withType(TextTabType::Right, 30));
    ASSERT_EQ(style->tabStops().size(), 3u);
    EXPECT_EQ(style->tabStops()[0].location, 10);
    EXPECT_EQ(style->tabStops()[1].alignment, TextAlignment::Left) << "a stop at the same place goes after";
    EXPECT_EQ(style->tabStops()[2].alignment, TextAlignment::Right);
    style->removeTabStop(0);
    style->removeTabStop(7);
    EXPECT_EQ(style->tabStops().size(), 2u);
}

#include "KRWPUnderlineState.h"

#include "KRWPCharacterStyle.h"
#include "KRWPDrawingState.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelListSupport.h"

#include "KRSStylesheet.h"

#include "Font.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kQVRN = 0x5156524Eu;

class KRWPUnderlineStateTest : public ::testing::Test {
protected:
    void SetUp() override { sheet = scriveltest::makeListStylesheet(); }

    Ref<KRWPUnderlineState> state(Range range, float size, std::uint32_t count, bool byWord, float baseline,
                                  std::uint32_t kind = 0)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(Number::fromBool(byWord), KRWPWordUnderlineProperty());
        Ref<KRSStyle> style = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QString(),
                                                        QStringLiteral("char-%1").arg(++made), QString(), map.get(),
                                                        false);
        const KRSStyle* styles[] = {style.get()};
        KRWPDrawingState drawing;
        drawing.mApplicationKind = kind;
        return KRWPUnderlineState::create(range, Font::make(QStringLiteral("DejaVuSans"), size).get(), styles, 1, count,
                                          &drawing, baseline);
    }

    Ref<KRSStylesheet> sheet;
    int made = 0;
};

TEST_F(KRWPUnderlineStateTest, KeepsTheRunsMeasures)
{
    const Ref<KRWPUnderlineState> underline = state({4, 6}, 12, 2, true, 30.5f, kQVRN);
    EXPECT_EQ(underline->range(), (Range{4, 6}));
    EXPECT_EQ(underline->count(), 2u);
    EXPECT_TRUE(underline->byWord());
    EXPECT_EQ(underline->baseline(), 30.5f);
    EXPECT_EQ(underline->metrics().mUnderlinePosition, 2.0f);
    EXPECT_EQ(underline->metrics().mUnderlineWidth, 0.5f);
    EXPECT_EQ(underline->metrics().mStrikeThruWidth, 0.5f);

    const Ref<KRWPUnderlineState> none = state({4, 6}, 12, 0, true, 30.5f, kQVRN);
    EXPECT_EQ(none->count(), 0u);
    EXPECT_FALSE(none->byWord()) << "a run without underline keeps nothing else";
    EXPECT_EQ(none->baseline(), 0.0f);
}

TEST_F(KRWPUnderlineStateTest, TouchingRunsOfTheSameKindMerge)
{
    struct Case {
        const char* name;
        Range second;
        std::uint32_t count;
        bool byWord;
        bool merges;
    } cases[] = {
        {"touching", {5, 3}, 1, false, true},
        {"gap between", {6, 3}, 1, false, false},
        {"other count", {5, 3}, 2, false, false},
        {"by word", {5, 3}, 1, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Ref<KRWPUnderlineState> first = state({0, 5}, 12, 1, false, 30);
        const Ref<KRWPUnderlineState> second = state(test.second, 18, test.count, test.byWord, 31);
        EXPECT_EQ(first->canMergeWith(second.get()), test.merges);
    }

    const Ref<KRWPUnderlineState> small = state({0, 5}, 12, 1, false, 30);
    const Ref<KRWPUnderlineState> large = state({5, 3}, 18, 1, false, 31);
    ASSERT_LT(small->metrics().mUnderlinePosition, large->metrics().mUnderlinePosition);
    const KRWPAdornmentMetrics expected = large->metrics();
    small->mergeWith(large.get());
    EXPECT_EQ(small->range(), (Range{0, 8}));
    EXPECT_EQ(small->metrics().mUnderlinePosition, expected.mUnderlinePosition);
    EXPECT_EQ(small->metrics().mUnderlineWidth, expected.mUnderlineWidth);
    EXPECT_EQ(small->metrics().mStrikeThruWidth, expected.mStrikeThruWidth);
    EXPECT_EQ(small->baseline(), 31.0f);
}

} // namespace

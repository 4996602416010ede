#include "KRWPTopicNumbers.h"

#include "KRWPContainer.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPListLabel.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbersHint.h"

#include "ScrivelListSupport.h"

#include "KRSStylesheet.h"

#include "Exception.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KRWPTopicNumbersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeListStylesheet();
        list = scriveltest::makeUniformListStyle(sheet.get(), QStringLiteral("list-numbers"), QStringLiteral("%L."));
        other = scriveltest::makeUniformListStyle(sheet.get(), QStringLiteral("list-others"), QStringLiteral("(%L)"));
        bullets = scriveltest::makeUniformListStyle(sheet.get(), QStringLiteral("list-bullets"), QStringLiteral("*"), 0);
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(Number::fromInt(1), KRWPListFirstTopicNumberProperty());
        parStyle = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("Body"),
                                             QStringLiteral("para-body"), QString(), map.get(), false);
        manager = KRWPLayoutManager::make(nullptr);
        numbers = KRWPTopicNumbers::create(manager.get());
        numbers->setCurContainerIndex(0);
    }

    /// Lays out one list paragraph: its label takes the next number and is recorded.
    Ref<KRWPListLabel> item(KRWPListStyle* style, int level, bool restart = false)
    {
        Ref<KRWPListLabel> label = KRWPListLabel::createWithLevel(level, numbers.get(), style, parStyle.get(), restart);
        numbers->setListLabelForList(style, level, label.get());
        return label;
    }
    std::uint32_t number(KRWPListStyle* style, int level, bool restart = false)
    {
        return item(style, level, restart)->topicNumber();
    }

    Ref<KRSStylesheet> sheet;
    KRWPListStyle* list = nullptr;
    KRWPListStyle* other = nullptr;
    KRWPListStyle* bullets = nullptr;
    Ref<KRSStyle> parStyle;
    Ref<KRWPLayoutManager> manager;
    Ref<KRWPTopicNumbers> numbers;
};

struct Step {
    int level;
    std::uint32_t expected;
};

TEST_F(KRWPTopicNumbersTest, DeeperLevelsStartAgainUnderANewShallowerItem)
{
    const Step steps[] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {0, 3}, {1, 1}, {2, 1}, {1, 2}, {2, 1}};
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << i++ << " at level " << step.level);
        EXPECT_EQ(number(list, step.level), step.expected);
    }
}

TEST_F(KRWPTopicNumbersTest, AShallowerLevelAfterADeeperStartCountsAsBegun)
{
    EXPECT_EQ(number(list, 1), 1u);
    EXPECT_EQ(number(list, 0), 2u) << "level 0 was begun when the list went deeper";
    EXPECT_EQ(number(list, 1), 1u);
}

TEST_F(KRWPTopicNumbersTest, ListsKeepSeparateNumbersAndAnonymousOverridesShareTheirParents)
{
    Ref<MutableDictionary> overrides = MutableDictionary::make();
    Ref<KRSStyle> local = sheet->anonymousStyleOfClass(KRWPListStyle::staticClass(), QStringLiteral("list-numbers"),
                                                        overrides.get(), false);
    auto* anonymous = objectCast<KRWPListStyle>(local.get());
    ASSERT_TRUE(anonymous && anonymous->isAnonymous());
    EXPECT_EQ(KRWPTopicNumbers::canonize(anonymous), list);

    EXPECT_EQ(number(list, 0), 1u);
    EXPECT_EQ(number(other, 0), 1u);
    EXPECT_EQ(number(list, 0), 2u);
    EXPECT_EQ(number(anonymous, 0), 3u) << "a paragraph's local override continues its list";
    EXPECT_EQ(number(other, 0), 2u);
    EXPECT_EQ(numbers->listCount(), 2u);
}

TEST_F(KRWPTopicNumbersTest, ABulletItemRestartsTheLevelsBelowIt)
{
    KRWPListStyle* mixed = scriveltest::makeListStyle(
        sheet.get(), QStringLiteral("list-mixed"),
        {{KRWPTextLabelFormat::make(QStringLiteral("*"), 0, 1)}, {KRWPTextLabelFormat::make(QStringLiteral("%L"), 1, 1)}});
    ASSERT_TRUE(mixed);
    EXPECT_EQ(number(mixed, 1), 1u);
    EXPECT_EQ(number(mixed, 1), 2u);
    const Ref<KRWPListLabel> bullet = item(mixed, 0);
    EXPECT_FALSE(bullet->isNumeric());
    EXPECT_FALSE(numbers->labelForList(mixed, 0)) << "bullets are not kept";
    EXPECT_EQ(number(mixed, 1), 1u);
}

TEST_F(KRWPTopicNumbersTest, RestartingParagraphsTakeTheFirstNumber)
{
    EXPECT_EQ(number(list, 0), 1u);
    EXPECT_EQ(number(list, 0), 2u);
    EXPECT_EQ(number(list, 0, true), 1u);
    EXPECT_EQ(number(list, 0), 2u) << "the list continues after the restarted number";
}

TEST_F(KRWPTopicNumbersTest, BackingUpUndoesAtMostThreeRecordings)
{
    for (int i = 0; i < 5; ++i)
        item(list, 0);
    ASSERT_EQ(numbers->labelForList(list, 0)->topicNumber(), 5u);
    numbers->backUpByOne();
    EXPECT_EQ(numbers->labelForList(list, 0)->topicNumber(), 4u) << "the displaced label comes back";
    numbers->backUpByOne();
    numbers->backUpByOne();
    EXPECT_EQ(numbers->labelForList(list, 0)->topicNumber(), 2u);
    numbers->backUpByOne();
    EXPECT_EQ(numbers->labelForList(list, 0)->topicNumber(), 2u) << "a fourth back-up changes nothing";
    EXPECT_EQ(number(list, 0), 3u);
}

TEST_F(KRWPTopicNumbersTest, BackingUpTheFirstLabelOfALevelLeavesTheShallowerOneCurrent)
{
    item(list, 0);
    item(list, 1);
    ASSERT_EQ(numbers->currentLevelForList(list), 1);
    numbers->backUpByOne();
    EXPECT_FALSE(numbers->labelForList(list, 1));
    EXPECT_EQ(numbers->currentLevelForList(list), 0);
    EXPECT_EQ(number(list, 1), 1u);
}

TEST_F(KRWPTopicNumbersTest, ParentIsTheNearestLabelAboveInTheSameList)
{
    item(list, 0);
    item(list, 0);
    item(other, 1);
    const Ref<KRWPListLabel> deep = item(list, 2);
    KRWPListLabel* parent = numbers->parentForLabel(deep.get());
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->level(), 0);
    EXPECT_EQ(parent->topicNumber(), 2u);
    EXPECT_FALSE(numbers->parentForLabel(numbers->labelForList(list, 0))) << "level 0 has no parent";
}

TEST_F(KRWPTopicNumbersTest, CopiesCountOnTheirOwn)
{
    item(list, 0);
    const Ref<KRWPTopicNumbers> copy = objectCast<KRWPTopicNumbers>(numbers->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(number(list, 0), 2u);
    EXPECT_EQ(copy->topicNumberForList(list, 0, 1), 2u) << "the copy still has only the first item";
    EXPECT_EQ(copy->curContainerIndex(), 0u);
}

TEST_F(KRWPTopicNumbersTest, SkippingIsOnlyForOutlines)
{
    item(list, 0);
    EXPECT_THROW(numbers->skipTopicNumberForList(list, 0, 1), Exception);
    EXPECT_EQ(number(list, 0), 2u);

    manager->setLayoutConfigFlags(KRWPLayoutManager::OutlineMode);
    numbers->skipTopicNumberForList(list, 0, 1);
    EXPECT_EQ(number(list, 0), 4u) << "the collapsed paragraph took number 3";
}

TEST_F(KRWPTopicNumbersTest, HintsRememberEveryLevelOfEveryList)
{
    item(list, 0);
    item(list, 0);
    item(list, 1);
    item(other, 0);
    const Ref<KRWPTopicNumbersHint> hint = numbers->allocHint();
    ASSERT_EQ(hint->entryCount(), 2u);
    const Ref<KRWPListLabel> second = hint->allocLabelForStyle(list, 0);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->topicNumber(), 2u);
    EXPECT_EQ(second->string(), QStringLiteral("2."));
    EXPECT_EQ(second->listStyle(), list);
    EXPECT_TRUE(hint->allocLabelForStyle(list, 1));
    EXPECT_FALSE(hint->allocLabelForStyle(list, 2)) << "no label at that level";
    EXPECT_FALSE(hint->allocLabelForStyle(bullets, 0)) << "no entry of that style";
}

} // namespace

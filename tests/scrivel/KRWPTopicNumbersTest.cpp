#include "KRWPTopicNumbers.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPListLabel.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPStorage.h"
#include "KRWPTextConstants.h"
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
        parStyle = scriveltest::makeListBodyStyle(sheet.get());
        manager = KRWPLayoutManager::make(nullptr);
        numbers = scriveltest::makeFirstContainerTopicNumbers(manager.get());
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

/// A chain of containers laid out before, so that numbering resumes in the middle of the text.
class KRWPTopicNumbersLookBackTest : public KRWPTopicNumbersTest {
protected:
    void SetUp() override
    {
        KRWPTopicNumbersTest::SetUp();
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("one\ntwo\nthree\nfour\n"));
        controller = KRWPController::create(storage.get());
        chain = KRWPLayoutManager::create(controller.get());
        for (std::uint32_t i = 0; i < 4; ++i)
            chain->addContainer(KRWPContainer::create(Rect::makeXYWH(0, 100 * float(i), 200, 100), chain.get(), i).get());
    }
    /// Lays a line with the label into the container.
    void addLine(std::uint32_t container, KRWPListLabel* label, std::uint32_t start)
    {
        Ref<KRWPLineFragment> line = KRWPLineFragment::create();
        line->setRange({start, 1});
        line->setListLabel(label);
        chain->containers()[container]->lineFragmentArray().push_back(line);
        if (label && label->isNumeric())
            chain->containers()[container]->setLayoutResultFlags(KRWPContainer::ShowsNumberedLabel);
    }
    /// Numbering that starts at the container.
    Ref<KRWPTopicNumbers> resumeAt(std::uint32_t container)
    {
        Ref<KRWPTopicNumbers> resumed = KRWPTopicNumbers::create(chain.get());
        resumed->setCurContainerIndex(container);
        return resumed;
    }

    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> chain;
};

TEST_F(KRWPTopicNumbersLookBackTest, NumbersContinueFromTheLabelsOfEarlierContainers)
{
    addLine(0, KRWPListLabel::createWithLevel(0, 1, list, QString()).get(), 0);
    addLine(1, KRWPListLabel::createWithLevel(0, 2, list, QString()).get(), 4);
    addLine(1, KRWPListLabel::createWithLevel(1, 1, list, QString()).get(), 8);
    // Container 2 shows no labels.
    const Ref<KRWPTopicNumbers> resumed = resumeAt(3);
    EXPECT_EQ(resumed->topicNumberForList(list, 0, 1), 3u);
    EXPECT_EQ(resumed->curContainerIndex(), 1u) << "the search stopped at the container with the label";
    EXPECT_EQ(resumed->topicNumberForList(list, 1, 1), 2u);
    EXPECT_EQ(resumed->topicNumberForList(other, 0, 1), 1u) << "a list that never showed starts afresh";
}

TEST_F(KRWPTopicNumbersLookBackTest, AHintStandsInForTheContainersBeforeIt)
{
    // What the containers before held, as saved: the list at 4 on level 0.
    item(list, 0);
    item(list, 0);
    item(list, 0);
    item(list, 0);
    chain->containers()[1]->setTopicNumbersHint(numbers->allocHint().get());
    chain->containers()[1]->setLayoutResultFlags(KRWPContainer::ShowsNumberedLabel);
    // An older label further back must not be reached.
    addLine(0, KRWPListLabel::createWithLevel(0, 9, list, QString()).get(), 0);

    const Ref<KRWPTopicNumbers> resumed = resumeAt(3);
    EXPECT_EQ(resumed->topicNumberForList(list, 0, 1), 5u);
    EXPECT_EQ(resumed->topicNumberForList(list, 1, 1), 1u) << "the hint had no level-1 label";
}

TEST_F(KRWPTopicNumbersLookBackTest, AnUnsetStateIsReported)
{
    const Ref<KRWPTopicNumbers> unset = KRWPTopicNumbers::create(chain.get());
    EXPECT_THROW(unset->topicNumberForList(list, 0, 1), Exception);
}

TEST_F(KRWPTopicNumbersLookBackTest, TheLabelTextIndentOfTheLineHoldingACharacter)
{
    KRWPListStyle* placed = scriveltest::makeListStyle(
        sheet.get(), QStringLiteral("list-placed"), {{KRWPTextLabelFormat::make(QStringLiteral("%L."), 1, 1), 10, 26}});
    chain->containers()[2]->setFrameBounds(Rect::makeXYWH(50, 200, 200, 100));
    addLine(2, KRWPListLabel::createWithLevel(0, 1, placed, QString()).get(), 8);
    chain->containers()[2]->lineFragmentArray().back()->setBoundsRect(Rect::makeXYWH(60, 0, 100, 12));
    chain->containers()[2]->setCharacterRange({8, 6});
    addLine(2, nullptr, 9);
    const Ref<KRWPTopicNumbers> resumed = resumeAt(0);
    float indent = 0;
    EXPECT_TRUE(resumed->currentLabelTextIndent(&indent, 8));
    EXPECT_EQ(indent, 36.0f + 60 - 50);
    EXPECT_FALSE(resumed->currentLabelTextIndent(&indent, 9)) << "the line has no label";
}

} // namespace

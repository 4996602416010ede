#include "KRWPLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"

#include "Number.h"

#include <gtest/gtest.h>


namespace {

class KRWPLayoutManagerKeepRulesTest : public ::testing::Test {
protected:
    void SetUp() override { sheet = scriveltest::makeLayoutStylesheet(document.get()); }
    void TearDown() override
    {
        if (manager)
            manager->cleanup();
        if (storage)
            storage->setController(nullptr);
    }
    KRWPParagraphStyle* paragraphStyle(std::initializer_list<std::pair<QString, Ref<Object>>> more = {})
    {
        return scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("paragraph-%1").arg(++made),
                                                   QStringLiteral("DejaVuSans"), 12, more);
    }
    void setUpText(const QString& text, int kind = KRWPStorageKindTextBox)
    {
        storage = KRWPStorage::create(sheet.get(), kind, text);
        controller = KRWPController::create(storage.get());
        controller->setServices(&document->services);
        manager = KRWPLayoutManager::create(controller.get());
        storage->setVisibleParagraphStyle(paragraphStyle(), {0, storage->length() + 1});
    }
    std::vector<std::uint32_t> lineStarts(const KRWPContainer& container) const
    {
        std::vector<std::uint32_t> starts;
        for (const Ref<KRWPLineFragment>& line : container.lineFragmentArray())
            starts.push_back(line->startCharIndex());
        return starts;
    }
    KRWPContainer* addContainer(const Rect& frame)
    {
        Ref<KRWPContainer> container = KRWPContainer::create(frame, manager.get(), manager->containerCount());
        manager->addContainer(container.get());
        return container.get();
    }
    Ref<scriveltest::LayoutTestDocument<>> document = scriveltest::LayoutTestDocument<>::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    int made = 0;
};

// Lines are 14 points apart: containers 30 high hold two lines, 44 three and 58 four.
const QString kFoxSentence = QStringLiteral("The quick brown fox jumps over the lazy dog");
const QString kThreeLineText = QStringLiteral("The quick brown fox jumps over the lazy dog and the quick brown fox");
const QString kFourLineText =
    QStringLiteral("The quick brown fox jumps over the lazy dog and the quick brown fox jumps over it again");

TEST_F(KRWPLayoutManagerKeepRulesTest, WidowControlKeepsNoParagraphLineAloneAtEitherSideOfABreak)
{
    struct Case {
        const char* name;
        QString text;
        float height;
        bool widows;
        std::vector<std::uint32_t> firstStarts;
        std::vector<std::uint32_t> secondStarts;
    } cases[] = {
        {"an orphan moves on", QStringLiteral("Lorem\n") + kFoxSentence, 30, true, {0}, {6, 26}},
        {"without widow control it stays", QStringLiteral("Lorem\n") + kFoxSentence, 30, false, {0, 6}, {26}},
        {"a widow pulls one line down", QStringLiteral("Lorem\n") + kFourLineText, 58, true, {0, 6, 26}, {50, 74}},
        {"without widow control it stays alone", QStringLiteral("Lorem\n") + kFourLineText, 58, false, {0, 6, 26, 50}, {74}},
        {"two lines of the paragraph above come down together", QStringLiteral("Lorem\n") + kThreeLineText, 44, true,
         {0}, {6, 26, 50}},
        {"a container the paragraph fills gives nothing that would leave one line", kThreeLineText, 30, true, {0, 20},
         {44}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        setUpText(test.text);
        storage->setVisibleParagraphStyle(paragraphStyle({{KRWPWidowControlProperty(), Number::fromInt(test.widows ? 2 : 0)}}),
                                          storage->paragraphRangeAtParIndex(storage->paragraphCount() - 1));
        KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 160, test.height));
        KRWPContainer* second = addContainer(Rect::makeXYWH(0, 0, 160, test.height));
        manager->layoutAll(0);
        EXPECT_EQ(lineStarts(*first), test.firstStarts);
        EXPECT_EQ(lineStarts(*second), test.secondStarts);
        EXPECT_EQ(first->range().max(), second->startCharIndex()) << "the containers still meet";
        EXPECT_EQ(second->range().max(), storage->length());
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutManagerKeepRulesTest, ParagraphsKeptWithTheNextAndLinesKeptTogetherMoveAsOne)
{
    KRWPParagraphStyle* heading = paragraphStyle({{KRWPKeepWithNextProperty(), Number::fromBool(true)}});
    KRWPParagraphStyle* together = paragraphStyle({{KRWPKeepLinesTogetherProperty(), Number::fromBool(true)}});
    struct Case {
        const char* name;
        QString text;
        std::vector<std::uint32_t> headings;
        KRWPParagraphStyle* lastStyle;
        float height;
        std::vector<std::uint32_t> firstStarts;
    } cases[] = {
        {"a heading at the bottom goes with its paragraph", QStringLiteral("Lorem\nHead\n") + kFoxSentence, {1}, nullptr, 30, {0}},
        {"a chain of headings goes together", QStringLiteral("Lorem\nOne\nTwo\n") + kFoxSentence, {1, 2}, nullptr, 44, {0}},
        {"a container of only headings keeps them", QStringLiteral("One\nTwo\n") + kFoxSentence, {0, 1}, nullptr, 30, {0, 4}},
        {"lines kept together leave together", QStringLiteral("Lorem\n") + kThreeLineText, {}, together, 44, {0}},
        {"with the heading before them", QStringLiteral("Lorem\nHead\n") + kFoxSentence, {1}, together, 44, {0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        setUpText(test.text);
        for (std::uint32_t index : test.headings)
            storage->setVisibleParagraphStyle(heading, storage->paragraphRangeAtParIndex(index));
        if (test.lastStyle)
            storage->setVisibleParagraphStyle(test.lastStyle,
                                              storage->paragraphRangeAtParIndex(storage->paragraphCount() - 1));
        KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 160, test.height));
        for (int i = 0; i < 2; ++i)
            addContainer(Rect::makeXYWH(0, 0, 160, test.height));
        manager->layoutAll(0);
        EXPECT_EQ(lineStarts(*first), test.firstStarts);
        EXPECT_EQ(manager->containerAtIndex(1)->startCharIndex(), first->range().max());
        EXPECT_EQ(manager->lastContainer()->range().max(), storage->length()) << "no text is lost";
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutManagerKeepRulesTest, TheLastContainerOfABoxHasNoNextToTakeLines)
{
    setUpText(QStringLiteral("Lorem\n") + kThreeLineText);
    storage->setVisibleParagraphStyle(paragraphStyle({{KRWPKeepLinesTogetherProperty(), Number::fromBool(true)}}),
                                      storage->paragraphRangeAtParIndex(1));
    KRWPContainer* only = addContainer(Rect::makeXYWH(0, 0, 160, 44));
    manager->layoutAll(0);
    EXPECT_EQ(lineStarts(*only), (std::vector<std::uint32_t>{0, 6, 26}));
}

TEST_F(KRWPLayoutManagerKeepRulesTest, AnEditBelowAWidowPullsLinesDownAgain)
{
    // The widow moves into being when one word makes the paragraph a line longer.
    setUpText(QStringLiteral("Lorem\n") + kThreeLineText);
    storage->setVisibleParagraphStyle(paragraphStyle({{KRWPWidowControlProperty(), Number::fromInt(2)}}),
                                      storage->paragraphRangeAtParIndex(1));
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 160, 58));
    KRWPContainer* second = addContainer(Rect::makeXYWH(0, 0, 160, 58));
    manager->layoutAll(0);
    ASSERT_EQ(lineStarts(*first), (std::vector<std::uint32_t>{0, 6, 26, 50}));
    const QString more = QStringLiteral(" jumps over it again");
    storage->insertString(more, storage->length());
    manager->layoutRange({storage->length() - std::uint32_t(more.size()), std::uint32_t(more.size())},
                         std::int32_t(more.size()), 0);
    EXPECT_EQ(lineStarts(*first), (std::vector<std::uint32_t>{0, 6, 26}));
    EXPECT_EQ(lineStarts(*second), (std::vector<std::uint32_t>{50, 74}));
    EXPECT_EQ(first->range(), (Range{0, 50}));
}

} // namespace

#include "KRWPParagraphStyleIterator.h"

#include "KRWPParagraphStyle.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct WalkedParagraph {
    KRSStyle* style;
    Range range;
    std::uint32_t index;
};

std::vector<WalkedParagraph> walkParagraphs(KRWPParagraphStyleIterator& iterator)
{
    std::vector<WalkedParagraph> paragraphs;
    for (int guard = 0; guard < 20; ++guard) {
        Range range{0, 0};
        std::uint32_t index = 0;
        KRSStyle* style = iterator.nextStyle(&range, &index);
        if (!style)
            break;
        paragraphs.push_back({style, range, index});
    }
    return paragraphs;
}

class KRWPParagraphStyleIteratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeStylesheet();
        // "abc\n" (0-3), "defgh\n" (4-9) and the empty last paragraph at 10.
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abc\ndefgh\n"));
        first = paragraphStyle("first");
        second = paragraphStyle("second");
        last = paragraphStyle("last");
        storage->setVisibleParagraphStyle(first.get(), {0, 1});
        storage->setVisibleParagraphStyle(second.get(), {4, 1});
        storage->setVisibleParagraphStyle(last.get(), {10, 0});
        controller = scriveltest::TestController::make();
        storage->setController(controller.get());
    }

    void TearDown() override { storage->setController(nullptr); }

    Ref<KRSStyle> paragraphStyle(const QString& name)
    {
        return sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), name, name, QString(), nullptr, false);
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRSStyle> first;
    Ref<KRSStyle> second;
    Ref<KRSStyle> last;
    Ref<scriveltest::TestController> controller;
};

} // namespace

TEST_F(KRWPParagraphStyleIteratorTest, TwoRangesInOneParagraphYieldItOnce)
{
    Ref<KRWPSelection> selection = KRWPSelection::create({4, 1}, controller.get());
    selection->addRange({7, 2});
    KRWPParagraphStyleIterator iterator(controller.get(), selection.get());
    const std::vector<WalkedParagraph> paragraphs = walkParagraphs(iterator);
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(paragraphs[0].style, second.get());
    EXPECT_EQ(paragraphs[0].range, (Range{4, 6}));
    EXPECT_EQ(paragraphs[0].index, 1u);
}

TEST_F(KRWPParagraphStyleIteratorTest, TheEmptyLastParagraphComesLastOnlyWhenAskedFor)
{
    for (const bool include : {false, true}) {
        SCOPED_TRACE(include ? "included" : "left out");
        Ref<KRWPSelection> selection = KRWPSelection::create({2, 8}, controller.get());
        KRWPParagraphStyleIterator iterator(controller.get(), selection.get(), include);
        const std::vector<WalkedParagraph> paragraphs = walkParagraphs(iterator);
        ASSERT_EQ(paragraphs.size(), include ? 3u : 2u);
        EXPECT_EQ(paragraphs[0].style, first.get());
        EXPECT_EQ(paragraphs[1].style, second.get());
        if (include) {
            EXPECT_EQ(paragraphs[2].style, last.get());
            EXPECT_EQ(paragraphs[2].range, (Range{10, 0}));
            EXPECT_EQ(paragraphs[2].index, 2u);
        }
    }
}

TEST_F(KRWPParagraphStyleIteratorTest, TheWholeStorageIncludesTheEmptyLastParagraph)
{
    KRWPParagraphStyleIterator iterator(storage.get());
    const std::vector<WalkedParagraph> paragraphs = walkParagraphs(iterator);
    ASSERT_EQ(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[0].range, (Range{0, 4}));
    EXPECT_EQ(paragraphs[1].range, (Range{4, 6}));
    EXPECT_EQ(paragraphs[2].range, (Range{10, 0}));
}

TEST_F(KRWPParagraphStyleIteratorTest, WithoutASelectionTheParagraphAtTheCaretIsWalked)
{
    const struct {
        const char* what;
        std::uint32_t caret;
        KRSStyle* expected;
    } rows[] = {
        {"inside a paragraph", 6, second.get()},
        {"in the empty last paragraph", 10, last.get()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        controller->pSetInsertionCharIndex(row.caret);
        KRWPParagraphStyleIterator iterator(controller.get());
        const std::vector<WalkedParagraph> paragraphs = walkParagraphs(iterator);
        ASSERT_EQ(paragraphs.size(), 1u);
        EXPECT_EQ(paragraphs[0].style, row.expected);
    }
}

TEST_F(KRWPParagraphStyleIteratorTest, ASelectionPastTheEndIsABadSelectionWalkedWithinTheText)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRWPSelection> selection = KRWPSelection::create({5, 30}, controller.get());
    KRWPParagraphStyleIterator iterator(controller.get(), selection.get());
    EXPECT_TRUE(log.messages().join(QStringLiteral("\n")).contains(QStringLiteral("Bad selection")));
    ASSERT_TRUE(iterator.selection());
    EXPECT_EQ(iterator.selection()->right(), storage->characterCount());
    const std::vector<WalkedParagraph> paragraphs = walkParagraphs(iterator);
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(paragraphs[0].style, second.get());
}

TEST_F(KRWPParagraphStyleIteratorTest, ATopicSelectionWithItsTrailingParagraphAnswersItLast)
{
    Ref<KRWPSelection> selection = KRWPSelection::create({4, 6}, controller.get());
    selection->setSelectionType(KRWPSelection::TopicSelection);
    selection->setTopicTrailingParIsSelected(true);
    KRWPParagraphStyleIterator iterator(controller.get(), selection.get());
    const std::vector<WalkedParagraph> paragraphs = walkParagraphs(iterator);
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0].style, second.get());
    EXPECT_EQ(paragraphs[1].style, last.get());
    EXPECT_EQ(paragraphs[1].range, (Range{10, 0}));
}

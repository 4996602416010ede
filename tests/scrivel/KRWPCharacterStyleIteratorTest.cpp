#include "KRWPCharacterStyleIterator.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPInsertionController.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct StyleRun {
    KRWPCharacterStyle* style;
    Range range;
};

std::vector<StyleRun> walkCharacterRuns(KRWPCharacterStyleIterator& iterator)
{
    std::vector<StyleRun> runs;
    for (int guard = 0; guard < 20; ++guard) {
        KRWPCharacterStyle* style = nullptr;
        Range range{0, 0};
        if (!iterator.nextCharacterStyle(&style, &range)) {
            EXPECT_EQ(style, nullptr) << "the style after the end is none";
            break;
        }
        runs.push_back({style, range});
    }
    return runs;
}

class KRWPCharacterStyleIteratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeStylesheet();
        // Two paragraphs, "abcdefghij\n" (0-10) and "klmnopqrst" (11-20), one character style
        // over all of it and a paragraph style of their own each.
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefghij\nklmnopqrst"));
        plain = characterStyle("plain");
        storage->addObject(plain.get(), kCharacterTable, {0, 21});
        body = paragraphStyle("body");
        heading = paragraphStyle("heading");
        storage->setVisibleParagraphStyle(body.get(), {0, 1});
        storage->setVisibleParagraphStyle(heading.get(), {11, 1});
        controller = scriveltest::TestController::make();
        storage->setController(controller.get());
    }

    void TearDown() override { storage->setController(nullptr); }

    Ref<KRWPCharacterStyle> characterStyle(const QString& name)
    {
        return objectCast<KRWPCharacterStyle>(
            sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), name, name, QString(), nullptr, false));
    }

    Ref<KRSStyle> paragraphStyle(const QString& name)
    {
        return sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), name, name, QString(), nullptr, false);
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPCharacterStyle> plain;
    Ref<KRSStyle> body;
    Ref<KRSStyle> heading;
    Ref<scriveltest::TestController> controller;
};

} // namespace

TEST_F(KRWPCharacterStyleIteratorTest, RunsAreClippedToEachRangeOfTheSelection)
{
    Ref<KRWPSelection> selection = KRWPSelection::create({1, 2}, controller.get());
    selection->addRange({5, 2});
    KRWPCharacterStyleIterator iterator(storage.get(), selection.get());
    const std::vector<StyleRun> runs = walkCharacterRuns(iterator);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].style, plain.get());
    EXPECT_EQ(runs[0].range, (Range{1, 2}));
    EXPECT_EQ(runs[1].style, plain.get());
    EXPECT_EQ(runs[1].range, (Range{5, 2}));
}

TEST_F(KRWPCharacterStyleIteratorTest, StoppingAtParagraphStyleChangesSplitsARunAtTheParagraph)
{
    const struct {
        const char* what;
        bool stop;
        std::vector<Range> expected;
    } rows[] = {
        {"one run across the paragraphs", false, {{5, 10}}},
        {"cut where the paragraph style changes", true, {{5, 6}, {11, 4}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Ref<KRWPSelection> selection = KRWPSelection::create({5, 10}, controller.get());
        KRWPCharacterStyleIterator iterator(controller.get(), selection.get(), row.stop);
        const std::vector<StyleRun> runs = walkCharacterRuns(iterator);
        ASSERT_EQ(runs.size(), row.expected.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].style, plain.get());
            EXPECT_EQ(runs[i].range, row.expected[i]);
        }
    }
}

TEST_F(KRWPCharacterStyleIteratorTest, AStyleChangeInsideTheSelectionEndsTheRun)
{
    Ref<KRWPCharacterStyle> bold = characterStyle("bold");
    storage->addObject(bold.get(), kCharacterTable, {3, 2});
    Ref<KRWPSelection> selection = KRWPSelection::create({2, 5}, controller.get());
    KRWPCharacterStyleIterator iterator(storage.get(), selection.get());
    const std::vector<StyleRun> runs = walkCharacterRuns(iterator);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].range, (Range{2, 1}));
    EXPECT_EQ(runs[1].style, bold.get());
    EXPECT_EQ(runs[1].range, (Range{3, 2}));
    EXPECT_EQ(runs[2].style, plain.get());
    EXPECT_EQ(runs[2].range, (Range{5, 2}));
}

TEST_F(KRWPCharacterStyleIteratorTest, AnEmptyRangeGivesOneEmptyRunWithTheStyleThere)
{
    Ref<KRWPSelection> selection = KRWPSelection::create({4, 0}, controller.get());
    KRWPCharacterStyleIterator iterator(storage.get(), selection.get());
    const std::vector<StyleRun> runs = walkCharacterRuns(iterator);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].style, plain.get());
    EXPECT_EQ(runs[0].range, (Range{4, 0}));
}

TEST_F(KRWPCharacterStyleIteratorTest, AnInsertionPointReportsTheCharacterBeforeItOrTheTypingStyle)
{
    Ref<KRWPCharacterStyle> before = characterStyle("before");
    storage->addObject(before.get(), kCharacterTable, {4, 1});
    Ref<KRWPCharacterStyle> typing = characterStyle("typing");
    const struct {
        const char* what;
        std::uint32_t caret;
        KRWPCharacterStyle* pending;
        KRWPCharacterStyle* expected;
    } rows[] = {
        {"at the start: the first character", 0, nullptr, plain.get()},
        {"at 5: the character at 4", 5, nullptr, before.get()},
        {"the pending typing style wins", 5, typing.get(), typing.get()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        controller->pSetInsertionCharIndex(row.caret);
        if (row.pending)
            controller->insertionController()->setCharStyle(row.pending);
        else
            controller->insertionController()->clearInsertionStyle();
        KRWPCharacterStyleIterator iterator(controller.get());
        const std::vector<StyleRun> runs = walkCharacterRuns(iterator);
        ASSERT_EQ(runs.size(), 1u) << "an insertion point answers once";
        EXPECT_EQ(runs[0].style, row.expected);
    }
}

TEST_F(KRWPCharacterStyleIteratorTest, AListLabelSelectionAnswersOnceWithTheLabelStyleOfItsLevel)
{
    KRWPListStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    auto* list = dynamic_cast<KRWPListStyle*>(sheet->styleWithIdentifier(KRWPListStyle::defaultStyleIdentifier()));
    ASSERT_TRUE(list);
    Ref<KRWPCharacterStyle> label = characterStyle("label");
    list->setCharacterStyleForLevel(label.get(), 1);
    ASSERT_EQ(list->characterStyleForLevel(1).get(), label.get());
    storage->setParagraphLevelAtParIndex(1, 1);
    Ref<KRWPSelection> selection = KRWPSelection::create({11, 1}, controller.get());
    selection->addRange({14, 1});
    selection->addRange({17, 1});
    selection->setSelectionType(KRWPSelection::ListLabelSelection);
    selection->setListStyle(list);
    KRWPCharacterStyleIterator iterator(storage.get(), selection.get());
    const std::vector<StyleRun> runs = walkCharacterRuns(iterator);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].style, label.get());
    EXPECT_EQ(runs[0].range, (Range{11, 1}));
}

TEST_F(KRWPCharacterStyleIteratorTest, ASelectionPastTheEndIsReportedAndCutToTheText)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRWPSelection> selection = KRWPSelection::create({15, 10}, controller.get());
    KRWPCharacterStyleIterator iterator(storage.get(), selection.get());
    EXPECT_TRUE(log.messages().join(QStringLiteral("\n")).contains(QStringLiteral("Invalid selection")));
    const std::vector<StyleRun> runs = walkCharacterRuns(iterator);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].range, (Range{15, 6}));
}

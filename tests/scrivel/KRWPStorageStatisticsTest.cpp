#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPChangeDeletion.h"
#include "KRWPController.h"
#include "KRWPStatistics.h"
#include "KRWPStorageSearchEngine.h"

#include "KRSStylesheet.h"
#include "KRUSearchPosition.h"
#include "KRYSession.h"

#include "CalendarDate.h"
#include "Number.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

/// A clock the statistics read, moved on by the counting itself: each paragraph counted takes a
/// millisecond.
double gStatisticsTestNow = 0;

class StatisticsTestEngine : public KRWPStorageSearchEngine {
    TV_OBJECT(StatisticsTestEngine)
public:
    static Ref<StatisticsTestEngine> make() { return Ref<StatisticsTestEngine>::adopt(new StatisticsTestEngine); }
    void lexicalCounts(const QString& string, std::uint32_t* words, std::uint32_t* characters,
                       std::uint32_t* whitespace, std::uint32_t* graphics, KRUSearchPosition* position) const override
    {
        ++counted;
        gStatisticsTestNow += 1;
        KRWPStorageSearchEngine::lexicalCounts(string, words, characters, whitespace, graphics, position);
    }
    mutable int counted = 0;

protected:
    StatisticsTestEngine() = default;
    ~StatisticsTestEngine() override = default;
};

} // namespace

TV_DEFINE_CLASS(StatisticsTestEngine, KRWPStorageSearchEngine)

namespace {

class KRWPStorageStatisticsTest : public testing::Test {
protected:
    void SetUp() override
    {
        gStatisticsTestNow = 0;
        KRWPStorage::setStatisticsClockForTesting([] { return gStatisticsTestNow; });
    }
    void TearDown() override { KRWPStorage::setStatisticsClockForTesting(nullptr); }

    Ref<KRWPStorage> storage(const QString& text)
    {
        return KRWPStorage::create(makeStylesheet().get(), KRWPStorageKindTextBox, text);
    }
    Ref<StatisticsTestEngine> engine = StatisticsTestEngine::make();
};

TEST_F(KRWPStorageStatisticsTest, CountsWordsCharactersAndParagraphsWithText)
{
    Ref<KRWPStorage> text = storage(QStringLiteral("one two\n\nthree"));
    const KRWPStorageStatistics counts = text->getStatisticsForSearchPosition(nullptr, engine.get(), Range::NotFound, 2);
    EXPECT_EQ(counts.paragraphs, 2u) << "the empty middle paragraph does not count";
    EXPECT_EQ(counts.words, 3u);
    EXPECT_EQ(counts.characters, 11u);
    EXPECT_EQ(counts.wsCharacters, 1u);
    EXPECT_EQ(counts.drawables, 0u);
    EXPECT_EQ(counts.layoutLines, 0u) << "no layout";
    EXPECT_FALSE(counts.isDirty);
    EXPECT_EQ(text->statisticsTrackingDepth(), 2);
    EXPECT_EQ(text->statisticsDirtyRange(), Range::notFound()) << "a clean count clears the dirty range";
}

TEST_F(KRWPStorageStatisticsTest, WordsOfTheLexicalCount)
{
    struct Case {
        const char16_t* text;
        std::uint32_t words;
        std::uint32_t characters;
        std::uint32_t whitespace;
    } cases[] = {
        {u"don't stop", 2, 9, 1},
        {u"one, two", 2, 7, 1},
        {u"a\u3000b\tc", 3, 3, 2},
        {u"", 0, 0, 0},
    };
    for (const Case& test : cases) {
        const QString text = QString::fromUtf16(test.text);
        SCOPED_TRACE(text.toStdString());
        std::uint32_t words = 0, characters = 0, whitespace = 0, graphics = 0;
        engine->lexicalCounts(text, &words, &characters, &whitespace, &graphics, nullptr);
        EXPECT_EQ(words, test.words);
        EXPECT_EQ(characters, test.characters);
        EXPECT_EQ(whitespace, test.whitespace);
    }
}

TEST_F(KRWPStorageStatisticsTest, DeletedTextAndGraphicsCountAsTheReaderSeesThem)
{
    Ref<KRWPStorage> text = storage(QStringLiteral("ab cd ef"));
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, text.get(), 0, false);
    text->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {2, 3});
    text->insertAttachmentOrFootnote(TestAttachment::make().get(), 0);
    const KRWPStorageStatistics counts = text->getStatisticsForSearchPosition(nullptr, engine.get(), Range::NotFound, 2);
    EXPECT_EQ(counts.words, 2u) << "ab and ef";
    EXPECT_EQ(counts.characters, 4u);
    EXPECT_EQ(counts.wsCharacters, 1u);
    EXPECT_EQ(counts.drawables, 1u);
}

TEST_F(KRWPStorageStatisticsTest, ATimeBudgetCountsInSlicesThatConverge)
{
    QString long_;
    for (int i = 0; i < 20; ++i)
        long_ += QStringLiteral("word word\n");
    Ref<KRWPStorage> text = storage(long_ + QStringLiteral("end"));
    KRWPStorageStatistics counts = text->getStatisticsForSearchPosition(nullptr, engine.get(), 1, 2);
    EXPECT_TRUE(counts.isDirty);
    EXPECT_LT(counts.words, 41u);
    EXPECT_EQ(counts.paragraphs, 21u) << "paragraphs are known without counting their words";
    int requests = 1;
    while (counts.isDirty && requests < 50) {
        counts = text->getStatisticsForSearchPosition(nullptr, engine.get(), 1, 2);
        ++requests;
    }
    EXPECT_FALSE(counts.isDirty);
    EXPECT_GT(requests, 2);
    EXPECT_EQ(counts.words, 41u);
    EXPECT_EQ(counts.characters, 163u);
    EXPECT_EQ(engine->counted, 21) << "every paragraph counted once";
}

TEST_F(KRWPStorageStatisticsTest, TypingRecountsOnlyTheParagraphTyped)
{
    Ref<KRWPStorage> text = storage(QStringLiteral("one\ntwo\nthree\nfour"));
    EXPECT_EQ(text->getStatisticsForSearchPosition(nullptr, engine.get(), Range::NotFound, 2).words, 4u);
    EXPECT_EQ(engine->counted, 4);
    text->insertString(QStringLiteral(" more"), 7);
    const KRWPStorageStatistics counts = text->getStatisticsForSearchPosition(nullptr, engine.get(), Range::NotFound, 2);
    EXPECT_EQ(counts.words, 5u);
    EXPECT_EQ(engine->counted, 5) << "only the second paragraph again";

    // A later edit inside the range already dirty still invalidates its paragraph.
    text->insertString(QStringLiteral(" x"), 3);
    const KRWPStorageStatistics again = text->getStatisticsForSearchPosition(nullptr, engine.get(), Range::NotFound, 2);
    EXPECT_EQ(again.words, 6u);
    EXPECT_EQ(engine->counted, 6);
}

TEST_F(KRWPStorageStatisticsTest, AnEditInsideTheDirtyRangeStillInvalidatesItsParagraph)
{
    Ref<KRWPStorage> text = storage(QStringLiteral("one\ntwo\nthree\nfour"));
    EXPECT_EQ(text->getStatisticsForSearchPosition(nullptr, engine.get(), Range::NotFound, 2).words, 4u);
    text->insertString(QStringLiteral(" x"), 3);
    text->insertString(QStringLiteral(" w"), 15);
    text->insertString(QStringLiteral(" y"), 22);
    ASSERT_EQ(text->stringWithoutNullTerminator(), QStringLiteral("one x\ntwo\nthree w\nfour y"));
    // Time runs out before the last paragraph: the count stays dirty, and so does the range.
    EXPECT_TRUE(text->getStatisticsForSearchPosition(nullptr, engine.get(), 1, 2).isDirty);
    ASSERT_NE(text->statisticsDirtyRange(), Range::notFound());
    text->insertString(QStringLiteral(" z"), 5);
    const KRWPStorageStatistics counts = text->getStatisticsForSearchPosition(nullptr, engine.get(), Range::NotFound, 2);
    EXPECT_FALSE(counts.isDirty);
    EXPECT_EQ(counts.words, 8u) << "the first paragraph, recounted in the partial pass, was edited again";
}

TEST_F(KRWPStorageStatisticsTest, ASelectionSplitsIntoPartsAndWholeParagraphs)
{
    Ref<KRWPStorage> text = storage(QStringLiteral("aa bb\ncc\ndd\nee ff\ngg"));
    Range first, middle, last;
    text->privateGetRangePartsForSelectionRange({3, 11}, &first, &middle, &last);
    EXPECT_EQ(first, (Range{3, 3}));
    EXPECT_EQ(middle, (Range{1, 2})) << "paragraphs 2 and 3 whole (indexes 1 and 2)";
    EXPECT_EQ(last, (Range{12, 2}));
    text->privateGetRangePartsForSelectionRange({1, 2}, &first, &middle, &last);
    EXPECT_EQ(first, (Range{1, 2}));
    EXPECT_EQ(middle, Range::notFound());
    EXPECT_EQ(last, Range::notFound());

    Ref<KRWPController> controller = KRWPController::create(text.get());
    controller->selectRange({3, 11});
    Ref<KRUSearchPosition> position = KRUSearchPosition::make();
    position->setCookie(Number::fromBool(true));
    const KRWPStorageStatistics counts = text->getStatisticsForSearchPosition(position.get(), engine.get(), Range::NotFound, 2);
    EXPECT_EQ(counts.paragraphs, 4u);
    EXPECT_EQ(counts.words, 4u) << "bb, cc, dd, ee";
    EXPECT_EQ(counts.characters, 8u);
    EXPECT_EQ(counts.layoutLines, KRWPStorageStatistics::Unknown);
}

TEST_F(KRWPStorageStatisticsTest, StoppingTrackingDropsTheCounts)
{
    Ref<KRWPStorage> text = storage(QStringLiteral("one\ntwo"));
    text->getStatisticsForSearchPosition(nullptr, engine.get(), Range::NotFound, 2);
    KRWPAttributeTable* paragraphs = text->attributeTable(kParagraphTable);
    ASSERT_TRUE(paragraphs);
    std::uint32_t words = 0;
    ASSERT_TRUE(paragraphs->StatisticsAtIndex(0, &words));
    EXPECT_EQ(words, 1u);
    text->setStatisticsTrackingDepth(0);
    EXPECT_FALSE(paragraphs->StatisticsAtIndex(0, &words));
    EXPECT_EQ(words, KRWPStorageStatistics::Unknown);
    text->setStatisticsTrackingDepth(1);
    EXPECT_EQ(text->statistics().words, KRWPStorageStatistics::Unknown);
    EXPECT_TRUE(text->statistics().isDirty);
}

} // namespace

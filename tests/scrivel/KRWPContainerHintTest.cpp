#include "KRWPContainerHint.h"

#include "KRWPAttachment.h"
#include "KRWPBackgroundContainerValidationTask.h"
#include "KRWPBackgroundTaskManager.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFindLineIndexForParagraphStart.h"
#include "KRWPLineFragment.h"
#include "KRWPMargins.h"
#include "KRWPPagedLayoutManager.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPWayPoint.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelPagedSupport.h"

#include "MutableDictionary.h"
#include "Number.h"

#include <gtest/gtest.h>

namespace {

using scriveltest::PagedTestDocument;
using scriveltest::TestPageController;
using scriveltest::TestPrintInfo;
using scriveltest::tenPages;

TEST(KRWPContainerHintTest, DescribesEveryField)
{
    Ref<KRWPContainerHint> hint =
        KRWPContainerHint::create({5, 7}, Rect::makeXYWH(1, 2, 30, 40), 3, 1, 2, 0.5f, 4, true, false);
    EXPECT_EQ(hint->description(),
              QStringLiteral("Range=(5, +7), frameBounds={{1, 2}, {30, 40}}, pageIndex=3, sectionIndex=1, "
                             "layoutIndex=2, attachmentPosition=0.5, anchorCharIndex=4, numericLabel=PROBABLY, "
                             "notValid=NO"));
    Ref<KRWPContainerHint> stale = KRWPContainerHint::create({0, 0}, Rect(), 0, 0, 0, 0, 0, false, true);
    EXPECT_TRUE(stale->description().endsWith(QStringLiteral("numericLabel=NO, notValid=YES")));
}

TEST(KRWPContainerHintTest, WayPointsCompareByIndex)
{
    const Ref<KRWPWayPoint> a = KRWPWayPoint::create(3);
    const Ref<KRWPWayPoint> b = KRWPWayPoint::create(9);
    EXPECT_EQ(a->compare(*b), -1);
    EXPECT_EQ(b->compare(*a), 1);
    EXPECT_EQ(a->compare(*KRWPWayPoint::create(3)), 0);
}

TEST(KRWPContainerHintTest, TheLineSearchFindsWhereTheParagraphBegins)
{
    std::vector<Ref<KRWPLineFragment>> lines;
    for (std::uint32_t start : {0u, 10u, 20u}) {
        Ref<KRWPLineFragment> line = KRWPLineFragment::create();
        line->setStartCharIndex(start);
        lines.push_back(line);
    }
    const struct {
        std::uint32_t charIndex;
        std::uint32_t expected;
    } cases[] = {{15, 2}, {5, 1}, {0, 0}, {10, 1}, {20, 2}, {99, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charIndex);
        EXPECT_EQ(KRWPFindLineIndexForParagraphStart(lines, c.charIndex), c.expected);
    }
}

/// A split table of rows 30 high, one piece per container: a piece takes the whole rows that fit,
/// and positions count points from the table's top.
class HintTestTable : public KRWPAttachment {
public:
    static Ref<HintTestTable> make(int rows)
    {
        Ref<HintTestTable> table = Ref<HintTestTable>::adopt(new HintTestTable);
        table->rows = rows;
        return table;
    }
    bool isPartitioned() const override { return true; }
    Size layoutPartitionAtIndex(std::uint32_t, float* position, Size* size, KRWPContainer*, Point, Size maxSize,
                                bool* hasDataLeft, bool) override
    {
        int row = int(*position / 30);
        float height = 0;
        while (row < rows && (height == 0 || height + 30 <= maxSize.height)) {
            height += 30;
            ++row;
        }
        *position = float(row * 30);
        *hasDataLeft = row < rows;
        *size = Size{maxSize.width, height};
        return *size;
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

    int rows = 0;

protected:
    HintTestTable() = default;
    ~HintTestTable() override = default;
};

/// Body text in DejaVu Sans 12 on pages 200 × 100 with margins of 10, laid out once by a first
/// manager whose containers give the hints a second manager is rebuilt from.
class KRWPContainerHintsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeLayoutStylesheet(document.get());
        KRWPSectionStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        document->print = TestPrintInfo::make({200, 100}, KRWPMargins::make(10, 10, 10, 10, 0, 0, false));
    }

    void TearDown() override
    {
        for (KRWPPagedLayoutManager* m : {manager.get(), reopened.get()}) {
            if (!m)
                continue;
            m->terminateBackgroundLayoutTasks();
            m->cleanup();
        }
        // Terminated tasks leave the shared manager at their next step.
        KRWPBackgroundTaskManager::sharedInstance()->performSteps();
        if (storage)
            storage->setController(nullptr);
    }

    void setUpText(const QString& text)
    {
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, text);
        controller = KRWPController::create(storage.get());
        controller->setServices(&document->services);
        manager = KRWPPagedLayoutManager::create(controller.get(), pages.get());
        reopened = KRWPPagedLayoutManager::create(controller.get(), reopenedPages.get());
    }

    void styleAll()
    {
        KRWPParagraphStyle* style = scriveltest::makeFontParagraphStyle(
            sheet.get(), QStringLiteral("hinted-%1").arg(++made), QStringLiteral("DejaVuSans"), 12);
        storage->setVisibleParagraphStyle(style, {0, storage->length() + 1});
    }

    /// The hints the first manager's layout leaves.
    std::vector<Ref<KRWPContainerHint>> hintsOfLayout() const
    {
        std::vector<Ref<KRWPContainerHint>> hints;
        for (const Ref<KRWPContainer>& c : manager->containers())
            hints.push_back(KRWPContainerHint::create(c->range(), c->frameBounds(), c->pageIndex(), c->sectionIndex(),
                                                      c->layoutIndex(), c->attachmentPosition(),
                                                      c->anchoredRange().location, false, false));
        return hints;
    }

    static Ref<KRWPContainerHint> withChange(const KRWPContainerHint& hint, Range range, std::uint32_t page,
                                             std::uint32_t section, bool notValid, float position)
    {
        return KRWPContainerHint::create(range, hint.frameBounds(), page, section, hint.layoutIndex(), position,
                                         hint.anchorCharIndex(), hint.probablyHasNumericLabel(), notValid);
    }

    Ref<PagedTestDocument> document = PagedTestDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<TestPageController> pages = TestPageController::make();
    Ref<TestPageController> reopenedPages = TestPageController::make();
    Ref<KRWPPagedLayoutManager> manager;
    Ref<KRWPPagedLayoutManager> reopened;
    int made = 0;
};

TEST_F(KRWPContainerHintsTest, OtherVersionsAreRefused)
{
    setUpText(tenPages());
    styleAll();
    manager->layoutAll(0);
    for (std::uint32_t version : {6u, 8u}) {
        SCOPED_TRACE(version);
        EXPECT_FALSE(reopened->setUpContainersWithContainerHints(hintsOfLayout(), version));
        EXPECT_EQ(reopened->containerCount(), 0u);
        EXPECT_EQ(reopenedPages->pageCount(), 0u);
    }
}

TEST_F(KRWPContainerHintsTest, TrustedHintsRebuildContainersAndPagesWithoutLayout)
{
    setUpText(tenPages());
    styleAll();
    manager->layoutAll(0);
    const std::vector<Ref<KRWPContainerHint>> hints = hintsOfLayout();
    ASSERT_EQ(hints.size(), 10u);

    ASSERT_TRUE(reopened->setUpContainersWithContainerHints(hints, 7));
    EXPECT_FALSE(reopened->inSetUpWithContainerHints());
    EXPECT_EQ(reopenedPages->pageCount(), 10u);
    ASSERT_EQ(reopened->containerCount(), 10u);
    for (std::uint32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const KRWPContainer* c = reopened->containerAtIndex(i);
        EXPECT_EQ(c->range(), hints[i]->range());
        EXPECT_EQ(c->frameBounds(), hints[i]->frameBounds());
        EXPECT_EQ(c->pageIndex(), i);
        EXPECT_TRUE(c->needsLayout());
        EXPECT_EQ(c->countLines(), 0u);
        EXPECT_EQ(reopenedPages->page(i)->firstBodyContainer(), c);
    }
    EXPECT_EQ(reopened->containerAtIndex(4)->anchoredRange(),
              (Range{hints[4]->anchorCharIndex(), hints[5]->anchorCharIndex() - hints[4]->anchorCharIndex()}));
    EXPECT_TRUE(reopened->backgroundValidationTask());
    EXPECT_FALSE(reopened->doingLayout());
}

TEST_F(KRWPContainerHintsTest, AReopenedPageIsLaidOutWhenItIsValidated)
{
    setUpText(tenPages());
    styleAll();
    manager->layoutAll(0);
    const std::vector<Ref<KRWPContainerHint>> hints = hintsOfLayout();
    ASSERT_TRUE(reopened->setUpContainersWithContainerHints(hints, 7));

    KRWPContainer* fourth = reopened->containerAtIndex(3);
    reopened->validateContainer(fourth);
    EXPECT_FALSE(fourth->needsLayout());
    EXPECT_GT(fourth->countLines(), 0u);
    EXPECT_EQ(fourth->range(), hints[3]->range());
    EXPECT_FALSE(reopened->doingLayout());
    // Only that page was laid out.
    EXPECT_EQ(reopened->containerAtIndex(2)->countLines(), 0u);
    EXPECT_EQ(reopened->containerAtIndex(4)->countLines(), 0u);
    EXPECT_TRUE(reopened->validatePage(reopenedPages->page(3), true));
    EXPECT_TRUE(reopened->validatePage(reopenedPages->page(5), false));
    EXPECT_GT(reopened->containerAtIndex(5)->countLines(), 0u);
}

TEST_F(KRWPContainerHintsTest, AHintMarkedNotValidRestartsLayoutAtTheEndOfTheOneBefore)
{
    setUpText(tenPages());
    styleAll();
    manager->layoutAll(0);
    std::vector<Ref<KRWPContainerHint>> hints = hintsOfLayout();
    const KRWPContainerHint& sixth = *hints[5];
    hints[5] = withChange(sixth, sixth.range(), sixth.pageIndex(), sixth.sectionIndex(), true, 0);

    ASSERT_TRUE(reopened->setUpContainersWithContainerHints(hints, 7));
    for (std::uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reopened->containerAtIndex(i)->countLines(), 0u) << "the hinted layout stands";
        EXPECT_TRUE(reopened->containerAtIndex(i)->needsLayout());
    }
    for (std::uint32_t i = 5; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(reopened->containerAtIndex(i)->countLines(), 0u);
        EXPECT_EQ(reopened->containerAtIndex(i)->range(), hints[i]->range());
    }
    EXPECT_EQ(reopenedPages->pageCount(), 10u);
}

TEST_F(KRWPContainerHintsTest, AnOddSectionAfterAnOddPageReopensBehindABlankPage)
{
    setUpText(QStringLiteral("onetwo"));
    Ref<MutableDictionary> values = MutableDictionary::make();
    values->setObject(Number::fromInt(KRWPPagedLayoutManager::StartOdd), KRWPStartKindProperty());
    auto* odd = objectCast<KRWPSectionStyle>(sheet->createStyleOfClass(KRWPSectionStyle::staticClass(),
                                                                       QStringLiteral("odd"), QStringLiteral("odd"),
                                                                       QString(), values.get(), false))
                    .get();
    Ref<KRWPSection> section = KRWPSection::create(QStringLiteral("Second"), odd);
    storage->insertSection(section.get(), 3);
    styleAll();
    manager->layoutAll(0);
    ASSERT_EQ(pages->pageCount(), 3u);
    ASSERT_TRUE(pages->page(1)->madeEmpty);

    ASSERT_TRUE(reopened->setUpContainersWithContainerHints(hintsOfLayout(), 7));
    ASSERT_EQ(reopenedPages->pageCount(), 3u);
    EXPECT_FALSE(reopenedPages->page(0)->madeEmpty);
    EXPECT_TRUE(reopenedPages->page(1)->madeEmpty);
    EXPECT_FALSE(reopenedPages->page(2)->madeEmpty);
    for (const Ref<KRWPContainer>& c : reopened->containers())
        EXPECT_EQ(c->onEmptyPage(), c->pageIndex() == 1);
}

TEST_F(KRWPContainerHintsTest, HintsThatDoNotFitTheTextAreNotTrusted)
{
    setUpText(tenPages());
    styleAll();
    manager->layoutAll(0);
    const std::vector<Ref<KRWPContainerHint>> good = hintsOfLayout();
    const auto changed = [&](std::size_t index, Range range, std::uint32_t page, std::uint32_t section) {
        std::vector<Ref<KRWPContainerHint>> hints = good;
        hints[index] = withChange(*good[index], range, page, section, false, 0);
        return hints;
    };
    const Range third = good[2]->range();
    const struct {
        const char* name;
        std::vector<Ref<KRWPContainerHint>> hints;
    } cases[] = {
        {"a page far past the text", changed(2, third, 1000000000, 0)},
        {"pages going backwards", changed(2, third, 0, 0)},
        {"a section the text does not have", changed(2, third, 2, 4)},
        {"a gap between ranges", changed(2, {third.location + 1, third.length - 1}, 2, 0)},
        {"a range past the end", changed(9, {good[9]->range().location, 100}, 9, 0)},
        {"no hints", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(reopened->setUpContainersWithContainerHints(c.hints, 7));
        EXPECT_EQ(reopened->containerCount(), 0u);
        EXPECT_EQ(reopenedPages->pageCount(), 0u);
        EXPECT_FALSE(reopened->backgroundValidationTask());
    }
    // Cut short: the hints stop before the text does.
    std::vector<Ref<KRWPContainerHint>> shorter(good.begin(), good.end() - 1);
    EXPECT_FALSE(reopened->setUpContainersWithContainerHints(shorter, 7));
}

TEST_F(KRWPContainerHintsTest, ATableWhosePiecesNoLongerFitUntrustsTheSet)
{
    // A table of six rows after "a": two rows a page, so its pieces start at 0, 60 and 120.
    setUpText(QStringLiteral("a"));
    Ref<HintTestTable> table = HintTestTable::make(6);
    storage->insertAttachmentOrFootnote(table.get(), 1);
    styleAll();
    const Rect frame = Rect::makeXYWH(10, 10, 180, 80);
    const auto hint = [&](Range range, std::uint32_t page, float position) {
        return KRWPContainerHint::create(range, frame, page, 0, 0, position, range.location, false, false);
    };
    const std::uint32_t length = storage->length();
    const std::vector<Ref<KRWPContainerHint>> matching = {hint({0, 1}, 0, 0), hint({1, 0}, 1, 60),
                                                          hint({1, length - 1}, 2, 120)};
    ASSERT_TRUE(reopened->setUpContainersWithContainerHints(matching, 7));
    reopened->terminateBackgroundLayoutTasks();
    reopened->cleanup();
    reopened = KRWPPagedLayoutManager::create(controller.get(), reopenedPages.get());
    reopenedPages->pages.clear();

    // Saved when rows were 25 high: three rows a piece, which now end at 60, not 75.
    const std::vector<Ref<KRWPContainerHint>> stale = {hint({0, 1}, 0, 0), hint({1, 0}, 1, 75),
                                                       hint({1, length - 1}, 2, 150)};
    EXPECT_FALSE(reopened->setUpContainersWithContainerHints(stale, 7));
    EXPECT_EQ(reopened->containerCount(), 0u);
    EXPECT_EQ(reopenedPages->pageCount(), 0u);
}

} // namespace

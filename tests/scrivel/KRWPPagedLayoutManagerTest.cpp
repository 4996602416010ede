#include "KRWPPagedLayoutManager.h"

#include "KRWPBackgroundLayoutTask.h"
#include "KRWPBackgroundTaskManager.h"
#include "KRWPContainer.h"
#include "KRWPLineFragment.h"
#include "KRWPController.h"
#include "KRWPMargins.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPStorage.h"
#include "KRWPTOCDelegate.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelPagedSupport.h"

#include "TestSupport.h"

#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

using scriveltest::PagedTestDocument;
using scriveltest::TestPageController;
using scriveltest::TestPrintInfo;
using scriveltest::tenPages;

/// Body text in DejaVu Sans 12 on pages 200 × 100 with margins of 10: a body 180 × 80, five
/// lines a page.
class KRWPPagedLayoutManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeLayoutStylesheet(document.get());
        KRWPSectionStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        document->print = TestPrintInfo::make({200, 100}, KRWPMargins::make(10, 10, 10, 10, 0, 0, false));
    }

    void TearDown() override
    {
        if (manager) {
            manager->terminateBackgroundLayoutTasks();
            manager->cleanup();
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
        styleAll();
    }

    void styleAll()
    {
        KRWPParagraphStyle* style = scriveltest::makeFontParagraphStyle(
            sheet.get(), QStringLiteral("paged-%1").arg(++made), QStringLiteral("DejaVuSans"), 12);
        storage->setVisibleParagraphStyle(style, {0, storage->length() + 1});
    }

    /// A section style of its own with the start kind, so that sections can differ.
    KRWPSectionStyle* sectionStyle(int startKind)
    {
        Ref<MutableDictionary> values = MutableDictionary::make();
        values->setObject(Number::fromInt(startKind), KRWPStartKindProperty());
        return objectCast<KRWPSectionStyle>(
                   sheet->createStyleOfClass(KRWPSectionStyle::staticClass(), QStringLiteral("start-%1").arg(startKind),
                                             QStringLiteral("start-%1").arg(startKind), QString(), values.get(), false))
            .get();
    }

    /// Puts a section break for a new section of the style before the character.
    void insertSectionBreak(std::uint32_t index, KRWPSectionStyle* style)
    {
        Ref<KRWPSection> section = KRWPSection::create(QStringLiteral("part-%1").arg(index), style);
        storage->insertSection(section.get(), index);
    }

    /// The index of the page whose body shows the character.
    std::uint32_t pageOfChar(std::uint32_t index) const
    {
        for (std::uint32_t i = 0; i < pages->pageCount(); ++i) {
            const Range body = pages->page(i)->bodyTextRange();
            if (!pages->page(i)->madeEmpty && index >= body.location && index < body.max())
                return i;
        }
        return Range::NotFound;
    }

    Ref<PagedTestDocument> document = PagedTestDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<TestPageController> pages = TestPageController::make();
    Ref<KRWPPagedLayoutManager> manager;
    int made = 0;
};

TEST_F(KRWPPagedLayoutManagerTest, ItIsAPagedManagerOfItsPageController)
{
    setUpText(QStringLiteral("Hello"));
    EXPECT_EQ(pages->bodyManager, manager.get());
    EXPECT_TRUE(manager->layoutConfigFlags() & KRWPPagedLayoutManager::PagedConfigFlag);
    EXPECT_FALSE(manager->layoutConfigFlags() & KRWPLayoutManager::OutlineMode);
    EXPECT_TRUE(manager->bodyCanHaveContainers());
    EXPECT_EQ(KRWPPagedLayoutManager::containerHintsVersion(), 7u);
}

TEST_F(KRWPPagedLayoutManagerTest, TheOutlinePropertyMustBeANumber)
{
    const struct {
        const char* name;
        Ref<Object> value;
        const char* report;
        bool outline;
    } cases[] = {
        {"outline on", Number::fromBool(true), nullptr, true},
        {"absent", nullptr, "No kKRWPShowOutlinerProperty property", false},
        {"a string", String::make(QStringLiteral("YES")), "kKRWPShowOutlinerProperty property is wrong class", false},
    };
    storage = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("Hello"));
    controller = KRWPController::create(storage.get());
    controller->setServices(&document->services);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value)
            document->services.values->setObject(c.value, kKRWPShowOutlinerProperty());
        else
            document->services.values->removeObjectForKey(kKRWPShowOutlinerProperty());
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        Ref<KRWPPagedLayoutManager> made = KRWPPagedLayoutManager::create(controller.get(), pages.get());
        EXPECT_EQ(bool(made->layoutConfigFlags() & KRWPLayoutManager::OutlineMode), c.outline);
        if (c.report)
            EXPECT_TRUE(log.messages().join(u'\n').contains(QString::fromLatin1(c.report)));
        else
            EXPECT_TRUE(log.messages().isEmpty());
        made->cleanup();
    }
}

TEST_F(KRWPPagedLayoutManagerTest, AFirstSectionStartingEvenGetsABlankFirstPage)
{
    for (const QString& text : {QString(), QStringLiteral("Hello")}) {
        SCOPED_TRACE(text.toStdString());
        setUpText(text);
        storage->sectionAtSectionIndex(0)->setStartKind(KRWPPagedLayoutManager::StartEven);
        pages->pages.clear();
        manager->layoutAll(0);
        ASSERT_EQ(pages->pageCount(), 2u);
        EXPECT_TRUE(pages->page(0)->madeEmpty);
        EXPECT_FALSE(pages->page(1)->madeEmpty);
        KRWPContainer* blank = manager->containerAtIndex(0);
        ASSERT_TRUE(blank);
        EXPECT_EQ(blank->pageIndex(), 0u);
        EXPECT_TRUE(blank->layoutResultFlags() & KRWPContainer::OnInsertedEmptyPage);
        EXPECT_EQ(blank->charCount(), 0u);
        ASSERT_EQ(manager->containerCount(), 2u);
        EXPECT_EQ(manager->containerAtIndex(1)->pageIndex(), 1u);
        EXPECT_EQ(manager->containerAtIndex(1)->range(), (Range{0, std::uint32_t(text.size())}));
        EXPECT_EQ(pages->page(1)->bodyTextRange(), (Range{0, std::uint32_t(text.size())}));
        storage->sectionAtSectionIndex(0)->setStartKind(KRWPPagedLayoutManager::StartNormal);
        manager->cleanup();
        storage->setController(nullptr);
    }
}

TEST_F(KRWPPagedLayoutManagerTest, AnOddSectionAfterAnOddPageLeavesOneBlankPage)
{
    // Pages 1 to 3 end in page breaks and a section break; the section after it starts odd, so
    // page 4 stays blank and its text begins on page 5.
    setUpText(QStringLiteral("one\u0005two\u0005threefour"));
    insertSectionBreak(13, sectionStyle(KRWPPagedLayoutManager::StartOdd));
    styleAll();
    ASSERT_EQ(storage->characterAtIndex(13), u'\u0004');
    manager->layoutAll(0);
    ASSERT_EQ(pages->pageCount(), 5u);
    EXPECT_EQ(pageOfChar(0), 0u);
    EXPECT_EQ(pageOfChar(4), 1u);
    EXPECT_EQ(pageOfChar(8), 2u);
    EXPECT_TRUE(pages->page(3)->madeEmpty);
    EXPECT_EQ(pageOfChar(14), 4u);
    EXPECT_EQ(manager->curSectionIndex(), 1u);
    EXPECT_EQ(manager->curSectionStartPageIndex(), 4u);
    for (const Ref<KRWPContainer>& container : manager->containers()) {
        if (container->pageIndex() == 3)
            EXPECT_TRUE(container->layoutResultFlags() & KRWPContainer::OnInsertedEmptyPage);
    }
}

TEST_F(KRWPPagedLayoutManagerTest, TypingMeetsTheOldLayoutOnTheNextPage)
{
    setUpText(tenPages());
    manager->layoutAll(0);
    ASSERT_EQ(pages->pageCount(), 10u);
    ASSERT_EQ(manager->containerCount(), 10u);
    std::vector<Range> before;
    for (std::uint32_t i = 0; i < 10; ++i)
        before.push_back(pages->page(i)->bodyTextRange());
    const Ref<KRWPLineFragment> laterLine =
        Ref<KRWPLineFragment>::retain(manager->containerAtIndex(5)->lineFragmentAtIndex(0));
    const Ref<KRWPLineFragment> typedLine =
        Ref<KRWPLineFragment>::retain(manager->containerAtIndex(1)->lineFragmentAtIndex(0));
    const int finished = pages->finished;

    // "p1" is on page 2; the page still ends at its page break.
    storage->insertString(QStringLiteral("x"), 4);
    manager->layoutRange({4, 1}, 1, 0);

    EXPECT_EQ(pages->pageCount(), 10u);
    EXPECT_TRUE(pages->removed.empty());
    EXPECT_EQ(manager->containerCount(), 10u);
    EXPECT_EQ(pages->finished, finished + 1);
    EXPECT_EQ(pages->page(0)->bodyTextRange(), before[0]);
    EXPECT_EQ(pages->page(1)->bodyTextRange(), (Range{before[1].location, before[1].length + 1}));
    for (std::uint32_t i = 2; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages->page(i)->bodyTextRange(), (Range{before[i].location + 1, before[i].length}));
        EXPECT_EQ(manager->containerAtIndex(i)->startCharIndex(), before[i].location + 1);
    }
    // The typed page was laid out again; later pages were shifted, not laid out: they keep their
    // lines.
    EXPECT_NE(manager->containerAtIndex(1)->lineFragmentAtIndex(0), typedLine.get());
    EXPECT_EQ(manager->containerAtIndex(5)->lineFragmentAtIndex(0), laterLine.get());
    EXPECT_EQ(laterLine->startCharIndex(), before[5].location + 1);
    EXPECT_FALSE(manager->doingLayout());
}

TEST_F(KRWPPagedLayoutManagerTest, OnlyVisiblePagesDrawAgainAndTheContentsHearWhereLayoutGot)
{
    struct Contents : KRWPTOCDelegate {
        void layoutCompletedAtCharIndex(std::uint32_t index) override { reached.push_back(index); }
        std::vector<std::uint32_t> reached;
    } contents;
    setUpText(tenPages());
    controller->setTocDelegate(&contents);
    manager->layoutAll(0);
    EXPECT_EQ(contents.reached, std::vector<std::uint32_t>{storage->length()});

    pages->visibleCount = 2;
    for (std::uint32_t i = 0; i < 10; ++i)
        pages->page(i)->containerRedraws = 0;
    manager->setNeedsDisplayWithRange({0, storage->length()}, false);
    for (std::uint32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        if (i < 2)
            EXPECT_GT(pages->page(i)->containerRedraws, 0);
        else
            EXPECT_EQ(pages->page(i)->containerRedraws, 0);
    }
    // A caret position inside a visible page's text redraws that page only.
    pages->page(0)->containerRedraws = 0;
    pages->page(1)->containerRedraws = 0;
    manager->setNeedsDisplayWithRange({pages->page(1)->bodyTextRange().location + 1, 0}, false);
    EXPECT_EQ(pages->page(0)->containerRedraws, 0);
    EXPECT_GT(pages->page(1)->containerRedraws, 0);
    controller->setTocDelegate(nullptr);
}

TEST_F(KRWPPagedLayoutManagerTest, LinesTakenByWidowControlLeaveTheirPagesBody)
{
    setUpText(tenPages());
    manager->layoutAll(0);
    const Range third = pages->page(2)->bodyTextRange();
    ASSERT_GT(third.length, 2u);
    manager->widowingRemovedTextFromContainer(manager->containerAtIndex(2), {third.location + 1, third.length - 1});
    EXPECT_EQ(pages->page(2)->bodyTextRange(), (Range{third.location, 1}));

    // Text the page never held is reported and changes nothing.
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    manager->widowingRemovedTextFromContainer(manager->containerAtIndex(3), {0, 2});
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Bad removedRange")));
    EXPECT_EQ(pages->page(3)->bodyTextRange().location, third.max());
}

TEST_F(KRWPPagedLayoutManagerTest, DeletingTheLastPageRemovesItOnceAndTellsThePageCount)
{
    setUpText(tenPages());
    manager->layoutAll(0);
    ASSERT_EQ(pages->pageCount(), 10u);
    int posted = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        kKRWPPageCountChangedNotification(), document.get(), [&posted](Notification&) { ++posted; });

    const std::uint32_t lastStart = pages->page(9)->bodyTextRange().location;
    // The page break before the last page and the last page's text.
    storage->deleteTextInRange({lastStart - 1, storage->length() - (lastStart - 1)});
    manager->layoutRange({lastStart - 1, 0}, -std::int32_t(3), 0);

    EXPECT_EQ(pages->pageCount(), 9u);
    EXPECT_EQ(manager->containerCount(), 9u);
    ASSERT_EQ(pages->removed.size(), 1u);
    EXPECT_EQ(pages->removed[0], (Range{9, 1}));
    EXPECT_EQ(posted, 1);
}

TEST_F(KRWPPagedLayoutManagerTest, PagesPastTheTextCanBeLaidOutBeforeTheyGo)
{
    setUpText(tenPages());
    manager->layoutAll(0);
    const std::uint32_t cut = pages->page(7)->bodyTextRange().location - 1;
    storage->deleteTextInRange({cut, storage->length() - cut});
    const int finished = pages->finished;
    manager->layoutRange({cut, 0}, -9, KRWPPagedLayoutManager::LayOutRemainingPages);

    EXPECT_EQ(pages->pageCount(), 7u);
    EXPECT_EQ(manager->containerCount(), 7u);
    ASSERT_FALSE(pages->removed.empty());
    EXPECT_EQ(pages->removed.back(), (Range{7, 3}));
    EXPECT_EQ(pages->finished, finished + 1);
    EXPECT_EQ(pages->page(6)->bodyTextRange().max(), storage->length());
}

TEST_F(KRWPPagedLayoutManagerTest, WithoutVisiblePagesOnePageIsLaidOutAndTheRestInTheBackground)
{
    setUpText(tenPages());
    pages->visibleCount = 0;
    manager->layoutAll(0);
    EXPECT_EQ(pages->pageCount(), 1u);
    ASSERT_TRUE(manager->backgroundLayoutTask());
    EXPECT_TRUE(manager->doingLayout());
    EXPECT_EQ(manager->pageBeingLayedOut(), 1u);

    manager->validateUpToPageIndex(4);
    EXPECT_EQ(pages->pageCount(), 4u);
    manager->validateAll();
    EXPECT_EQ(pages->pageCount(), 10u);
    EXPECT_FALSE(manager->backgroundLayoutTask());
    EXPECT_FALSE(manager->doingLayout());
}

/// Obstructs every line of every container, the masters' objects or not.
class BlockingWrapController : public KRUTextWrapController {
public:
    Ref<Object> beginWrappingToContainer(Object*, bool* hasWrapables, bool includeMasters) override
    {
        ++begun;
        if (!includeMasters)
            ++withoutMasters;
        *hasWrapables = true;
        return nullptr;
    }
    std::uint32_t splitLine(const Rect&, std::vector<Rect>* spans, Object*, const std::vector<Ref<Object>>&, bool,
                            bool* canvasCausedWrap, float* skipHint, Object*) override
    {
        spans->clear();
        *canvasCausedWrap = true;
        *skipHint = 0;
        return 0;
    }
    float nextUnobstructedSpanStartingAt(const Rect& rect, const std::vector<Ref<Object>>&, Object*) override
    {
        return rect.origin.y + 1000;
    }
    void endWrappingToContainer(Object*, Object*) override {}

    int begun = 0;
    int withoutMasters = 0;
};

TEST_F(KRWPPagedLayoutManagerTest, APageBlockedEvenWithoutTheMastersTakesItsFirstLine)
{
    // Without a way out every page would stay empty and layout would add pages for ever.
    BlockingWrapController blocker;
    document->services.wrapper = &blocker;
    setUpText(QStringLiteral("Hello world"));
    manager->layoutAll(0);
    document->services.wrapper = nullptr;

    EXPECT_GT(blocker.withoutMasters, 0);
    EXPECT_EQ(pages->pageCount(), 1u);
    ASSERT_EQ(manager->containerCount(), 1u);
    EXPECT_EQ(manager->containerAtIndex(0)->range(), (Range{0, 11}));
    EXPECT_FALSE(manager->doingLayout());
}

TEST_F(KRWPPagedLayoutManagerTest, ALayoutRunDuringARunIsRefused)
{
    setUpText(QStringLiteral("Hello"));
    manager->beginLayout();
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        manager->layoutAll(0);
        EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Re-entrant call to layout engine")));
    }
    EXPECT_EQ(pages->pageCount(), 0u);
    manager->endLayout();
}

} // namespace

#include "KRWPPagedLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPLayoutState.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelPageBodySupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pagebodytest::BodyTestDocument;
using pagebodytest::BodyTestPage;
using pagebodytest::BodyTestPageController;
using pagebodytest::BodyTestPrintInfo;

constexpr float kPageWidth = 400;
constexpr float kPageHeight = 600;
constexpr float kHeaderInset = 20;
constexpr float kFooterInset = 24;

/// A body text in DejaVu Sans 12 on pages of 400 × 600 points (margins 50 above and below, 40 at
/// the sides, header inset 20, footer inset 24) whose headers and footers are texts the test
/// puts under the default masters' identifiers.
class KRWPPagedLayoutManagerHeadersFootersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRWPSectionStyle::registerClass();
        sheet = scriveltest::makeLayoutStylesheet(document.get());
        KRWPSectionStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        document->setPrintInfo(BodyTestPrintInfo::make({kPageWidth, kPageHeight},
                                                       KRWPMargins::make(50, 40, 50, 40, kHeaderInset, kFooterInset, false))
                                   .get());
        setProperty(kKRWPHasHeadersProperty(), Number::fromBool(true));
        setProperty(kKRWPHasFootersProperty(), Number::fromBool(true));
        setProperty(kKRWPFootnoteGapProperty(), Number::fromInt(5));
        setProperty(kKRWPFootnoteKindProperty(), Number::fromInt(0));
    }
    void TearDown() override
    {
        if (manager)
            manager->cleanup();
        if (KRWPLayoutManager* notes = manager ? manager->footnoteLayoutManager() : nullptr)
            notes->cleanup();
        for (const Ref<KRWPStorage>& text : masters)
            text->setController(nullptr);
        if (body) {
            body->setController(nullptr);
            if (body->footnoteStorage())
                body->footnoteStorage()->setController(nullptr);
        }
    }

    void setProperty(const QString& key, Ref<Object> value) { document->services.values->setObject(value, key); }

    KRWPParagraphStyle* style() const
    {
        return scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("body"), QStringLiteral("DejaVuSans"), 12);
    }

    /// A header or footer text under the identifier, with its controller.
    KRWPStorage* addMaster(const QString& identifier, const QString& text, bool footer = false)
    {
        Ref<KRWPStorage> master = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, text);
        master->setVisibleParagraphStyle(style(), {0, master->length() + 1});
        Ref<KRWPController> masterController = KRWPController::create(master.get());
        masterController->setServices(&document->services);
        controllers.push_back(masterController);
        masters.push_back(master);
        if (footer)
            document->addFooter(master.get(), identifier, nullptr);
        else
            document->addHeader(master.get(), identifier, nullptr);
        return master.get();
    }

    void setUpBody(const QString& text, std::initializer_list<std::uint32_t> noteAnchors = {},
                   const QString& noteText = QString())
    {
        body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, text);
        std::uint32_t shift = 0;
        for (std::uint32_t at : noteAnchors)
            body->insertAttachmentOrFootnote(KRWPFootnoteReferenceAttachment::make().get(), at + shift++);
        body->setVisibleParagraphStyle(style(), {0, body->length() + 1});
        controller = KRWPController::create(body.get());
        controller->setServices(&document->services);
        if (noteAnchors.size() > 0) {
            KRWPStorage* notes = body->footnoteStorage();
            notes->insertString(noteText, 0);
            notes->setVisibleParagraphStyle(style(), {0, notes->length() + 1});
            notesController = KRWPController::create(notes);
            notesController->setServices(&document->services);
        }
        pages = BodyTestPageController::make();
        manager = KRWPPagedLayoutManager::create(controller.get(), pages.get());
        controller->addLayoutManager(manager.get());
    }

    KRWPContainer* firstColumn(std::uint32_t pageIndex) const
    {
        for (const Ref<KRWPContainer>& container : manager->containers())
            if (container->pageIndex() == pageIndex)
                return container.get();
        return nullptr;
    }

    KRWPFootnoteReferenceAttachment* note(std::uint32_t index) const
    {
        return dynamic_cast<KRWPFootnoteReferenceAttachment*>(body->footnoteAtFootnoteIndex(index, nullptr));
    }

    Ref<BodyTestDocument> document = BodyTestDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> body;
    Ref<KRWPController> controller;
    Ref<KRWPController> notesController;
    std::vector<Ref<KRWPStorage>> masters;
    std::vector<Ref<KRWPController>> controllers;
    Ref<BodyTestPageController> pages;
    Ref<KRWPPagedLayoutManager> manager;
};

TEST_F(KRWPPagedLayoutManagerHeadersFootersTest, EmptyHeaderIsNoHigherThanNothingAndTheBodyStartsAtTheMargin)
{
    addMaster(KRWPDefaultOddHeaderIdentifier(), QString());
    addMaster(KRWPDefaultOddFooterIdentifier(), QString(), true);
    setUpBody(QStringLiteral("Body text"));
    manager->layoutAll(0);
    BodyTestPage* page = pages->page(0);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->header, nullptr);
    EXPECT_EQ(page->header->frameBounds().size.height, 0);
    EXPECT_EQ(page->header->frameBounds().origin.y, kHeaderInset);
    EXPECT_EQ(page->header->controller(), controllers[0].get());
    ASSERT_NE(page->footer, nullptr);
    EXPECT_EQ(page->footer->frameBounds().origin.y, kPageHeight - kFooterInset);
    KRWPContainer* column = firstColumn(0);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->frameBounds().origin.y, std::max(50.0f, kHeaderInset));
    EXPECT_EQ(column->frameBounds().size.height, kPageHeight - 100);
}

TEST_F(KRWPPagedLayoutManagerHeadersFootersTest, LongHeaderStopsAtFortyPercentOfTheUsableHeight)
{
    QString lines;
    for (int i = 0; i < 80; ++i)
        lines += QStringLiteral("Header line %1\n").arg(i);
    addMaster(KRWPDefaultOddHeaderIdentifier(), lines);
    addMaster(KRWPDefaultOddFooterIdentifier(), QStringLiteral("Footer"), true);
    setUpBody(QStringLiteral("Body text"));
    manager->layoutAll(0);
    BodyTestPage* page = pages->page(0);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->header, nullptr);
    const float most = std::rint((kPageHeight - (kHeaderInset + kFooterInset)) * 0.4f);
    EXPECT_EQ(page->header->frameBounds().size.height, most);
    // The body starts under it, and the footer hangs above its inset.
    EXPECT_EQ(firstColumn(0)->frameBounds().origin.y, std::rint(kHeaderInset + most));
    ASSERT_NE(page->footer, nullptr);
    const Rect footer = page->footer->frameBounds();
    EXPECT_GT(footer.size.height, 0);
    EXPECT_EQ(footer.maxY(), kPageHeight - kFooterInset);
}

TEST_F(KRWPPagedLayoutManagerHeadersFootersTest, FirstPageOfASectionUsesItsOwnMastersBeforeLeftAndRight)
{
    addMaster(KRWPDefaultOddHeaderIdentifier(), QStringLiteral("Odd"));
    addMaster(KRWPDefaultEvenHeaderIdentifier(), QStringLiteral("Even"));
    addMaster(KRWPDefaultFirstHeaderIdentifier(), QStringLiteral("First"));
    addMaster(KRWPDefaultOddFooterIdentifier(), QStringLiteral("odd footer"), true);
    addMaster(KRWPDefaultEvenFooterIdentifier(), QStringLiteral("even footer"), true);
    addMaster(KRWPDefaultFirstFooterIdentifier(), QStringLiteral("first footer"), true);
    setUpBody(QStringLiteral("One\x05Two\x05Three"));
    KRWPSectionStyle* section = body->sectionAtSectionIndex(0)->sectionStyle();
    section->setValue(Number::fromBool(true), KRWPPageMasterFirstPageDifferentProperty());
    section->setValue(Number::fromBool(true), KRWPPageMasterLeftRightPagesDifferentProperty());
    manager->layoutAll(0);

    ASSERT_EQ(pages->pageCount(), 3u);
    const auto headerText = [this](std::uint32_t index) {
        KRWPContainer* header = pages->page(index)->header.get();
        return header && header->controller() ? header->controller()->storage() : nullptr;
    };
    const auto footerText = [this](std::uint32_t index) {
        KRWPContainer* footer = pages->page(index)->footer.get();
        return footer && footer->controller() ? footer->controller()->storage() : nullptr;
    };
    EXPECT_EQ(headerText(0), masters[2].get());
    EXPECT_EQ(footerText(0), masters[5].get());
    EXPECT_EQ(headerText(1), masters[1].get());
    EXPECT_EQ(footerText(1), masters[4].get());
    EXPECT_EQ(headerText(2), masters[0].get());
    EXPECT_EQ(footerText(2), masters[3].get());
}

TEST_F(KRWPPagedLayoutManagerHeadersFootersTest, TwoFootnotesMakeAnAreaOfTheirHeightsWithTheSpaceAndGap)
{
    setProperty(kKRWPHasHeadersProperty(), Number::fromBool(false));
    setProperty(kKRWPHasFootersProperty(), Number::fromBool(false));
    setUpBody(QStringLiteral("A text with two notes."), {6, 15},
              QStringLiteral("The first note.\x06The second note runs on over more than one line of the page.\x06"));
    manager->layoutAll(0);
    BodyTestPage* page = pages->page(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->footnotes.size(), 2u);
    const Rect first = page->footnotes[0]->frameBounds();
    const Rect second = page->footnotes[1]->frameBounds();
    const Rect area = page->footnoteAreaRect();
    EXPECT_FLOAT_EQ(area.size.height, 16 + first.size.height + 5 + second.size.height);
    EXPECT_FLOAT_EQ(first.origin.y, area.origin.y + 16);
    EXPECT_FLOAT_EQ(second.origin.y, first.maxY() + 5);
    // The area stands at the foot of the body.
    EXPECT_FLOAT_EQ(area.maxY(), kPageHeight - 50);
    EXPECT_EQ(page->notes.location, 0u);
    EXPECT_EQ(page->notes.length, 2u);
}

TEST_F(KRWPPagedLayoutManagerHeadersFootersTest, FootnoteWithoutContainerIsReportedAndSkipped)
{
    setProperty(kKRWPHasHeadersProperty(), Number::fromBool(false));
    setProperty(kKRWPHasFootersProperty(), Number::fromBool(false));
    setUpBody(QStringLiteral("A text with two notes."), {6, 15},
              QStringLiteral("The first note.\x06The second note.\x06"));
    manager->layoutAll(0);
    BodyTestPage* page = pages->page(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->footnotes.size(), 2u);
    KRWPContainer* kept = note(1)->container();
    ASSERT_NE(kept, nullptr);
    const Rect area = page->footnoteAreaRect();

    note(0)->setContainer(nullptr);
    page->footnotes.clear();
    testsupport::CapturedLog log;
    {
        testsupport::AssertionsAsInProgram asInProgram;
        manager->beginLayout();
        manager->setUpLayoutStateForContainerIndex(0, 0, false);
        manager->pPlaceFootnotes({0, 2}, area);
        manager->endLayout();
    }
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Missing container")));
    ASSERT_EQ(page->footnotes.size(), 1u);
    EXPECT_EQ(page->footnotes[0].get(), kept);
    EXPECT_FLOAT_EQ(kept->frameBounds().origin.y, area.origin.y + 16);
}

TEST_F(KRWPPagedLayoutManagerHeadersFootersTest, EndnoteTallerThanAColumnStandsAloneInAnEmptyColumn)
{
    setProperty(kKRWPHasHeadersProperty(), Number::fromBool(false));
    setProperty(kKRWPHasFootersProperty(), Number::fromBool(false));
    setProperty(kKRWPFootnoteKindProperty(), Number::fromInt(1));
    QString longNote;
    for (int i = 0; i < 120; ++i)
        longNote += QStringLiteral("A long endnote line %1\n").arg(i);
    longNote += QChar(0x06);
    setUpBody(QStringLiteral("Body text with an endnote."), {9}, longNote);
    manager->layoutAll(0);

    ASSERT_NE(note(0)->container(), nullptr);
    KRWPContainer* placed = note(0)->container();
    // Not on the page of the text, which is not empty; alone at the top of the next one.
    ASSERT_GE(pages->pageCount(), 2u);
    BodyTestPage* last = pages->page(pages->pageCount() - 1);
    ASSERT_EQ(last->footnotes.size(), 1u);
    EXPECT_EQ(last->footnotes[0].get(), placed);
    EXPECT_FLOAT_EQ(placed->frameBounds().origin.y, 50);
    EXPECT_TRUE(pages->page(0)->footnotes.empty());
}

TEST_F(KRWPPagedLayoutManagerHeadersFootersTest, InheritingSectionShowsTheMastersOfTheSectionBefore)
{
    KRWPStorage* odd = addMaster(KRWPDefaultOddHeaderIdentifier(), QStringLiteral("Odd"));
    addMaster(KRWPDefaultEvenHeaderIdentifier(), QStringLiteral("Even"));
    KRWPStorage* first = addMaster(KRWPDefaultFirstHeaderIdentifier(), QStringLiteral("First"));
    setProperty(kKRWPHasFootersProperty(), Number::fromBool(false));
    setUpBody(QStringLiteral("One Two"));
    KRWPSectionStyle* before = body->sectionAtSectionIndex(0)->sectionStyle();
    Ref<KRWPSectionStyle> inheriting = before->copyWithHeadersAndFooters(false);
    // Its own masters would show the first-page header on the page where it starts.
    inheriting->setValue(Number::fromBool(true), KRWPPageMasterFirstPageDifferentProperty());
    inheriting->setValue(Number::fromBool(true), KRWPPageMasterLeftRightPagesDifferentProperty());
    inheriting->setValue(Number::fromBool(true), KRWPInheritPreviousHeadersAndFootersProperty());
    body->insertSection(KRWPSection::create(QStringLiteral("Two"), inheriting.get()).get(), 3);
    body->setVisibleParagraphStyle(style(), {0, body->length() + 1});
    ASSERT_EQ(body->sectionCount(), 2u);
    manager->layoutAll(0);

    ASSERT_GE(pages->pageCount(), 2u);
    const auto headerText = [this](std::uint32_t index) {
        KRWPContainer* header = pages->page(index)->header.get();
        return header && header->controller() ? header->controller()->storage() : nullptr;
    };
    EXPECT_EQ(headerText(0), odd);
    EXPECT_EQ(headerText(pages->pageCount() - 1), odd);
    EXPECT_NE(headerText(pages->pageCount() - 1), first);
}

TEST_F(KRWPPagedLayoutManagerHeadersFootersTest, FootnoteAreaTakesAtMostNinetyPercentOfTheBody)
{
    setProperty(kKRWPHasHeadersProperty(), Number::fromBool(false));
    setProperty(kKRWPHasFootersProperty(), Number::fromBool(false));
    QString longNote;
    for (int i = 0; i < 80; ++i)
        longNote += QStringLiteral("A long footnote line %1\n").arg(i);
    longNote += QChar(0x06);
    setUpBody(QStringLiteral("Text with a long note."), {4}, longNote);
    manager->layoutAll(0);
    BodyTestPage* page = pages->page(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->footnotes.size(), 1u);
    const float bodyHeight = kPageHeight - 100;
    EXPECT_LE(page->footnoteAreaRect().size.height, 0.9f * bodyHeight);
    EXPECT_GT(page->footnoteAreaRect().size.height, 0.8f * bodyHeight);
    EXPECT_LE(page->footnotes[0]->frameBounds().maxY(), kPageHeight - 50);
}

TEST_F(KRWPPagedLayoutManagerHeadersFootersTest, EndnotesAfterAFinalPageBreakStartAtTheTopOfTheNextPage)
{
    setProperty(kKRWPHasHeadersProperty(), Number::fromBool(false));
    setProperty(kKRWPHasFootersProperty(), Number::fromBool(false));
    setProperty(kKRWPFootnoteKindProperty(), Number::fromInt(1));
    setUpBody(QStringLiteral("Body text\x05"), {4}, QStringLiteral("The endnote.\x06"));
    manager->layoutAll(0);
    ASSERT_GE(pages->pageCount(), 2u);
    KRWPContainer* placed = note(0)->container();
    ASSERT_NE(placed, nullptr);
    BodyTestPage* second = pages->page(1);
    ASSERT_EQ(second->footnotes.size(), 1u);
    EXPECT_EQ(second->footnotes[0].get(), placed);
    EXPECT_FLOAT_EQ(placed->frameBounds().origin.y, 50);
    EXPECT_FLOAT_EQ(placed->frameBounds().origin.x, 40);
    EXPECT_TRUE(pages->page(0)->footnotes.empty());
}

TEST_F(KRWPPagedLayoutManagerHeadersFootersTest, NotesLeaveWithTheLinesThatCarryTheirAnchors)
{
    setProperty(kKRWPHasHeadersProperty(), Number::fromBool(false));
    setProperty(kKRWPHasFootersProperty(), Number::fromBool(false));
    setUpBody(QStringLiteral("Note here.\x05Two notes here."), {4, 15, 20},
              QStringLiteral("One.\x06Two.\x06Three.\x06"));
    manager->layoutAll(0);
    ASSERT_EQ(pages->pageCount(), 2u);
    ASSERT_EQ(pages->page(0)->footnotes.size(), 1u);
    KRWPContainer* first = firstColumn(0);
    KRWPContainer* second = firstColumn(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    manager->beginLayout();
    manager->setUpLayoutStateForContainerIndex(second->containerIndex(), second->startCharIndex(), false);
    // Lines of the page before move here with their note: that page gives it up.
    KRWPLayoutState moved = *manager->layoutState();
    moved.mPageFootnoteRange = {1, 2};
    moved.mPageTotalFootnoteHeight = 40;
    moved.mFootnoteAutoNumber = 2;
    manager->removeFootnotesFromPreviousContainer(first, first->range(), &moved);
    EXPECT_TRUE(pages->page(0)->footnotes.empty());
    EXPECT_EQ(moved.mPageFootnoteRange.location, 0u);
    EXPECT_EQ(moved.mPageFootnoteRange.length, 0u);
    EXPECT_EQ(moved.mPageTotalFootnoteHeight, 0);
    EXPECT_EQ(moved.mFootnoteAutoNumber, 1u);
    EXPECT_TRUE(moved.mFootnotesSubtractFromContainer);

    // Lines leaving a container of this page take their notes off its count.
    KRWPLayoutState here = *manager->layoutState();
    here.mPageFootnoteRange = {1, 2};
    here.mFootnoteAutoNumber = 4;
    here.mFootnotesSubtractFromContainer = true;
    manager->removeFootnotesFromPreviousContainer(second, {second->startCharIndex() + 9, 3}, &here);
    EXPECT_EQ(here.mPageFootnoteRange.location, 1u);
    EXPECT_EQ(here.mPageFootnoteRange.length, 1u);
    EXPECT_EQ(here.mFootnoteAutoNumber, 3u);
    EXPECT_FALSE(here.mFootnotesSubtractFromContainer);
    manager->endLayout();
}

} // namespace

// The parts of a page around and under its body: the header and footer its section's masters
// give it, the body rectangle between them, the footnotes at the foot of the body, and the
// endnotes that flow in the body columns after a section or after the whole text.

#include "KRWPPagedLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPLayoutSupport.h"
#include "KRWPLineFragment.h"
#include "KRWPMargins.h"
#include "KRWPPageController.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRUAssert.h"
#include "KRUTextServices.h"

#include <algorithm>
#include <cmath>

using namespace KRWPLayoutSupport;

namespace {

/// From the top of the footnote area (or the text above a section's first endnote) to the first
/// note.
constexpr float kSpaceAboveFirstNote = 16;
/// Headers and footers grow to at most this share of the page height less both insets.
constexpr float kMaxHeaderShare = 0.4f;
constexpr float kMinimumBodyHeight = 36;
constexpr float kMaxNotesShareOfBody = 0.9f;
/// The outline's body starts this much lower and is twice as much shorter.
constexpr float kOutlineBodyOffset = 4;

KRWPFootnoteReferenceAttachment* noteAt(const KRWPStorage& text, std::uint32_t index, std::uint32_t* anchor)
{
    return dynamic_cast<KRWPFootnoteReferenceAttachment*>(text.footnoteAtFootnoteIndex(index, anchor));
}

float footnoteGap(const KRWPController* controller)
{
    return float(runIntServiceProperty(controller ? controller->services() : nullptr, kKRWPFootnoteGapProperty()));
}

/// The text height already in a column: from its top to where its text ends. The empty line
/// after a final break holds no text, so endnotes start at the top of its column.
float textHeightOf(const KRWPContainer& container)
{
    if (container.lineFragmentArray().empty() || container.range().length == 0)
        return 0;
    const float bottom = std::max(container.contentBottom(), container.lineFragmentArray().back()->boundsRect().maxY());
    return std::max(bottom - container.frameBounds().origin.y, 0.0f);
}

/// Lays the header or footer text out in its container; an empty text takes no room at all, not
/// the height of its empty line.
void layOutMasterText(KRWPContainer* container, std::uint32_t layoutFlags)
{
    KRWPLayoutManager* manager = container->layoutManager();
    if (!manager)
        return;
    manager->layoutAll(layoutFlags);
    const KRWPStorage* text = manager->storage();
    if (text && text->length() == 0) {
        Rect frame = container->frameBounds();
        frame.size.height = 0;
        container->setFrameBounds(frame);
    }
}

/// The smart fields and tracked changes of the whole header or footer text show the page.
void updateMasterFields(const KRWPContainer& container, std::uint32_t pageIndex)
{
    KRWPLayoutManager* manager = container.layoutManager();
    if (manager && manager->storage())
        manager->updateSmartFieldsAndChangesForRange({0, manager->storage()->length()}, pageIndex, 0);
}

} // namespace

KRWPSection* KRWPPagedLayoutManager::pHeaderSectionForCurrentSection() const
{
    const KRWPStorage* text = storage();
    for (std::uint32_t index = mCurSectionIndex; text; --index) {
        KRWPSection* section = text->sectionAtSectionIndex(index);
        if (section && (!section->inheritFromPrevious() || index == 0))
            return section;
        if (index == 0)
            break;
    }
    KRU_FAIL("Can't find a header section");
    return mCurSection;
}

Ref<KRWPContainer> KRWPPagedLayoutManager::pMakeHeaderContainerWithController(KRWPController* headerController,
                                                                              const Rect& frame)
{
    KRWPLayoutManager* manager =
        headerController ? headerController->addLayoutManagerWithPageController(nullptr) : nullptr;
    if (!manager) {
        KRU_FAIL("Bad layoutManager");
        return nullptr;
    }
    if (owner())
        manager->setOwner(owner());
    Ref<KRWPContainer> container = KRWPContainer::create(frame, manager, 0);
    container->setAutoSizeFlags(KRWPContainer::GrowsInHeight | KRWPContainer::ShrinksInHeight);
    manager->addContainer(container.get());
    return container;
}

void KRWPPagedLayoutManager::pRemoveHeaderContainer(KRWPContainer* container, KRWPPageContainerType type)
{
    if (!container || !mCurPage)
        return;
    const Ref<KRWPContainer> keep = Ref<KRWPContainer>::retain(container);
    KRWPController* headerController = container->controller();
    // Editing moves from the header or footer to the body before the header goes away.
    if (headerController && headerController->isActive()) {
        headerController->deactivateAfterUIChange();
        if (controller())
            controller()->setActive(true);
    }
    mCurPage->containerRemoved(container, type);
    if (KRWPLayoutManager* manager = container->layoutManager(); manager && headerController) {
        const Ref<KRWPLayoutManager> keepManager = Ref<KRWPLayoutManager>::retain(manager);
        manager->cleanup();
        headerController->dropLayoutManager(manager);
    }
}

void KRWPPagedLayoutManager::pLayoutHeadersWithFlags(std::uint32_t layoutFlags)
{
    if (!mCurPage)
        return;
    if (mCurPage->headerContainer() && !mPagesHaveHeaders)
        pRemoveHeaderContainer(mCurPage->headerContainer(), KRWPPageContainerType::Header);
    if (mCurPage->footerContainer() && !mPagesHaveFooters)
        pRemoveHeaderContainer(mCurPage->footerContainer(), KRWPPageContainerType::Footer);

    const Ref<KRWPMargins> margins = mCurPageMargins ? mCurPageMargins : KRWPMargins::margins();
    const int pageNumber = int(mCurPageIndex) + 1;
    const float left = margins->leftInsetForPage(pageNumber);
    const float right = margins->rightInsetForPage(pageNumber);
    const float headerInset = mPagesHaveHeaders ? std::rint(margins->headerInset()) : 0;
    const float footerInset = mPagesHaveFooters ? std::rint(margins->footerInset()) : 0;
    const float pageWidth = mCurPageSize.width;
    const float pageHeight = mCurPageSize.height;
    const float width = pageWidth - (left + right);
    const bool outline = mState.mOutlineMode;
    const float maxHeight = outline ? headerInset : std::rint((pageHeight - (headerInset + footerInset)) * kMaxHeaderShare);

    // Which masters the page shows.
    KRWPSection* masters = pHeaderSectionForCurrentSection();
    unsigned headerIndex = 0;
    unsigned footerIndex = 1;
    if (masters && mCurPageIndex == mCurSectionStartPageIndex && masters->differentFirstPageHeaders()) {
        headerIndex = 4;
        footerIndex = 5;
    } else if (masters && masters->differentLeftAndRightHeaders() && !pIsOddPage(mCurPageIndex)) {
        headerIndex = 2;
        footerIndex = 3;
    }
    const auto controllerOf = [masters](unsigned index) -> KRWPController* {
        KRWPStorage* master = masters ? masters->headerForIndex(index) : nullptr;
        return master ? master->controller() : nullptr;
    };
    const bool invalidateAlways = layoutFlags & InvalidateHeadersAndFooters;
    const std::uint32_t headerFlags = layoutFlags & HeaderFooterLayout;

    float headerHeight = 0;
    if (mPagesHaveHeaders) {
        KRWPController* master = controllerOf(headerIndex);
        KRWPContainer* header = mCurPage->headerContainer();
        Rect oldFrame = header ? header->frameBounds() : Rect::zero();
        if (header && master && header->controller() == master) {
            header->setFrameBounds(Rect::makeXYWH(left, headerInset, width, header->frameBounds().size.height));
        } else {
            if (header)
                pRemoveHeaderContainer(header, KRWPPageContainerType::Header);
            header = nullptr;
            oldFrame = Rect::zero();
            if (master) {
                const Ref<KRWPContainer> made =
                    pMakeHeaderContainerWithController(master, Rect::makeXYWH(left, headerInset, width, 0));
                header = made.get();
                if (header)
                    mCurPage->containerAdded(header, KRWPPageContainerType::Header);
            }
        }
        if (header) {
            header->setMaxSize(Size{0, maxHeight});
            layOutMasterText(header, headerFlags);
            master->setFlags(master->flags() & ~std::uint32_t(KRWPController::ContainerResized));
            if (header->frameBounds() != oldFrame || invalidateAlways) {
                mCurPage->invalidateRect(oldFrame);
                mCurPage->invalidateRect(header->frameBounds());
            }
            headerHeight = header->frameBounds().size.height;
            updateMasterFields(*header, mCurPageIndex);
        }
    }

    float footerHeight = 0;
    if (mPagesHaveFooters) {
        KRWPController* master = controllerOf(footerIndex);
        KRWPContainer* footer = mCurPage->footerContainer();
        Rect oldFrame = footer ? footer->frameBounds() : Rect::zero();
        if (footer && master && footer->controller() == master) {
            if (footer->frameBounds().size.width != width) {
                Rect frame = footer->frameBounds();
                frame.origin.x = left;
                frame.size.width = width;
                footer->setFrameBounds(frame);
            }
        } else {
            if (footer)
                pRemoveHeaderContainer(footer, KRWPPageContainerType::Footer);
            footer = nullptr;
            oldFrame = Rect::zero();
            if (master) {
                const Ref<KRWPContainer> made =
                    pMakeHeaderContainerWithController(master, Rect::makeXYWH(left, pageHeight - footerInset, width, 0));
                footer = made.get();
                master->setFlags(master->flags() & ~std::uint32_t(KRWPController::ContainerResized));
                if (footer)
                    mCurPage->containerAdded(footer, KRWPPageContainerType::Footer);
            }
        }
        if (footer) {
            footer->setMaxSize(Size{0, maxHeight});
            layOutMasterText(footer, headerFlags);
            // The footer hangs above the footer inset, however tall its text made it.
            Rect frame = footer->frameBounds();
            frame.origin.x = left;
            frame.origin.y = std::rint(pageHeight - footerInset - frame.size.height);
            if (frame != oldFrame || invalidateAlways) {
                footer->setFrameBounds(frame);
                mCurPage->invalidateRect(oldFrame);
                mCurPage->invalidateRect(frame);
            }
            footerHeight = frame.size.height;
            updateMasterFields(*footer, mCurPageIndex);
        }
    }

    if (layoutFlags & HeaderFooterLayout) {
        if (KRWPController* master = controllerOf(headerIndex))
            master->setChangesVisibleUI(!outline);
        if (KRWPController* master = controllerOf(footerIndex))
            master->setChangesVisibleUI(!outline);
    }

    if (!mBodyCanHaveContainers)
        return;
    float top = std::rint(std::max(margins->topInset(), headerInset + headerHeight));
    if (outline)
        top += kOutlineBodyOffset;
    const float bottomMargin = std::rint(std::max(margins->bottomInset(), footerInset + footerHeight));
    float height = std::rint(pageHeight) - (bottomMargin + top);
    if (outline)
        height -= 2 * kOutlineBodyOffset;
    height = std::max(kMinimumBodyHeight, height);
    mState.mBodyRect = Rect::makeXYWH(left, top, width, height);
}

void KRWPPagedLayoutManager::pRelayoutFootnotes(Range footnoteRange, std::uint32_t startCharIndex)
{
    (void)startCharIndex;
    if (mState.mFootnotesSubtractFromContainer)
        KRU_FAIL("Bad mFootnotesSubtractFromContainer");
    KRWPStorage* text = storage();
    KRWPLayoutManager* notesManager = text ? getFootnoteLayoutManager() : nullptr;
    const float gap = footnoteGap(controller());
    const Size maxSize{mState.mBodyRect.size.width, kMaxNotesShareOfBody * mState.mBodyRect.size.height};
    float total = 0;
    for (std::uint32_t i = footnoteRange.location; text && notesManager && i < footnoteRange.max(); ++i) {
        std::uint32_t anchor = Range::NotFound;
        KRWPFootnoteReferenceAttachment* note = noteAt(*text, i, &anchor);
        if (!note || text->hiddenTextAtCharIndex(anchor))
            continue;
        const float height = notesManager->layoutFootnote(note, i, this, nullptr, maxSize,
                                                          pCalcFootnoteTextRangeForFootnoteIndex(i));
        total = (total == 0 ? kSpaceAboveFirstNote : total + gap) + height;
    }
    mState.mPageTotalFootnoteHeight = total;
}

void KRWPPagedLayoutManager::pPlaceFootnoteArea(std::uint32_t layoutFlags)
{
    if (!mCurPage)
        return;
    const float height = mState.mPageTotalFootnoteHeight;
    const Rect& body = mState.mBodyRect;
    Rect area = Rect::makeXYWH(body.origin.x, body.maxY() - height, body.size.width, height);
    if (mState.mFootnotesSubtractFromContainer && height != 0) {
        const InsetData insets = calculateLayoutInsetData();
        area.origin.x += insets.left;
        area.size.width = insets.width;
    }
    const Rect oldArea = mCurPage->footnoteAreaRect();
    const Range oldRange = mCurPage->footnoteRange();
    const bool redisplay = area != oldArea
        || ((layoutFlags & CompareLines) && (oldRange != mState.mPageFootnoteRange || (layoutFlags & PlaceNotesAlways)));
    mCurPage->removeFootnotes();
    if (mState.mPageFootnoteRange.length > 0)
        pPlaceFootnotes(mState.mPageFootnoteRange, area);
    mCurPage->setFootnoteAreaRect(area);
    if (redisplay) {
        Rect old = oldArea;
        old.size.height += 1;
        mCurPage->invalidateRect(unionRect(old, area));
    }
    mCurPage->setFootnoteRange(mState.mPageFootnoteRange);
}

void KRWPPagedLayoutManager::pPlaceFootnotes(Range footnoteRange, const Rect& footnoteAreaRect)
{
    KRWPStorage* text = storage();
    if (!text || !mCurPage)
        return;
    KRWPLayoutManager* notesManager = getFootnoteLayoutManager();
    const float gap = footnoteGap(controller());
    float y = footnoteAreaRect.origin.y + kSpaceAboveFirstNote;
    for (std::uint32_t i = footnoteRange.location; i < footnoteRange.max(); ++i) {
        std::uint32_t anchor = Range::NotFound;
        KRWPFootnoteReferenceAttachment* note = noteAt(*text, i, &anchor);
        if (!note)
            break;
        if (text->hiddenTextAtCharIndex(anchor))
            continue;
        KRWPContainer* container = note->container();
        if (!container) {
            // A note that was never laid out has nothing to show; the others still stand.
            KRU_FAIL("Missing container");
            continue;
        }
        const Rect frame = container->frameBounds();
        // Notes cut to the most room the page gives them end with the area, not below the body.
        float height = frame.size.height;
        if (footnoteAreaRect.size.height > 0)
            height = std::max(std::min(height, footnoteAreaRect.maxY() - y), 0.0f);
        container->setFrameBounds(Rect::makeXYWH(footnoteAreaRect.origin.x, y, frame.size.width, height));
        container->setDelegate(mCurPage);
        mCurPage->containerAdded(container, KRWPPageContainerType::Footnote);
        y += height + gap;
        if (notesManager)
            notesManager->updateSmartFieldsAndChangesForContainer(container, mCurPageIndex, 0);
    }
}

void KRWPPagedLayoutManager::removeFootnotesFromPreviousContainer(KRWPContainer* container, Range range,
                                                                  KRWPLayoutState* state)
{
    if (!container || !state)
        return;
    float height = 0;
    std::uint32_t numbered = 0;
    const std::uint32_t count = footnoteCountForTextRange(range, &height, &numbered);
    if (count == 0)
        return;
    Range& pageNotes = state->mPageFootnoteRange;
    if (container->pageIndex() == mCurPageIndex) {
        pageNotes.length = pageNotes.length > count ? pageNotes.length - count : 0;
        state->mPageTotalFootnoteHeight = std::max(state->mPageTotalFootnoteHeight - height, 0.0f);
        state->mFootnoteAutoNumber = state->mFootnoteAutoNumber > numbered ? state->mFootnoteAutoNumber - numbered : 1;
        state->mFootnotesSubtractFromContainer = false;
        return;
    }
    // The lines came from the previous page: its last notes come along with them.
    if (mPageController)
        if (KRWPPage* previous = mPageController->pageAtIndex(container->pageIndex()))
            previous->removeFootnotesFromEnd(count);
    pageNotes.location = pageNotes.location > count ? pageNotes.location - count : 0;
    pageNotes.length = 0;
    state->mPageTotalFootnoteHeight = 0;
    state->mSpaceReservedForFootnotes = 0;
    if (state->mFootnoteNumbering == 1)
        state->mFootnoteAutoNumber = 1;
    else
        state->mFootnoteAutoNumber = state->mFootnoteAutoNumber > numbered ? state->mFootnoteAutoNumber - numbered : 1;
    state->mFootnotesSubtractFromContainer = state->mColumnCount == 1;
    if (mCurPage)
        mCurPage->setFootnoteAutoNumber(state->mFootnoteAutoNumber);
}

Rect KRWPPagedLayoutManager::footnoteAreaRectForContainer(KRWPContainer* container)
{
    KRWPPage* page = container && mPageController ? mPageController->pageAtIndex(container->pageIndex()) : nullptr;
    return page ? page->footnoteAreaRect() : KRWPLayoutManager::footnoteAreaRectForContainer(container);
}

void KRWPPagedLayoutManager::pFixFootnotesOnEarlyExit()
{
    if (!mPageController)
        return;
    KRWPPage* current = mPageController->pageAtIndex(mCurPageIndex);
    if (!current)
        return;
    const std::int64_t difference =
        std::int64_t(mState.mPageFootnoteRange.location) - std::int64_t(current->footnoteRange().location);
    if (difference == 0)
        return;
    for (std::uint32_t index = mCurPageIndex; index < mPageController->pageCount(); ++index) {
        KRWPPage* page = mPageController->pageAtIndex(index);
        if (!page)
            continue;
        const Range notes = page->footnoteRange();
        page->setFootnoteRange({std::uint32_t(std::max<std::int64_t>(std::int64_t(notes.location) + difference, 0)),
                                notes.length});
    }
}

std::uint32_t KRWPPagedLayoutManager::fixFootnoteRangeForPage(KRWPPage* page, Range textRange,
                                                              std::uint32_t startFootnoteNumber,
                                                              std::uint32_t autoNumber)
{
    KRWPStorage* text = storage();
    if (!text || !page)
        return 0;
    const Range found = text->footnoteRangeForTextRange(textRange);
    const std::uint32_t count = found.location == Range::NotFound ? 0 : found.length;
    KRWPLayoutManager* notesManager = count ? getFootnoteLayoutManager() : nullptr;
    for (std::uint32_t k = 0; notesManager && k < count; ++k) {
        const std::uint32_t index = startFootnoteNumber + k;
        KRWPFootnoteReferenceAttachment* note = noteAt(*text, index, nullptr);
        if (!note)
            break;
        KRWPContainer* container = notesManager->insertFootnoteContainerForFootnoteIndex(
            index, pCalcFootnoteTextRangeForFootnoteIndex(index), Rect::zero());
        note->setContainer(container);
    }
    page->setFootnoteRange({startFootnoteNumber, count});
    page->setFootnoteAutoNumber(autoNumber);
    return count;
}

void KRWPPagedLayoutManager::pSetUpPageForEndnotes()
{
    if (!mPageController)
        return;
    mCurPage = mPageController->pageAtIndex(mCurPageIndex, mCurSection, false);
    mCurPage->removeFootnotes();
    pLayoutHeadersWithFlags(0);
    const std::uint32_t columns = std::max<std::uint32_t>(mState.mOutlineMode ? 1 : mState.mColumnCount, 1);
    const std::uint32_t first = mState.mContainerIndex;
    pSetupColumns(first, first + columns, 0, mState.mBodyRect.size.height, 0, 0);
    for (std::uint32_t i = first; i < first + columns; ++i)
        if (KRWPContainer* column = containerAtIndex(i))
            column->makeEmpty(mState.mCharIndex, KRWPContainer::EmptyOnEndnotePage);
    mState.mContainer = containerAtIndex(first);
    mState.mColumnIndex = 0;
    mCurPage->setBodyTextRange({mState.mCharIndex, 0});
}

void KRWPPagedLayoutManager::placeEndnotesForTextRange(Range textRange, Range footnoteRange, std::uint32_t layoutFlags)
{
    KRWPStorage* text = storage();
    if (!text || containerCount() == 0 || !mPageController)
        return;
    const bool perSection = mState.mFootnoteKind == 2;
    const std::uint32_t end = textRange.max();

    // The column after the text, or the next one when the text ends with a break.
    std::uint32_t columnIndex = containerIndexForCharIndexWithNoValidation(end);
    if (columnIndex >= containerCount())
        columnIndex = containerCount() - 1;
    const KRWPContainer* holding = containerAtIndex(columnIndex);
    if (holding && textRange.length > 0 && holding->range().max() == end && end > 0) {
        const char16_t last = text->characterAtIndex(end - 1);
        bool pageBreakBefore = false;
        if (runEndsParagraph(last) && end < text->length())
            pageBreakBefore = runBoolProperty(getParagraphStyleAtCharIndex(end), KRWPPageBreakBeforeProperty());
        if (last == kContainerBreak && columnIndex + 1 < containerCount()) {
            ++columnIndex;
        } else if (!(last == kSectionBreak && perSection)
                   && (last == kLayoutBreak || last == kPageBreak || last == kSectionBreak || pageBreakBefore)) {
            ++columnIndex;
            while (columnIndex + 1 < containerCount()
                   && (containerAtIndex(columnIndex)->layoutResultFlags()
                       & (KRWPContainer::OnInsertedEmptyPage | KRWPContainer::EmptyAfterPageEnd)))
                ++columnIndex;
            columnIndex = std::min(columnIndex, containerCount() - 1);
        }
    }

    setUpLayoutStateForContainerIndex(columnIndex, end, true);
    if (mState.mCurFootnoteIndex != footnoteRange.location) {
        KRU_FAIL("Bad mState.mCurFootnoteIndex");
        mState.mCurFootnoteIndex = footnoteRange.location;
    }
    if (!mCurPage)
        mCurPage = mPageController->pageAtIndex(mCurPageIndex, mCurSection, false);
    mCurPage->removeFootnotes();
    mState.mPageFootnoteRange = {mState.mCurFootnoteIndex, 0};

    KRWPLayoutManager* notesManager = getFootnoteLayoutManager();
    KRWPStorage* notes = text->footnoteStorage();
    const float gap = footnoteGap(controller());
    KRWPContainer* column = containerAtIndex(columnIndex);
    float y = column ? textHeightOf(*column) : 0;
    bool emptyColumn = y == 0;
    bool pageHoldsEndnote = false;
    if (perSection)
        y += kSpaceAboveFirstNote;

    for (std::uint32_t i = footnoteRange.location; notesManager && notes && i < footnoteRange.max(); ++i) {
        KRWPFootnoteReferenceAttachment* note = noteAt(*text, i, nullptr);
        if (!note)
            break;
        const Range noteText = pCalcFootnoteTextRangeForFootnoteIndex(i);
        note->setAutoNumber(mState.mFootnoteAutoNumber);
        notes->fixFootnoteMarksInTextRange(noteText, note->markString());
        if (note->isAutoNumbered())
            ++mState.mFootnoteAutoNumber;

        float height = 0;
        for (;;) {
            column = containerAtIndex(mState.mContainerIndex);
            if (!column)
                break;
            const Rect columnFrame = column->frameBounds();
            const Rect target = Rect::makeXYWH(columnFrame.origin.x, columnFrame.origin.y + y, columnFrame.size.width,
                                               columnFrame.size.height);
            KRWPContainer* existing = note->container();
            if ((layoutFlags & PlaceNotesAlways) || !existing
                || std::fabs(existing->frameBounds().size.width - columnFrame.size.width) >= 0.01f
                || existing->frameBounds().size.height > columnFrame.size.height)
                height = notesManager->layoutFootnote(note, i, this, &target, columnFrame.size, noteText);
            else
                height = existing->frameBounds().size.height;
            if (y + height <= columnFrame.size.height || (emptyColumn && !pageHoldsEndnote))
                break;
            // On to the next column, or to a page of its own.
            column->setNeedsDisplay();
            const bool firstOfSection = perSection && i == footnoteRange.location;
            y = firstOfSection ? kSpaceAboveFirstNote : 0;
            const std::uint32_t next = mState.mContainerIndex + 1;
            const KRWPContainer* nextColumn = containerAtIndex(next);
            if (nextColumn && nextColumn->pageIndex() == mCurPageIndex && mState.mColumnIndex + 1 < mState.mColumnCount) {
                mState.mContainerIndex = next;
                ++mState.mColumnIndex;
            } else {
                mCurPage->setFootnoteRange(mState.mPageFootnoteRange);
                ++mCurPageIndex;
                mState.mContainerIndex = next;
                pSetUpPageForEndnotes();
                mState.mPageFootnoteRange = {mState.mCurFootnoteIndex, 0};
                pageHoldsEndnote = false;
            }
            emptyColumn = true;
        }
        KRWPContainer* placed = note->container();
        if (!column || !placed)
            break;
        const Rect columnFrame = column->frameBounds();
        placed->setFrameBounds(Rect::makeXYWH(columnFrame.origin.x, columnFrame.origin.y + y,
                                              placed->frameBounds().size.width, placed->frameBounds().size.height));
        mCurPage->containerAdded(placed, KRWPPageContainerType::Footnote);
        placed->setDelegate(mCurPage);
        notesManager->updateSmartFieldsAndChangesForContainer(placed, mCurPageIndex, 0);
        ++mState.mPageFootnoteRange.length;
        ++mState.mCurFootnoteIndex;
        y += gap + height;
        emptyColumn = false;
        pageHoldsEndnote = true;
    }

    if (column)
        column->setNeedsDisplay();
    mCurPage->setFootnoteRange(mState.mPageFootnoteRange);
    const std::uint32_t remainingColumns =
        mState.mColumnCount > mState.mColumnIndex ? mState.mColumnCount - mState.mColumnIndex : 1;
    mState.mContainerIndex += remainingColumns;
    ++mState.mLayoutIndex;
    setUpStateForLayoutIndex();
}

#include "KRWPPagedLayoutManager.h"

#include "KRWPAttachment.h"
#include "KRWPBackgroundLayoutTask.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLayoutSupport.h"
#include "KRWPMargins.h"
#include "KRWPPageController.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPStorage.h"
#include "KRWPTOCDelegate.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbers.h"
#include "KRWPTypesetter.h"

#include "KRRCanvas.h"

#include "KRUAssert.h"
#include "KRUTextServices.h"

#include "NotificationCenter.h"
#include "Number.h"

#include <algorithm>

TV_DEFINE_CLASS(KRWPPagedLayoutManager, KRWPLayoutManager)

using namespace KRWPLayoutSupport;

namespace {

constexpr std::uint32_t kUnset = 0xFFFFFFFF;

/// Whether a page that ended at the character may be followed by another page even when the
/// text is used up: the empty paragraph after a final break still needs its line.
bool endsAtBreakOrParagraph(char16_t c)
{
    switch (c) {
    case 0x0D:
    case 0x0A:
    case 0x2029:
    case kIntraTopicSeparator:
    case kSectionBreak:
    case kLayoutBreak:
    case kPageBreak:
    case kContainerBreak:
    case kFootnoteBreak:
    case kLineSeparator:
        return true;
    default:
        return false;
    }
}

bool numberFlag(const KRUTextServices* services, const QString& key, bool absent)
{
    const Number* number = services ? objectCast<const Number>(services->valueForProperty(key)) : nullptr;
    return number ? number->boolValue() : absent;
}

} // namespace

Ref<KRWPPagedLayoutManager> KRWPPagedLayoutManager::create(KRWPController* controller,
                                                           KRWPPageController* pageController)
{
    auto manager = Ref<KRWPPagedLayoutManager>::adopt(new KRWPPagedLayoutManager);
    manager->mController = controller;
    manager->mPageController = Ref<KRWPPageController>::retain(pageController);
    if (pageController)
        pageController->setBodyLayoutManager(manager.get());
    std::uint32_t config = manager->layoutConfigFlags() | PagedConfigFlag;
    const KRUTextServices* services = controller ? controller->services() : nullptr;
    if (!services) {
        KRU_CFAIL("No services");
    } else {
        Object* outline = services->valueForProperty(kKRWPShowOutlinerProperty());
        const Number* number = objectCast<const Number>(outline);
        if (!outline)
            KRU_CFAIL("No kKRWPShowOutlinerProperty property");
        else if (!number)
            KRU_CFAIL("kKRWPShowOutlinerProperty property is wrong class");
        if (number && number->boolValue())
            config |= OutlineMode;
    }
    manager->setLayoutConfigFlags(config);
    manager->setUpForDocumentProperties();
    return manager;
}

KRWPPagedLayoutManager::~KRWPPagedLayoutManager() = default;

void KRWPPagedLayoutManager::setUpForDocumentProperties()
{
    const KRUTextServices* services = controller() ? controller()->services() : nullptr;
    if (!services) {
        KRU_FAIL("No services");
        return;
    }
    mPagesHaveHeaders = numberFlag(services, kKRWPHasHeadersProperty(), false);
    mPagesHaveFooters = numberFlag(services, kKRWPHasFootersProperty(), false);
    mBodyCanHaveContainers = numberFlag(services, kKRWPHasBodyProperty(), true);
}

std::uint32_t KRWPPagedLayoutManager::pageBeingLayedOut() const
{
    if (!doingLayout()) {
        KRU_FAIL("Should not call -pageBeingLayedOut unless we're doing layout");
        return kUnset;
    }
    return mCurPageIndex;
}

bool KRWPPagedLayoutManager::inLayoutPiece() const
{
    return doingLayout() && mInLayoutPiece;
}

// ---- the run ------------------------------------------------------------------------------------

void KRWPPagedLayoutManager::layoutRange(Range range, std::int32_t delta, std::uint32_t layoutFlags)
{
    if (!mBackgroundLayoutTask && doingLayout()) {
        KRU_FAIL("Re-entrant call to layout engine");
        return;
    }
    KRWPStorage* text = storage();
    if (!text || !mPageController)
        return;
    const KRUTextServices* services = controller() ? controller()->services() : nullptr;
    setUpForDocumentProperties();
    if (services && !mBodyCanHaveContainers)
        layoutFlags |= NoBodyText;

    std::uint32_t stopContainer = kUnset;
    if (mBackgroundLayoutTask) {
        // A new edit takes over the run under way: it starts again from the earlier of the two
        // dirty starts and lays out everything after it.
        stopContainer = mState.mContainerIndex;
        const std::uint32_t oldStart = mDirtyRange.location;
        pEndBackgroundLayoutTask();
        const std::uint32_t start = std::min(std::min(oldStart, range.location), text->length());
        range = {start, text->length() - start};
        delta = 0;
    }
    if (doingLayout())
        endLayout();

    beginLayout();
    mDirtyRange = range;
    mDelta = delta;

    std::uint32_t startContainer = 0;
    std::uint32_t startChar = 0;
    const std::uint32_t count = containerCount();
    if (count > 0) {
        std::uint32_t c = std::min(containerIndexForCharIndex(range.location), count - 1);
        const std::uint32_t found = c;
        if (range.location < mContainerArray[c]->anchoredRange().location) {
            if (KRWPContainer* anchored = containerForAnchoredCharIndex(range.location))
                c = std::min(c, anchored->containerIndex());
        }
        if (c == found && c > 0 && range.location < text->length()
            && !(mContainerArray[c - 1]->layoutResultFlags() & KRWPContainer::OnInsertedEmptyPage)) {
            const auto* attachment = dynamic_cast<const KRWPAttachment*>(text->attachmentAtCharIndex(range.location));
            if (attachment && attachment->isAnchored())
                --c;
        }
        const KRWPContainer* here = mContainerArray[c].get();
        if (here->range().max() == range.location && c + 1 < count && c + 1 < stopContainer) {
            const std::uint32_t hereFlags = here->layoutResultFlags();
            const bool nextOnEmptyPage =
                mContainerArray[c + 1]->layoutResultFlags() & KRWPContainer::OnInsertedEmptyPage;
            const bool hereOnEmptyPage = hereFlags & KRWPContainer::OnInsertedEmptyPage;
            const bool stay = nextOnEmptyPage || (hereOnEmptyPage && here->startCharIndex() == 0)
                || (!hereOnEmptyPage && here->charCount() == 0);
            if (!stay) {
                ++c;
                while (c + 1 < count && c + 1 < stopContainer
                       && (mContainerArray[c]->layoutResultFlags() & KRWPContainer::EmptyOnEndnotePage))
                    ++c;
            }
        }
        if (!(layoutFlags & StartAtDirtyPage)) {
            const std::uint32_t first = pFindFirstContainerOnPage(mContainerArray[c]->pageIndex(), c);
            bool continuousBefore = false;
            if (first > 0) {
                const KRWPContainer& before = *mContainerArray[first - 1];
                const std::uint32_t end = before.range().max();
                if (end > 0 && end <= text->length() && text->characterAtIndex(end - 1) == kLayoutBreak) {
                    const KRWPLayoutStyle* next =
                        getLayoutStyleAtLayoutIndex(text->layoutStyleIndexAtCharIndex(end), nullptr);
                    continuousBefore = runBoolProperty(next, KRWPLayoutContinuousProperty());
                }
            }
            if (continuousBefore)
                c = first - 1;
            else if (shouldStartLayoutInPreviousContainerForContainerIndex(c, range.location))
                --c;
        }
        startContainer = pFindFirstContainerOnPage(mContainerArray[c]->pageIndex(), c);
        startChar = mContainerArray[startContainer]->startCharIndex();
    }
    mTopicNumbers->setCurContainerIndex(startContainer);
    setUpLayoutStateForContainerIndex(startContainer, startChar, false);

    const bool hasPages = mPageController->pageCount() > 0;
    const std::uint32_t lastVisible = hasPages ? mPageController->lastVisiblePage() : kUnset;
    for (;;) {
        if (layoutPieceWithFlags(layoutFlags))
            return;
        bool stop = false;
        if (lastVisible == kUnset) {
            const Range visible = mPageController->visiblePageRange();
            // Unsigned on purpose: a page before the visible range counts as outside too.
            stop = std::uint32_t(mCurPageIndex - 1 - visible.location) >= visible.length;
        } else {
            const std::uint32_t widow = mState.mPreventWidows && !(layoutFlags & StartAtDirtyPage) ? 1 : 0;
            stop = mCurPageIndex > lastVisible + widow && !(layoutFlags & NoBodyText);
        }
        if (stop)
            break;
    }
    setBackgroundLayoutTask(KRWPBackgroundLayoutTask::make(this, layoutFlags).get());
}

bool KRWPPagedLayoutManager::pageConsumedNothing(const KRWPLayoutState& start) const
{
    return mState.mCharIndex == start.mCharIndex && mState.mAnchoredCharIndex == start.mAnchoredCharIndex
        && (!mState.mAttachmentBeingPaginated || mState.mAttachmentPartitionIndex == start.mAttachmentPartitionIndex);
}

void KRWPPagedLayoutManager::pRestorePageStart(const KRWPLayoutState& start)
{
    // The typesetter has gone on past the page start; its positions stay where it is.
    const std::uint32_t typesetterIndex = mState.mTypesetterCharIndex;
    const std::uint32_t hiddenIndex = mState.mHiddenRangeIndex;
    mState = start;
    mState.mTypesetterCharIndex = typesetterIndex;
    mState.mHiddenRangeIndex = hiddenIndex;
}

bool KRWPPagedLayoutManager::layoutPieceWithFlags(std::uint32_t layoutFlags)
{
    KRWPStorage* text = storage();
    if (!text || !mPageController || !doingLayout())
        return true;
    const bool outline = mLayoutConfigFlags & OutlineMode;
    if (mState.mCharIndex == 0 && mCurPageIndex == 0 && mCurSection && mCurSection->startKind() == StartEven
        && !outline) {
        pMakeEmptyPage();
        return false;
    }
    if (mInLayoutPiece) {
        KRU_FAIL("Reentrant call to layoutPiece");
        return false;
    }
    mInLayoutPiece = true;

    KRWPLayoutState pageStart = mState;
    mStartPageState = &pageStart;
    const std::uint32_t pageStartChar = mState.mCharIndex;
    char16_t breakChar = layoutPageWithFlags(layoutFlags);
    const bool exhausted = mState.mCharIndex >= mState.mCharacterCount;
    bool done = false;
    if (!exhausted || endsAtBreakOrParagraph(breakChar)) {
        if (!exhausted && pageConsumedNothing(pageStart)) {
            // Something on the page (a master drawable's wrap) leaves no room for the body:
            // lay it out again without the masters' wrap.
            pRestorePageStart(pageStart);
            mState.mDisableMastersWrap = true;
            breakChar = layoutPageWithFlags(layoutFlags);
            mState.mDisableMastersWrap = false;
            if (pageConsumedNothing(pageStart)) {
                // Still nothing: the page takes its first line whatever obstructs it, or layout
                // would add pages for ever.
                pRestorePageStart(pageStart);
                const std::uint32_t config = mLayoutConfigFlags;
                mLayoutConfigFlags |= LinesNeverMoveOn | NoWrapAroundGraphics;
                mState.mDisableMastersWrap = true;
                breakChar = layoutPageWithFlags(layoutFlags | NoMoreWrapping);
                mState.mDisableMastersWrap = false;
                mLayoutConfigFlags = config;
                if (pageConsumedNothing(pageStart)) {
                    KRU_FAIL("Layout makes no progress on page %u", mCurPageIndex);
                    done = true;
                }
            }
            // The page laid out again may have taken the rest of the text: no page follows then.
            if (mState.mCharIndex >= mState.mCharacterCount && !endsAtBreakOrParagraph(breakChar))
                done = true;
        }
    } else {
        done = true;
    }
    mStartPageState = nullptr;
    const std::uint32_t pageIndex = mCurPageIndex;
    if (!(layoutFlags & NoSmartFieldUpdate) && (text->hasSmartFields() || text->changeTrackingHasChanges())
        && mState.mCharIndex >= pageStartChar)
        updateSmartFieldsAndChangesForRange({pageStartChar, mState.mCharIndex - pageStartChar}, pageIndex, layoutFlags);

    const bool hasNotes = mState.mFootnoteCount > 0;
    if ((breakChar == kSectionBreak || done) && mState.mFootnoteKind == 2 && hasNotes && !outline)
        placeEndnotesForTextRange(mCurSectionRange, text->footnoteRangeForTextRange(mCurSectionRange), layoutFlags);

    pMoveStateToNextPage();

    bool earlyExit = false;
    if (breakChar == kSectionBreak && !outline) {
        ++mCurSectionIndex;
        setUpStateForSectionIndex();
        mCurSectionStartPageIndex = mCurPageIndex;
        const int kind = mCurSection ? mCurSection->startKind() : StartNormal;
        const bool odd = pIsOddPage(mCurPageIndex);
        if ((odd && kind == StartEven) || (!odd && kind == StartOdd)) {
            pMakeEmptyPage();
            mCurSectionStartPageIndex = mCurPageIndex;
        }
        if (!done) {
            mInLayoutPiece = false;
            return false;
        }
    } else if (!done) {
        earlyExit = pMeetsOldLayout();
        if (!earlyExit) {
            mInLayoutPiece = false;
            return false;
        }
        done = true;
    }

    // The end of the text, or the rest lies as before.
    bool placedEndnotes = false;
    if (!outline && hasNotes) {
        const bool notesChanged = footnotesChangedSinceLayout();
        const bool afterExit = notesChanged || (layoutFlags & PlaceNotesAlways);
        Range notesText{0, 0};
        if (mState.mFootnoteKind == 1 && (!earlyExit || afterExit))
            notesText = {0, text->length()};
        else if (mState.mFootnoteKind == 2 && earlyExit && afterExit)
            notesText = mCurSectionRange;
        if (mState.mFootnoteKind == 1 ? notesText.length > 0 || !earlyExit : notesText.length > 0) {
            // The notes go on the last page laid out.
            --mCurPageIndex;
            placeEndnotesForTextRange(notesText, text->footnoteRangeForTextRange(notesText), layoutFlags);
            ++mCurPageIndex;
            placedEndnotes = true;
        }
    }
    if (!earlyExit || placedEndnotes) {
        removeContainersStartingAtIndex(mState.mContainerIndex);
        const std::uint32_t firstPastText = mCurPageIndex;
        if (layoutFlags & LayOutRemainingPages) {
            while (mCurPageIndex < mPageController->pageCount()) {
                KRWPLayoutState snapshot = mState;
                mStartPageState = &snapshot;
                const char16_t pageBreak = layoutPageWithFlags(layoutFlags | HeadersAndFootersOnly);
                mStartPageState = nullptr;
                pMoveStateToNextPage();
                if (pageBreak == kSectionBreak && !outline) {
                    ++mCurSectionIndex;
                    setUpStateForSectionIndex();
                }
            }
        }
        // The pages laid out past the text go too.
        mCurPageIndex = firstPastText;
        const std::uint32_t pages = mPageController->pageCount();
        if (pages > firstPastText)
            mPageController->removePagesForRange({firstPastText, pages - firstPastText});
    }

    mPageController->layoutManagerFinished();
    pEndBackgroundLayoutTask();
    if (doingLayout())
        endLayout();
    mInLayoutPiece = false;
    if (KRWPTOCDelegate* toc = controller() ? controller()->tocDelegate() : nullptr)
        toc->layoutCompletedAtCharIndex(mState.mCharIndex);
    const KRUTextServices* services = controller() ? controller()->services() : nullptr;
    if (mPageController->pageCount() != mStartingPageCount && services && services->document())
        NotificationCenter::defaultCenter().postNotificationName(kKRWPPageCountChangedNotification(),
                                                                 services->document());
    if (mBackgroundLayoutTask)
        done = false;
    mLastLayoutFootnoteCount = text->footnoteCount();
    return done;
}

void KRWPPagedLayoutManager::pEndBackgroundLayoutTask()
{
    if (!mBackgroundLayoutTask)
        return;
    // Held while it is told: the manager may own the last reference.
    const Ref<KRWPBackgroundLayoutTask> task = mBackgroundLayoutTask;
    task->terminateTask();
    mBackgroundLayoutTask = nullptr;
    mHasBackgroundLayoutTask = false;
}

bool KRWPPagedLayoutManager::pMeetsOldLayout()
{
    const std::uint32_t index = mState.mContainerIndex;
    if (!(mState.mCharIndex > mDirtyRange.max() && mState.mCharIndex < mState.mCharacterCount
          && index < containerCount() && !mState.mNoSyncOnNextUnit))
        return false;
    const KRWPContainer& old = *mContainerArray[index];
    const std::int64_t shiftedStart = std::int64_t(mState.mCharIndex) - mDelta;
    const std::int64_t shiftedAnchor = std::int64_t(mState.mAnchoredCharIndex) - mDelta;
    if (old.pageIndex() != mCurPageIndex || std::int64_t(old.startCharIndex()) != shiftedStart
        || old.attachmentPosition() != mState.mAttachmentPosition || old.sectionIndex() != mCurSectionIndex
        || old.layoutIndex() != mState.mLayoutIndex || std::int64_t(old.anchoredRange().location) != shiftedAnchor)
        return false;
    KRWPPage* page = pExistingOrNewCurrentPage();
    const bool notesChanged = footnotesChangedSinceLayout();
    if (page->footnoteRange().location != mState.mPageFootnoteRange.location)
        return false;
    if (mState.mFootnoteKind == 2 && notesChanged)
        return false;
    if (!labelsInSyncAtContainerIndex(index))
        return false;
    incrementContainerStarts(index, mDelta);
    pIncrementPageStarts(mCurPageIndex, mDelta);
    rescaleAttachmentsAfterEarlyExit();
    if (notesChanged)
        pFixFootnotesOnEarlyExit();
    return true;
}

bool KRWPPagedLayoutManager::footnotesChangedSinceLayout() const
{
    const KRWPStorage* text = storage();
    return text && mLastLayoutFootnoteCount != kUnset && text->footnoteCount() != mLastLayoutFootnoteCount;
}

// ---- state ---------------------------------------------------------------------------------------

void KRWPPagedLayoutManager::setUpLayoutStateForContainerIndex(std::uint32_t containerIndex, std::uint32_t charIndex,
                                                               bool forEndnotes)
{
    KRWPLayoutManager::setUpLayoutStateForContainerIndex(containerIndex, charIndex, forEndnotes);
    KRWPStorage* text = storage();
    KRWPContainer* container = mState.mContainer;
    if (container) {
        mCurSectionIndex = container->sectionIndex();
        setUpStateForSectionIndex();
        mCurPageIndex = container->pageIndex() == Range::NotFound ? 0 : container->pageIndex();
        mCurPage = mPageController ? pExistingOrNewCurrentPage() : nullptr;
        if (forEndnotes) {
            mState.mFootnoteAutoNumber = 1;
            if (mState.mFootnoteKind == 2 && text) {
                mState.mCurFootnoteIndex = text->footnoteRangeForTextRange({0, mCurSectionRange.location}).length;
                if (mState.mFootnoteNumbering == 0)
                    mState.mFootnoteAutoNumber = mState.mCurFootnoteIndex + 1;
            }
        } else if (mCurPage) {
            mState.mCurFootnoteIndex = mCurPage->footnoteRange().location;
            mState.mFootnoteAutoNumber = mCurPage->footnoteAutoNumber();
        }
        mState.mPageFootnoteRange = {mState.mCurFootnoteIndex, 0};
        // The section began on the page of its earliest container, or on the blank page that
        // was put in before it.
        std::uint32_t i = containerIndex;
        std::uint32_t startPage = mCurPageIndex;
        while (i > 0) {
            const KRWPContainer& previous = *mContainerArray[i - 1];
            if (previous.sectionIndex() != mCurSectionIndex)
                break;
            startPage = previous.pageIndex();
            if (previous.layoutResultFlags() & KRWPContainer::OnInsertedEmptyPage)
                break;
            --i;
        }
        mCurSectionStartPageIndex = i == 0 ? 0 : startPage;
    } else {
        mCurSectionIndex = 0;
        setUpStateForSectionIndex();
        mCurPageIndex = 0;
        mCurPage = nullptr;
        mState.mCurFootnoteIndex = 0;
        mState.mPageFootnoteRange = {0, 0};
        mState.mFootnoteAutoNumber = 1;
        mCurSectionStartPageIndex = 0;
    }
    if (!forEndnotes && mPageController)
        mStartingPageCount = mPageController->pageCount();
}

void KRWPPagedLayoutManager::setUpStateForSectionIndex()
{
    KRWPStorage* text = storage();
    mCurSection = text ? text->sectionAtSectionIndex(mCurSectionIndex) : nullptr;
    if (!mCurSection) {
        KRU_FAIL("Bad section");
        return;
    }
    mCurSectionRange = text->textRangeForSectionIndex(mCurSectionIndex);
    if (mCurSectionRange.end() > text->length())
        KRU_FAIL("bad sectionRange");
    mCurPageSize = mCurSection->pageSize();
    mCurPageMargins = mCurSection->margins();
    if (!mCurPageMargins) {
        KRU_FAIL("Missing page margins");
        mCurPageMargins = KRWPMargins::margins();
    }
}

KRWPPage* KRWPPagedLayoutManager::pExistingOrNewCurrentPage() const
{
    // Asking only for the existing page first leaves a page that is there as it is.
    if (KRWPPage* page = mPageController->pageAtIndex(mCurPageIndex))
        return page;
    return mPageController->pageAtIndex(mCurPageIndex, mCurSection, false);
}

void KRWPPagedLayoutManager::pMoveStateToNextPage()
{
    ++mCurPageIndex;
    mCurPage = nullptr;
    mState.mColumnIndex = 0;
    mState.mPageFootnoteRange = {mState.mPageFootnoteRange.max(), 0};
    mState.mPageTotalFootnoteHeight = 0;
    mState.mSpaceReservedForFootnotes = 0;
}

void KRWPPagedLayoutManager::pMakeEmptyPage()
{
    KRWPPage* page = mPageController->pageAtIndex(mCurPageIndex, mCurSection, true);
    mCurPage = page;
    page->removeBodyContainersWithInvalidation(page->firstBodyContainer() != nullptr);
    const KRWPMargins& margins = *mCurPageMargins;
    const int pageNumber = int(mCurPageIndex) + 1;
    const float left = margins.leftInsetForPage(pageNumber);
    const float right = margins.rightInsetForPage(pageNumber);
    const float height = mCurPageSize.height - (margins.topInset() + margins.bottomInset());
    mState.mBodyRect = Rect::makeXYWH(left, margins.topInset(), mCurPageSize.width - (left + right), height);
    const std::uint32_t columns = std::max<std::uint32_t>(mState.mColumnCount, 1);
    const std::uint32_t first = mState.mContainerIndex;
    pSetupColumns(first, first + columns, 0, height, 0, 0);
    for (std::uint32_t i = first; i < first + columns && i < containerCount(); ++i) {
        KRWPContainer* container = mContainerArray[i].get();
        container->makeEmpty(mState.mCharIndex, KRWPContainer::OnInsertedEmptyPage);
        container->setNeedsLayout(false);
    }
    page->setBodyTextRange({mState.mCharIndex, 0});
    mState.mContainerIndex = first + columns;
    ++mCurPageIndex;
    mCurPage = nullptr;
}

KRWPContainer* KRWPPagedLayoutManager::pPreValidateContainer(std::uint32_t containerIndex, const Rect& frameRect)
{
    if (containerIndex > containerCount()) {
        KRU_FAIL("Bad containerIndex");
        containerIndex = containerCount();
    }
    KRWPPage* page = mCurPage;
    if (!page && mPageController) {
        page = pExistingOrNewCurrentPage();
        mCurPage = page;
    }
    if (containerIndex == containerCount()) {
        Ref<KRWPContainer> container = KRWPContainer::create(frameRect, this, containerIndex);
        addContainer(container.get());
        if (page)
            page->containerAdded(container.get(), KRWPPageContainerType::Body);
        return container.get();
    }
    KRWPContainer* container = mContainerArray[containerIndex].get();
    container->setOnEmptyPage(false);
    const bool unchanged = container->frameBounds() == frameRect && container->pageIndex() == mCurPageIndex
        && container->delegate() == static_cast<KRWPContainerDelegate*>(page);
    if (!unchanged) {
        container->setFrameBounds(frameRect);
        if (mPageController)
            mPageController->containerMoved(container, KRWPPageContainerType::Body, mCurPageIndex);
    }
    return container;
}

std::uint32_t KRWPPagedLayoutManager::pFindFirstContainerOnPage(std::uint32_t pageIndex,
                                                                std::uint32_t startContainerIndex) const
{
    std::uint32_t index = std::min(startContainerIndex, containerCount());
    while (index > 0 && index <= containerCount() && mContainerArray[index - 1]->pageIndex() == pageIndex)
        --index;
    return index;
}

void KRWPPagedLayoutManager::pIncrementPageStarts(std::uint32_t pageIndex, std::int32_t amount)
{
    if (!mPageController || amount == 0)
        return;
    const std::uint32_t count = mPageController->pageCount();
    for (std::uint32_t i = pageIndex; i < count; ++i) {
        KRWPPage* page = mPageController->pageAtIndex(i);
        if (!page)
            continue;
        const Range body = page->bodyTextRange();
        page->setBodyTextRange({std::uint32_t(std::int64_t(body.location) + amount), body.length});
    }
}

// ---- validation -----------------------------------------------------------------------------------

void KRWPPagedLayoutManager::validateUpToCharIndex(std::uint32_t index)
{
    if (mValidating)
        return;
    mValidating = true;
    while (mBackgroundLayoutTask && mState.mCharIndex <= index) {
        if (layoutPieceWithFlags(mBackgroundLayoutTask->layoutFlags()))
            break;
    }
    mValidating = false;
}

void KRWPPagedLayoutManager::validateContainer(KRWPContainer* container)
{
    if (mValidating || !container)
        return;
    if (mBackgroundLayoutTask) {
        mValidating = true;
        while (mBackgroundLayoutTask && mState.mContainerIndex <= container->containerIndex()) {
            if (layoutPieceWithFlags(mBackgroundLayoutTask->layoutFlags()))
                break;
        }
        mValidating = false;
        return;
    }
    if (!container->needsLayout() || doingLayout())
        return;
    if (container->layoutResultFlags() & KRWPContainer::OnInsertedEmptyPage) {
        container->setNeedsLayout(false);
        return;
    }
    KRWPStorage* text = storage();
    KRWPPage* page = mPageController ? mPageController->pageAtIndex(container->pageIndex()) : nullptr;
    KRWPContainer* first = page && page->firstBodyContainer() ? page->firstBodyContainer() : container;
    KRWPContainer* last = page && page->lastBodyContainer() ? page->lastBodyContainer() : container;
    if (!text)
        return;
    mValidating = true;
    mDirtyRange = {first->startCharIndex(), last->range().max() - std::min(first->startCharIndex(), last->range().max())};
    mDelta = 0;
    beginLayout();
    mTopicNumbers->setCurContainerIndex(first->containerIndex());
    setUpLayoutStateForContainerIndex(first->containerIndex(), first->startCharIndex(), false);
    if (last->range().max() < text->length()) {
        mState.mMaxCharIndex = last->range().max();
        mState.mMaxAnchoredCharIndex = last->anchoredRange().max();
        if (KRWPContainer* next = containerAtIndex(last->containerIndex() + 1))
            mState.mMaxAttachmentPosition = next->attachmentPosition();
    }
    const bool lazy = mLazyLayout;
    mLazyLayout = true;
    KRWPLayoutState pageStart = mState;
    mStartPageState = &pageStart;
    mInLayoutPiece = true;
    layoutPageWithFlags(0);
    mInLayoutPiece = false;
    mStartPageState = nullptr;
    mLazyLayout = lazy;
    if (doingLayout())
        endLayout();
    mValidating = false;
}

void KRWPPagedLayoutManager::validateAll()
{
    const KRWPStorage* text = storage();
    validateUpToCharIndex(text ? text->characterCount() : 0);
}

void KRWPPagedLayoutManager::validateUpToPageIndex(std::uint32_t pageIndex)
{
    if (mValidating || !mPageController)
        return;
    mValidating = true;
    while (mBackgroundLayoutTask && mPageController->pageCount() < pageIndex) {
        if (layoutPieceWithFlags(mBackgroundLayoutTask->layoutFlags()))
            break;
    }
    mValidating = false;
}

bool KRWPPagedLayoutManager::validatePage(KRWPPage* page, bool unlessLayoutPending)
{
    if (!mBodyCanHaveContainers)
        return true;
    if (!page)
        return false;
    KRWPContainer* last = page->lastBodyContainer();
    if (unlessLayoutPending && mBackgroundLayoutTask) {
        if (!last || last->containerIndex() >= mState.mContainerIndex)
            return false;
        return !last->needsLayout();
    }
    if (last)
        validateContainer(last);
    return true;
}

// ---- redisplay -----------------------------------------------------------------------------------

void KRWPPagedLayoutManager::setNeedsDisplayWithRange(Range range, bool fullContainerWidth, bool verticalSlop)
{
    if (!mPageController)
        return;
    float slop = 0;
    if (verticalSlop) {
        float scale = 1;
        if (mOwner) {
            if (const auto* canvas = dynamic_cast<const KRRCanvas*>(mOwner->canvasForWPContainers()))
                scale = canvas->viewScale();
        }
        slop = scale > 0 ? 6 / scale : 6;
    }
    for (const Ref<KRWPContainer>& container : mContainerArray) {
        if (!mPageController->pageIndexIsVisible(container->pageIndex()))
            continue;
        Range held = container->range();
        if (container->attachmentPosition() != 0)
            ++held.length;
        if (range.length != 0 || !(range.location >= held.location && range.location <= held.max())) {
            const Range met = intersectionRange(range, held);
            if (met.length > 0)
                container->setNeedsDisplayForRange(met, fullContainerWidth, slop);
        } else {
            container->setNeedsDisplayForRange({range.location, 0}, fullContainerWidth, slop);
        }
        const Range anchored = container->anchoredRange();
        const bool anchoredInside = anchored.location >= held.location && anchored.max() <= held.max();
        if (anchored.length > 0 && !anchoredInside) {
            const Range met = intersectionRange(anchored, range);
            if (met.length > 0)
                container->setNeedsDisplayForRange(met, fullContainerWidth, slop);
        }
    }
}

// ---- keep rules -----------------------------------------------------------------------------------

void KRWPPagedLayoutManager::widowingBackedUpToState(KRWPLayoutState* state, bool backUpTopicNumber)
{
    if (!state || mState.mColumnIndex != 0)
        return;
    if (mStartColumnBalanceState)
        *mStartColumnBalanceState = *state;
    if (mTopicNumbers && backUpTopicNumber)
        mStartTopicNumbers = objectCast<KRWPTopicNumbers>(mTopicNumbers->copy());
    if (mStartPageState && state->mContainerIndex == mStartPageState->mContainerIndex)
        *mStartPageState = *state;
}

void KRWPPagedLayoutManager::widowingRemovedTextFromContainer(KRWPContainer* container, Range range)
{
    if (!container || !mPageController || container->pageIndex() >= mCurPageIndex)
        return;
    KRWPPage* page = mPageController->pageAtIndex(container->pageIndex());
    if (!page)
        return;
    const Range body = page->bodyTextRange();
    if (range.location < body.location || range.max() > body.max()) {
        KRU_FAIL("Bad removedRange");
        return;
    }
    page->setBodyTextRange({body.location, range.location - body.location});
}

// ---- printing ------------------------------------------------------------------------------------

Ref<KRWPPagedLayoutManager> KRWPPagedLayoutManager::cloneForPrintingWithPageController(
    KRWPPageController* pageController) const
{
    Ref<KRWPPagedLayoutManager> clone = create(mController, pageController);
    auto* self = const_cast<KRWPPagedLayoutManager*>(this);
    self->cloneAttachmentsForLayout(clone.get());
    clone->copyPDFAnchorsFromLayoutMgr(self);
    return clone;
}

// One page of paged layout: the body regions of the page laid out in columns, the columns of a
// region above a continuous layout break balanced to a common height, and the footnote area.

#include "KRWPPagedLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLayoutSupport.h"
#include "KRWPLineFragment.h"
#include "KRWPMargins.h"
#include "KRWPPadding.h"
#include "KRWPPageController.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbers.h"
#include "KRWPTypesetter.h"

#include "KRUAssert.h"
#include "KRUTextServices.h"

#include <algorithm>
#include <cmath>

using namespace KRWPLayoutSupport;

namespace {

/// No column is made narrower than this by the region's insets.
constexpr float kMinimumColumnWidth = 36;
/// Balancing never tries columns lower than this.
constexpr float kMinimumBalancedHeight = 12;
/// Counted tries of one region; the last result stands after them.
constexpr std::uint32_t kMaximumRegionTries = 16;
/// Attachments may ask for the page to be laid out again at most this often.
constexpr std::uint32_t kMaximumForcedRelayouts = 30;
constexpr float kMaxBodyShareForFootnotes = 0.9f;

/// Where the container's text ends: its content bottom or its last line's, whichever is lower.
float contentBottomOf(const KRWPContainer& container)
{
    float bottom = container.contentBottom();
    if (!container.lineFragmentArray().empty())
        bottom = std::max(bottom, container.lineFragmentArray().back()->boundsRect().maxY());
    return bottom;
}

/// The least height the container needs on a page to be worth starting there: its first line.
float minimumHeightForLayoutOnPage(const KRWPContainer& container)
{
    const auto& lines = container.lineFragmentArray();
    return lines.empty() ? 0 : lines.front()->boundsRect().size.height;
}

/// The frame and every line's drawn area: what must be redrawn when the container moves.
Rect erasableBoundsOf(const KRWPContainer& container)
{
    Rect bounds = container.frameBounds();
    for (const Ref<KRWPLineFragment>& line : container.lineFragmentArray()) {
        const Rect& erasable = line->erasableBounds().isEmpty() ? line->boundsRect() : line->erasableBounds();
        bounds = unionRect(bounds, erasable);
    }
    return bounds;
}

} // namespace

KRWPPagedLayoutManager::InsetData KRWPPagedLayoutManager::calculateLayoutInsetData() const
{
    const KRWPPadding* padding = mState.mLayoutPadding;
    const KRWPPadding* margins = mState.mLayoutMargins;
    InsetData insets;
    insets.left = (padding ? padding->leftInset() : 0) + (margins ? margins->leftInset() : 0);
    insets.right = (padding ? padding->rightInset() : 0) + (margins ? margins->rightInset() : 0);
    const float bodyWidth = mState.mBodyRect.size.width;
    insets.width = bodyWidth - (insets.left + insets.right);
    const float sum = insets.left + insets.right;
    if (insets.width < kMinimumColumnWidth && sum > 0) {
        // Both insets give up room in proportion to their share, leaving the narrowest column.
        const float missing = kMinimumColumnWidth - insets.width;
        insets.right -= insets.right / sum * missing;
        insets.left -= insets.left / sum * missing;
        insets.width = kMinimumColumnWidth;
    }
    if (mCurPageMargins && mCurPageMargins->facingPages() && !pIsOddPage(mCurPageIndex))
        std::swap(insets.left, insets.right);
    return insets;
}

void KRWPPagedLayoutManager::pSetupColumns(std::uint32_t startContainerIndex, std::uint32_t endContainerIndex,
                                           float top, float height, float spaceAfter, float spaceBefore)
{
    const InsetData insets = calculateLayoutInsetData();
    const Rect& body = mState.mBodyRect;
    const float padTop = mState.mLayoutPadding ? mState.mLayoutPadding->topInset() : 0;
    const float y = body.origin.y + padTop + top + spaceAfter + spaceBefore;
    const float x0 = body.origin.x + insets.left;
    const KRWPLayoutStyle* style = mState.mOutlineMode ? nullptr : mState.mLayoutStyle;
    for (std::uint32_t index = startContainerIndex, k = 0; index < endContainerIndex; ++index, ++k) {
        float width = insets.width;
        float gap = 0;
        const float position = style ? style->positionForColumnIndex(k, insets.width, &width, &gap) : 0;
        const float x = x0 + position;
        if (index + 1 == endContainerIndex)
            width = x0 + insets.width - x;
        KRWPContainer* container = pPreValidateContainer(index, Rect::makeXYWH(x, y, width, height));
        if (container)
            container->setSectionIndex(mCurSectionIndex, mState.mLayoutIndex, k, mCurPageIndex);
    }
}

float KRWPPagedLayoutManager::pMinimumLayoutHeightForContainerRange(Range containerRange, bool* hasLines) const
{
    float height = 0;
    bool lines = false;
    for (std::uint32_t i = containerRange.location; i < containerRange.max(); ++i) {
        const KRWPContainer* container = containerAtIndex(i);
        if (!container)
            break;
        height = std::max(height, minimumHeightForLayoutOnPage(*container));
        lines = lines || container->countLines() > 0;
    }
    if (hasLines)
        *hasLines = lines;
    return height;
}

char16_t KRWPPagedLayoutManager::layoutPageWithFlags(std::uint32_t layoutFlags)
{
    KRWPController* editor = controller();
    KRWPStorage* text = storage();
    if (editor && editor->isEditing())
        KRU_FAIL("Bad EditLevel");
    if (!mPageController || !text)
        return 0;
    mCurPage = mPageController->pageAtIndex(mCurPageIndex, mCurSection, false);
    char16_t breakCharacter = 0;
    mState.mNoSyncOnNextUnit = false;
    mState.mAttachmentForceLayoutCount = 0;

    const std::uint32_t pageStart = mState.mCharIndex;
    const std::uint32_t count = mState.mCharacterCount;
    if (mState.mFootnoteNumbering == 1
        || (mState.mFootnoteNumbering == 2 && pageStart > 0 && pageStart <= count
            && text->characterAtIndex(pageStart - 1) == kSectionBreak))
        mState.mFootnoteAutoNumber = 1;
    mCurPage->setFootnoteAutoNumber(mState.mFootnoteAutoNumber);
    pLayoutHeadersWithFlags(layoutFlags);

    if (!mBodyCanHaveContainers) {
        if (pageStart < count && text->characterAtIndex(pageStart) == kPageBreak) {
            mCurPage->setBodyTextRange({pageStart, 1});
            mState.mCharIndex = pageStart + 1;
            return kPageBreak;
        }
        const std::uint32_t sectionEnd = std::min<std::uint32_t>(mCurSectionRange.max(), count);
        mState.mCharIndex = std::max(sectionEnd, pageStart);
        mCurPage->setBodyTextRange(mCurSectionRange);
        return sectionEnd < count ? kSectionBreak : 0;
    }

    KRWPContainer* current = containerAtIndex(mState.mContainerIndex);
    mCurPage->removeBodyContainersWithInvalidation(mCurPage->firstBodyContainer() != current);
    if (!(layoutFlags & HeadersAndFootersOnly))
        breakCharacter = pLayoutBodyRegions(layoutFlags);

    // Containers of the old layout still standing on this page past its end leave it; those of
    // later pages stay for the next steps.
    for (std::uint32_t i = mState.mContainerIndex; i < containerCount(); ++i) {
        KRWPContainer* left = containerAtIndex(i);
        if (left->pageIndex() != mCurPageIndex)
            break;
        mCurPage->containerRemoved(left, KRWPPageContainerType::Body);
    }
    if (!(layoutFlags & HeadersAndFootersOnly))
        pPlaceFootnoteArea(layoutFlags);
    mCurPage->setBodyTextRange({pageStart, mState.mCharIndex >= pageStart ? mState.mCharIndex - pageStart : 0});
    return breakCharacter;
}

char16_t KRWPPagedLayoutManager::pLayoutBodyRegions(std::uint32_t layoutFlags)
{
    const float bodyHeight = mState.mBodyRect.size.height;
    const float oldFootnoteAreaHeight = mCurPage->footnoteAreaRect().size.height;
    float top = 0;
    float reservedForFootnotes = 0;
    char16_t breakCharacter = 0;
    const KRWPPadding* previousMargins = nullptr;

    for (std::uint32_t region = 1;; ++region) {
        const std::uint32_t columnCount = std::max<std::uint32_t>(mState.mOutlineMode ? 1 : mState.mColumnCount, 1);
        const std::uint32_t firstColumn = mState.mContainerIndex;
        const Range columns{firstColumn, columnCount};

        // What the columns showed before, to redraw only what changed and to start balancing
        // from the old height.
        struct OldColumn {
            Ref<KRWPContainer> container;
            std::vector<Ref<KRWPLineFragment>> lines;
            Rect frame;
            Rect erasable;
            float contentBottom = 0;
        };
        std::vector<OldColumn> old;
        float oldHeight = 0;
        bool sameHeights = true;
        for (std::uint32_t k = 0; k < columnCount; ++k) {
            KRWPContainer* container = containerAtIndex(firstColumn + k);
            if (!container || container->pageIndex() != mCurPageIndex)
                break;
            OldColumn column{Ref<KRWPContainer>::retain(container), container->lineFragmentArray(),
                             container->frameBounds(), erasableBoundsOf(*container), contentBottomOf(*container)};
            if (old.empty())
                oldHeight = column.frame.size.height;
            else if (column.frame.size.height != oldHeight)
                sameHeights = false;
            old.push_back(std::move(column));
        }
        const float commonOldHeight = (!old.empty() && sameHeights) ? oldHeight : 0;

        const KRWPPadding* padding = mState.mLayoutPadding;
        float vertical = padding ? padding->topInset() + padding->bottomInset() : 0;
        float spaceBefore = 0;
        const KRWPContainer* before = firstColumn > 0 ? containerAtIndex(firstColumn - 1) : nullptr;
        if (mState.mCharIndex == mState.mLayoutRange.location && (!before || before->layoutIndex() < mState.mLayoutIndex)) {
            spaceBefore = std::min(mState.mLayoutMargins ? mState.mLayoutMargins->topInset() : 0.0f,
                                   bodyHeight - kMinimumColumnWidth);
            spaceBefore = std::max(spaceBefore, 0.0f);
            vertical += spaceBefore;
        }
        float spaceAfter = 0;
        if (region > 1) {
            spaceAfter = previousMargins ? previousMargins->bottomInset() : 0;
            vertical += spaceAfter;
        }

        const float available = bodyHeight - top;
        float maxHeight = std::rint(available - vertical - mState.mPageTotalFootnoteHeight);
        if (maxHeight <= 0)
            break;
        float height = maxHeight;
        bool fromOldHeight = false;
        if (columnCount >= 2 && commonOldHeight != 0 && std::rint(maxHeight - oldFootnoteAreaHeight) > commonOldHeight) {
            height = commonOldHeight;
            fromOldHeight = true;
        }

        if (mState.mColumnIndex != 0)
            KRU_FAIL("Bad columnIndex");
        KRWPLayoutState columnStart = mState;
        mStartColumnBalanceState = &columnStart;
        mStartTopicNumbers = mTopicNumbers ? objectCast<KRWPTopicNumbers>(mTopicNumbers->copy()) : nullptr;
        std::uint32_t regionStart = mState.mCharIndex;
        float upper = maxHeight;
        float lower = kMinimumBalancedHeight;
        std::uint32_t tries = 0;
        bool balancing = false;
        bool stoppedByColumn = false;
        bool leaveRegion = false; // footnotes left no room for a later region
        bool firstTry = true;

        for (;;) {
            breakCharacter = 0;
            mState.mColumnIndex = 0;
            ++tries;
            if (!firstTry) {
                const bool subtract = mState.mFootnotesSubtractFromContainer;
                restoreStateFromOldState(mStartColumnBalanceState);
                mState.mFootnotesSubtractFromContainer = subtract;
                if (mTypesetter)
                    mTypesetter->endParagraphLayout();
                mState.mContainer = containerAtIndex(mState.mContainerIndex);
                if (mStartTopicNumbers)
                    mTopicNumbers = objectCast<KRWPTopicNumbers>(mStartTopicNumbers->copy());
                if (mState.mCharIndex != regionStart) {
                    // Widow control moved the region's start back: the search starts over.
                    if (mTopicNumbers && mState.mHasLabel && mState.mCharIndex == mState.mParagraphRange.location)
                        mTopicNumbers->backUpByOne();
                    regionStart = mState.mCharIndex;
                    lower = kMinimumBalancedHeight;
                    maxHeight = upper;
                    height = upper;
                }
            }
            firstTry = false;
            if (mState.mColumnCount == 0)
                KRU_FAIL("Bad mState.mColumnCount");
            if (height <= 0) {
                KRU_FAIL("Bad curHeight");
                height = kMinimumBalancedHeight;
            }
            const bool subtractedBefore = mState.mFootnotesSubtractFromContainer;
            mState.mFootnotesSubtractFromContainer = region == 1 && height == upper && columnCount == 1;
            mState.mSpaceReservedForFootnotes = reservedForFootnotes;
            if (subtractedBefore && !mState.mFootnotesSubtractFromContainer && mState.mPageFootnoteRange.length > 0) {
                pRelayoutFootnotes(mState.mPageFootnoteRange, regionStart);
                upper = maxHeight = bodyHeight - (top + vertical + mState.mPageTotalFootnoteHeight);
                height = std::max(height, maxHeight);
            }

            pSetupColumns(firstColumn, firstColumn + columnCount, top, height, spaceAfter, spaceBefore);
            bool pageEnded = false;
            std::uint32_t emptyFlags = 0;
            stoppedByColumn = false;
            for (std::uint32_t k = 0; k < columnCount; ++k) {
                mState.mContainerIndex = firstColumn + k;
                mState.mColumnIndex = k;
                KRWPContainer* column = containerAtIndex(mState.mContainerIndex);
                mState.mContainer = column;
                mState.mTextFrame = column ? column->wpFrame() : nullptr;
                if (!column)
                    break;
                if (pageEnded) {
                    column->makeEmpty(mState.mCharIndex, emptyFlags);
                    continue;
                }
                const float width = column->frameBounds().size.width;
                const Size maxSize{width, available - vertical};
                const Size maxAttachmentSize{
                    width, region == 1 ? bodyHeight - vertical - mState.mSpaceReservedForFootnotes : bodyHeight};
                const bool stop =
                    layoutContainerWithFlags(layoutFlags & ~std::uint32_t(CompareLines), maxSize, maxAttachmentSize,
                                             &breakCharacter);
                const bool exhausted = mState.mCharIndex >= mState.mCharacterCount && breakCharacter == 0
                    && column->countLines() > 0;
                if (stop || breakCharacter == kSectionBreak || breakCharacter == kPageBreak
                    || breakCharacter == kLayoutBreak || exhausted) {
                    pageEnded = true;
                    stoppedByColumn = stop;
                    emptyFlags = (stop || breakCharacter != 0) ? KRWPContainer::EmptyAfterPageEnd : 0;
                }
            }
            mState.mContainerIndex = firstColumn + columnCount;
            mState.mColumnIndex = columnCount;
            mState.mContainer = containerAtIndex(mState.mContainerIndex);

            if (mState.mHitAttachmentThatNeedsPageRelayout
                && mState.mAttachmentForceLayoutCount < kMaximumForcedRelayouts) {
                mState.mHitAttachmentThatNeedsPageRelayout = false;
                ++mState.mAttachmentForceLayoutCount;
                --tries;
                continue;
            }
            mState.mHitAttachmentThatNeedsPageRelayout = false;

            mState.mPageTotalFootnoteHeight =
                std::min(mState.mPageTotalFootnoteHeight, kMaxBodyShareForFootnotes * bodyHeight);
            const float footnotes = mState.mPageTotalFootnoteHeight;
            if (!mState.mFootnotesSubtractFromContainer && footnotes != 0) {
                const float room = bodyHeight - (top + vertical + footnotes);
                if (room < height) {
                    if (region > 1 && room < pMinimumLayoutHeightForContainerRange(columns, nullptr)) {
                        reservedForFootnotes = footnotes;
                        leaveRegion = true;
                        break;
                    }
                    mState.mNoSyncOnNextUnit = true;
                    reservedForFootnotes = footnotes;
                    upper = maxHeight = room;
                    height = room;
                    if (room > 0 && tries < kMaximumRegionTries)
                        continue;
                    break;
                }
            }

            const KRWPLayoutStyle* following = getLayoutStyleAtLayoutIndex(mState.mLayoutIndex + 1, nullptr);
            const bool continuousBreak = !stoppedByColumn && breakCharacter == kLayoutBreak
                && runBoolProperty(following, KRWPLayoutContinuousProperty());
            if (continuousBreak) {
                if (columnCount == 1) {
                    KRWPContainer* column = containerAtIndex(firstColumn);
                    const float bottom = column ? contentBottomOf(*column) - column->frameBounds().origin.y : height;
                    height = std::rint(std::min(bottom, upper));
                    pSetupColumns(firstColumn, firstColumn + 1, top, height, spaceAfter, spaceBefore);
                    break;
                }
                lower = std::ceil(std::max(lower, std::min(pMinimumLayoutHeightForContainerRange(columns, nullptr),
                                                           maxHeight)));
                if (lower > height) {
                    pSetupColumns(firstColumn, firstColumn + columnCount, top, lower, spaceAfter, spaceBefore);
                    height = lower;
                    break;
                }
                if (lower == height)
                    break;
                if (fromOldHeight && tries == 1) {
                    bool sameBottoms = old.size() == columnCount;
                    for (std::uint32_t k = 0; sameBottoms && k < columnCount; ++k)
                        sameBottoms = contentBottomOf(*containerAtIndex(firstColumn + k)) == old[k].contentBottom;
                    if (sameBottoms)
                        break;
                }
                if (tries >= kMaximumRegionTries)
                    break; // out of tries: this height, at which the text fits, stands
                maxHeight = height;
                balancing = true;
                if (!(height > lower))
                    KRU_FAIL("Bad minHeight/maxHeight");
                height = std::floor((height + lower) * 0.5f);
                continue;
            }
            if (balancing || fromOldHeight) {
                if (fromOldHeight && tries == 1) {
                    fromOldHeight = false;
                    lower = height;
                    height = maxHeight;
                    --tries;
                    continue;
                }
                lower = height + 1;
                maxHeight = std::max(maxHeight, lower);
                height = std::rint((lower + maxHeight) * 0.5f);
                if (tries < kMaximumRegionTries)
                    continue;
            }
            break;
        }

        top += vertical + height;
        bool moveToNextPage = leaveRegion;
        if (region > 1 && !moveToNextPage) {
            bool hasLines = false;
            const float least = pMinimumLayoutHeightForContainerRange(columns, &hasLines);
            const KRWPContainer* firstOfRegion = containerAtIndex(firstColumn);
            const bool lonelyKeepWithNext = columnCount == 1 && firstOfRegion && firstOfRegion->countLines() == 1
                && runBoolProperty(getParagraphStyleAtCharIndex(firstOfRegion->startCharIndex()),
                                   KRWPKeepWithNextProperty())
                && minimumHeightForLayoutOnPage(*firstOfRegion) > upper * 0.5f;
            moveToNextPage = least > upper || !hasLines || lonelyKeepWithNext;
        }
        if (moveToNextPage) {
            // The whole region starts the next page.
            restoreStateFromOldState(mStartColumnBalanceState);
            if (mStartTopicNumbers)
                mTopicNumbers = objectCast<KRWPTopicNumbers>(mStartTopicNumbers->copy());
            mState.mContainer = containerAtIndex(mState.mContainerIndex);
            mStartColumnBalanceState = nullptr;
            mStartTopicNumbers = nullptr;
            return kLayoutBreak;
        }
        mStartColumnBalanceState = nullptr;
        mStartTopicNumbers = nullptr;

        if (layoutFlags & CompareLines) {
            for (std::uint32_t k = 0; k < old.size(); ++k) {
                KRWPContainer* column = old[k].container.get();
                if (column->frameBounds() == old[k].frame)
                    compareLineFragments(old[k].lines, column->lineFragmentArray(), column, old[k].contentBottom,
                                         layoutFlags);
                else
                    invalidateRect(unionRect(old[k].erasable, erasableBoundsOf(*column)), column, false, false);
            }
        }
        old.clear();

        if (breakCharacter != kLayoutBreak && breakCharacter != kSectionBreak)
            break;
        previousMargins = mState.mLayoutMargins;
        const KRWPLayoutStyle* following = getLayoutStyleAtLayoutIndex(mState.mLayoutIndex + 1, nullptr);
        const bool continuous = runBoolProperty(following, KRWPLayoutContinuousProperty());
        ++mState.mLayoutIndex;
        setUpStateForLayoutIndex();
        if (breakCharacter != kLayoutBreak || stoppedByColumn || !(top < bodyHeight) || !continuous)
            break;
        const bool textRemains = mState.mCharIndex < std::min(mState.mMaxCharIndex, mState.mCharacterCount)
            || (mState.mAttachmentBeingPaginated && mState.mAttachmentPosition < mState.mMaxAttachmentPosition);
        if (!textRemains)
            break;
    }
    return breakCharacter;
}

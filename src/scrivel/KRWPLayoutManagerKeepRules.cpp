// Which lines stand together across a container boundary (keep lines together, widow control,
// keep with next), and the vertical alignment of text that changes when it is moved.

#include "KRWPLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLayoutSupport.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbers.h"
#include "KRWPTypesetter.h"

#include "KRUAssert.h"


#include <algorithm>
#include <cmath>

namespace {

/// The layout configuration bit under which widow control never pulls lines back.
constexpr std::uint32_t kNoWidowPullDown = 0x02;

bool paragraphKeepsWithNext(const KRWPLayoutManager& manager, std::uint32_t parIndex)
{
    return KRWPLayoutSupport::runBoolProperty(manager.getParagraphStyleAtParIndex(parIndex, nullptr),
                                              KRWPKeepWithNextProperty());
}

/// The index of the first line starting at or after the character.
std::size_t firstLineStartingAt(const std::vector<Ref<KRWPLineFragment>>& lines, std::uint32_t charIndex)
{
    std::size_t i = 0;
    while (i < lines.size() && lines[i]->startCharIndex() < charIndex)
        ++i;
    return i;
}

/// Lines side by side on one row count once.
std::uint32_t visualRowsFrom(const std::vector<Ref<KRWPLineFragment>>& lines, std::size_t from)
{
    std::uint32_t rows = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (i == from || lines[i]->baseline() != lines[i - 1]->baseline())
            ++rows;
    }
    return rows;
}

} // namespace

bool KRWPLayoutManager::pApplyKeepRulesToFullContainer(KRWPContainer* container, bool endedByCharacter,
                                                       char16_t* breakChar)
{
    KRWPStorage* text = storage();
    std::vector<Ref<KRWPLineFragment>>& lines = container->lineFragmentArray();
    const bool isLastContainer = mState.mContainerIndex + 1 >= mContainerArray.size();
    const std::uint32_t containerStart = container->startCharIndex();
    if (!text || mState.mOutlineMode || mState.mWPKind == KRWPStorageKindFootnote || endedByCharacter
        || (isLastContainer && mState.mWPKind != KRWPStorageKindBody) || lines.empty()
        || mState.mParagraphRange.location <= containerStart)
        return false;

    const Range paragraph = mState.mParagraphRange;
    const KRWPLineFragment& last = *lines.back();
    const bool endsInside =
        last.startCharIndex() >= paragraph.location && last.startCharIndex() + last.length() < paragraph.max();
    if (!(mState.mKeepLinesTogether || mState.mPreventWidows || mState.mKeepWithNext
          || (mState.mPrevParKeepWithNext && !endsInside)))
        return false;

    std::uint32_t newEnd = mState.mCharIndex;
    std::size_t moveFrom = lines.size();
    if (endsInside) {
        const std::size_t first = firstLineStartingAt(lines, paragraph.location);
        if (mState.mKeepLinesTogether || mState.mKeepWithNext) {
            moveFrom = first;
        } else if (mState.mPreventWidows) {
            // Only an orphan moves: one full-width line of the paragraph at the bottom.
            bool orphan = visualRowsFrom(lines, first) == 1;
            for (std::size_t i = first; orphan && i < lines.size(); ++i)
                orphan = !lines[i]->containsPartitionedAttachment() && !lines[i]->isPartialLine(container->frameBounds());
            if (!orphan)
                return false;
            moveFrom = first;
        } else {
            // The paragraph before keeps with this one, which starts here: they stand together.
            return false;
        }
        newEnd = paragraph.location;
    }

    // Paragraphs that keep with the next go along with the text that moves.
    if (newEnd > containerStart && newEnd < mState.mCharacterCount) {
        std::uint32_t parIndex = text->parIndexAtCharIndex(newEnd - 1);
        for (;;) {
            const Range range = text->paragraphRangeAtParIndex(parIndex);
            if (range.max() <= containerStart)
                break;
            if (!paragraphKeepsWithNext(*this, parIndex)) {
                newEnd = range.max();
                moveFrom = firstLineStartingAt(lines, newEnd);
                break;
            }
            // A container holding only such paragraphs moves nothing more: the next could not
            // take them all either.
            if (parIndex == 0 || range.location <= containerStart)
                break;
            --parIndex;
        }
    }
    if (moveFrom == 0 || moveFrom >= lines.size())
        return false;
    newEnd = lines[moveFrom]->startCharIndex();

    const Range moved{newEnd, mState.mCharIndex > newEnd ? mState.mCharIndex - newEnd : 0};
    bool movedFloatingGraphic = false;
    for (std::size_t i = moveFrom; i < lines.size(); ++i) {
        if (lines[i]->listLabel() && mTopicNumbers)
            mTopicNumbers->backUpByOne();
        if (lines[i]->flags() & KRWPLineFragment::AnchoredAttachments)
            movedFloatingGraphic = true;
    }
    pTakeBackFootnotesForTextRange(moved);
    if (mTypesetter)
        mTypesetter->endParagraphLayout();
    mState.mCharIndex = newEnd;
    mState.mParagraphIndex = text->parIndexAtCharIndex(newEnd);
    setUpStateForParagraphIndex();
    mState.mPrevParKeepWithNext = mState.mParagraphIndex > 0 && paragraphKeepsWithNext(*this, mState.mParagraphIndex - 1);
    mState.mAnchoredCharIndex = std::min(mState.mAnchoredCharIndex, newEnd);
    if (breakChar)
        *breakChar = newEnd > 0 ? text->characterAtIndex(newEnd - 1) : 0;
    if (movedFloatingGraphic)
        mState.mNoSyncOnNextUnit = true;
    lines.erase(lines.begin() + std::ptrdiff_t(moveFrom), lines.end());
    return true;
}

bool KRWPLayoutManager::pMayPullDownWidows(const KRWPLayoutState& startState,
                                           const KRWPLayoutState& lineStartState) const
{
    const Range paragraph = startState.mParagraphRange;
    return startState.mContainerIndex > 0 && paragraph.location < startState.mCharIndex
        && lineStartState.mParagraphRange == paragraph && mState.mCharIndex >= paragraph.max()
        && startState.mPreventWidows && !mLazyLayout && !mState.mOutlineMode && !startState.mAttachmentBeingPaginated
        && mState.mWPKind != KRWPStorageKindFootnote && !(mLayoutConfigFlags & kNoWidowPullDown);
}

bool KRWPLayoutManager::pPullDownWidowsFromePreviousContainer(std::uint32_t previousContainerIndex,
                                                              KRWPLayoutState* startState)
{
    KRWPStorage* text = storage();
    KRWPContainer* previous = containerAtIndex(previousContainerIndex);
    if (!text || !previous || !startState)
        return false;
    if (previous->needsLayout()) {
        KRU_FAIL("prevContainer needsLayout");
        return false;
    }
    if (previous->range().max() != startState->mCharIndex) {
        KRU_FAIL("Bad oldPrevContainerRange");
        return false;
    }
    std::vector<Ref<KRWPLineFragment>>& lines = previous->lineFragmentArray();
    if (lines.empty())
        return false;

    // How many lines may come down: never so many that one line of the paragraph stays alone.
    const Range paragraph = startState->mParagraphRange;
    const std::uint32_t ofParagraph = visualRowsFrom(lines, firstLineStartingAt(lines, paragraph.location));
    std::uint32_t most = 1;
    if (paragraph.location <= lines.front()->startCharIndex())
        most = visualRowsFrom(lines, 0) > 2 ? 1 : 0;
    else if (ofParagraph == 2)
        most = 2;
    if (most == 0)
        return false;
    if (previous->anchoredRange().max() > previous->range().max())
        return false;

    std::size_t from = lines.size();
    std::uint32_t counted = 0;
    while (from > 0 && counted < most) {
        const KRWPLineFragment& line = *lines[from - 1];
        if (line.containsPartitionedAttachment() || line.isPartialLine(previous->frameBounds()))
            break;
        // Lines beside the one below go with it.
        while (from > 1 && lines[from - 2]->baseline() == line.baseline())
            --from;
        --from;
        if (line.flags() & KRWPLineFragment::AnchoredAttachments)
            break;
        ++counted;
    }
    if (counted == 0 || from == 0)
        return false;

    std::uint32_t pulledStart = lines[from]->startCharIndex();
    if (pulledStart == paragraph.location) {
        // Headings kept with the paragraph come along.
        std::uint32_t parIndex = text->parIndexAtCharIndex(pulledStart);
        while (parIndex > 0 && paragraphKeepsWithNext(*this, parIndex - 1)) {
            const Range before = text->paragraphRangeAtParIndex(parIndex - 1);
            if (before.location <= previous->startCharIndex())
                break;
            pulledStart = before.location;
            --parIndex;
        }
        from = firstLineStartingAt(lines, pulledStart);
        if (from == 0)
            return false;
    }

    const Range taken{pulledStart, previous->range().max() - pulledStart};
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i]->listLabel() && mTopicNumbers)
            mTopicNumbers->backUpByOne();
    }
    if (!previous->removeLineFragmentCount(std::uint32_t(lines.size() - from)))
        return false;
    const Range anchored = previous->anchoredRange();
    if (anchored.max() > pulledStart)
        previous->setAnchoredRange({anchored.location, pulledStart > anchored.location ? pulledStart - anchored.location : 0});
    widowingRemovedTextFromContainer(previous, taken);
    removeFootnotesFromPreviousContainer(previous, taken, startState);
    pTakeBackFootnotesForTextRange(taken);

    KRWPLayoutState backUp = *startState;
    const std::uint32_t parIndex = text->parIndexAtCharIndex(pulledStart);
    const bool wholeParagraphs = text->paragraphRangeAtParIndex(parIndex).location == pulledStart;
    if (mTypesetter)
        mTypesetter->endParagraphLayout();
    mState = backUp;
    mState.mCharIndex = pulledStart;
    if (wholeParagraphs) {
        mState.mParagraphIndex = parIndex;
        setUpStateForParagraphIndex();
        mState.mPrevParKeepWithNext = parIndex > 0 && paragraphKeepsWithNext(*this, parIndex - 1);
    } else {
        if (pulledStart > mState.mCharacterCount || !paragraph.contains(pulledStart))
            KRU_FAIL("Bad backUpLayoutState.mCharIndex");
        // The typesetter takes the paragraph up again from the new start, counting its hidden
        // text itself.
        mState.mTypesetterCharIndex = 0;
        mState.mHiddenRangeIndex = 0;
        mState.mAttachmentBeingPaginated = nullptr;
        mState.mAttachmentPosition = 0;
        mState.mFirstLineOfParagraph = lines.size() > from && lines[from]->listLabel() && mState.mHasLabel;
        previous->fixSpaceAfterForParagraphBorder(&mState);
    }
    mState.mAnchoredCharIndex = std::min(mState.mAnchoredCharIndex, pulledStart);
    if (mState.mColumnIndex == 0)
        widowingBackedUpToState(&mState, false);
    if (KRWPContainer* current = mState.mContainer) {
        current->setStartCharIndex(mState.mCharIndex);
        current->setAttachmentPosition(mState.mAttachmentPosition);
    }
    *startState = mState;
    return true;
}

// Vertical alignment.

int KRWPLayoutManager::verticalAlignmentOfState() const
{
    return KRWPLayoutSupport::runIntProperty(getLayoutStyleAtLayoutIndex(mState.mLayoutIndex, nullptr),
                                             KRWPVerticalAlignmentProperty());
}

bool KRWPLayoutManager::pTextWrapsInContainer(const KRWPContainer* container) const
{
    return mState.mWPKind == KRWPStorageKindTextBox
        && (container->interiorWrapPath() || (container->layoutResultFlags() & KRWPContainer::LinesShortenedAroundGraphics));
}

void KRWPLayoutManager::pAlignWrappedTextVertically(KRWPContainer* container, int alignment, std::uint32_t layoutFlags,
                                                    Size maxContainerSize, Size maxAttachmentSize,
                                                    const KRWPLayoutState& savedState,
                                                    const KRWPTopicNumbers* savedNumbers,
                                                    std::uint32_t charIndexReached)
{
    std::vector<Ref<KRWPLineFragment>>& lines = container->lineFragmentArray();
    const Rect frame = container->frameBounds();
    const auto lineBottom = [](const KRWPLineFragment& line) {
        return line.boundsRect().origin.y + line.boundsRect().size.height;
    };
    if (lines.empty() || !(frame.maxY() > lineBottom(*lines.back())))
        return;
    // Lines change when they move, so the space above is searched between the top and the
    // bottom of the frame.
    constexpr int kMaxTries = 16;
    int limit = std::min(int(std::lround(std::log2(std::max(frame.size.height, 1.0f)))) + 2, kMaxTries);
    bool forcedExtra = false;
    float high = frame.size.height;
    float low = 0;
    float current = 0;
    for (int step = 0; step < limit; ++step) {
        float next = 0;
        if (mState.mCharIndex == charIndexReached && !lines.empty()) {
            const float topGap = lines.front()->boundsRect().origin.y - frame.origin.y;
            const float bottomGap = frame.maxY() - lineBottom(*lines.back());
            if (alignment == 1) {
                if (high - low <= 1 || std::fabs(topGap - bottomGap) <= 1)
                    break;
                if (topGap > bottomGap) {
                    high = topGap;
                    next = (low + topGap) / 2;
                } else {
                    low = topGap;
                    next = (high + topGap) / 2;
                }
            } else if (bottomGap < 0) {
                high = topGap;
                next = (low + topGap) / 2;
            } else {
                next = (high + topGap) / 2;
                if (bottomGap <= 1 || std::fabs(next - current) <= 1)
                    break;
                low = topGap;
            }
        } else {
            // Less text fits so low: go back up, and make sure the last try fits again.
            high = current;
            next = (current + low) / 2;
            if (step + 1 >= limit && !forcedExtra) {
                forcedExtra = true;
                ++limit;
            }
        }
        mState = savedState;
        if (savedNumbers)
            mTopicNumbers = objectCast<KRWPTopicNumbers>(savedNumbers->copy());
        if (mTypesetter)
            mTypesetter->endParagraphLayout();
        lines.clear();
        layoutContainerWithFlags(layoutFlags, next, maxContainerSize, maxAttachmentSize, nullptr);
        current = next;
    }
}

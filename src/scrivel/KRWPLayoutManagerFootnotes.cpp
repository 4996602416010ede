// Footnotes in layout: the notes anchored in a body line are laid out by the footnote storage's
// layout manager, one container per note, and their height is reserved at the foot of the page;
// endnotes and outlines only number them.

#include "KRWPLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPLayoutSupport.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetter.h"

#include "KRUAssert.h"
#include "KRUTextServices.h"


#include <algorithm>

namespace {

/// The room between the text above and a page's first note.
constexpr float kFirstFootnoteSpace = 16;
/// Notes take at most this share of the body's height.
constexpr float kMaxFootnoteShare = 0.9f;

KRWPFootnoteReferenceAttachment* footnoteReferenceAtIndex(const KRWPStorage& text, std::uint32_t index, std::uint32_t* anchor)
{
    return dynamic_cast<KRWPFootnoteReferenceAttachment*>(text.footnoteAtFootnoteIndex(index, anchor));
}

} // namespace

KRWPLayoutManager* KRWPLayoutManager::getFootnoteLayoutManager()
{
    if (mFootnoteLayoutManager)
        return mFootnoteLayoutManager.get();
    KRWPStorage* text = storage();
    KRWPStorage* notes = text ? text->footnoteStorage() : nullptr;
    if (!notes)
        return nullptr;
    KRWPController* noteController = notes->controller();
    if (!noteController) {
        KRU_FAIL("Missing footnoteController");
        return nullptr;
    }
    Ref<KRWPLayoutManager> manager = Ref<KRWPLayoutManager>::retain(noteController->firstLayoutManager());
    if (!manager) {
        manager = KRWPLayoutManager::create(noteController);
        noteController->addLayoutManager(manager.get());
    }
    if (mOwner)
        manager->setOwner(mOwner);
    mFootnoteLayoutManager = manager;
    return manager.get();
}

KRWPLayoutManager::FootnotesOfLine KRWPLayoutManager::pLayOutFootnotesOfLine(
    const KRWPLayoutState& lineStartState, Range lineRange, bool firstLine, float bottomLimit, float lineTop,
    float lineHeight, std::vector<Ref<KRWPLineFragment>>* kept, char16_t* breakChar)
{
    FootnotesOfLine result;
    KRWPStorage* text = storage();
    if (!text || mState.mWPKind != KRWPStorageKindBody || !lineStartState.mParHasFootnotes || lineRange.length == 0
        || mState.mFootnoteCount == 0)
        return result;
    if (mState.mOutlineMode || mState.mFootnoteKind != 0) {
        pFixAutoNumberedEndnotesForLineRange(lineRange);
        return result;
    }
    float maxHeight = kMaxFootnoteShare * mState.mBodyRect.size.height;
    if (firstLine && mState.mFootnotesSubtractFromContainer)
        maxHeight = std::min(maxHeight, std::max(bottomLimit - lineTop - lineHeight - kFirstFootnoteSpace, 0.0f));
    // A page's notes start with the first one anchored on it, even when the run began later in
    // the text than the page's bookkeeping.
    if (mState.mPageFootnoteRange.length == 0) {
        const Range inLine = text->footnoteRangeForTextRange(lineRange);
        if (inLine.length > 0 && inLine.location != Range::NotFound)
            mState.mPageFootnoteRange.location = std::max(mState.mPageFootnoteRange.location, inLine.location);
    }

    // On the first line the notes may cut the kept lines: they stand in the container meanwhile.
    std::vector<Ref<KRWPLineFragment>>& lines = mState.mContainer->lineFragmentArray();
    const std::size_t before = lines.size();
    if (firstLine)
        lines.insert(lines.end(), kept->begin(), kept->end());
    result.height = pCalcFootnoteHeightForLineRange(lineRange, mState.mPageFootnoteRange.max(), firstLine, maxHeight,
                                                    &result.count, breakChar);
    if (firstLine) {
        kept->assign(lines.begin() + std::ptrdiff_t(before), lines.end());
        lines.resize(before);
    }
    if (result.height != 0 && mState.mPageTotalFootnoteHeight == 0)
        result.height += kFirstFootnoteSpace;
    result.overflow = result.height + mState.mPageTotalFootnoteHeight > maxHeight;
    return result;
}

float KRWPLayoutManager::pCalcFootnoteHeightForLineRange(Range lineRange, std::uint32_t startFootnoteIndex,
                                                         bool firstLine, float maxHeightForFootnotes,
                                                         std::uint32_t* footnoteCount, char16_t* breakChar)
{
    KRWPStorage* text = storage();
    float total = 0;
    std::uint32_t index = startFootnoteIndex;
    KRWPLayoutManager* notesManager = getFootnoteLayoutManager();
    KRWPStorage* notes = text ? text->footnoteStorage() : nullptr;
    KRWPController* editor = controller() ? controller() : (text ? text->controller() : nullptr);
    const float gap = float(
        KRWPLayoutSupport::runIntServiceProperty(editor ? editor->services() : nullptr, kKRWPFootnoteGapProperty()));
    for (; text && index < mState.mFootnoteCount; ++index) {
        std::uint32_t anchor = Range::NotFound;
        KRWPFootnoteReferenceAttachment* note = footnoteReferenceAtIndex(*text, index, &anchor);
        if (!note || anchor >= lineRange.max())
            break;
        const bool hidden = text->hiddenTextAtCharIndex(anchor);
        note->setIsHidden(hidden);
        if (hidden) {
            // No page shows the note, but it keeps its place among the containers.
            if (!note->container() && notesManager) {
                const Range range = pCalcFootnoteTextRangeForFootnoteIndex(index);
                if (KRWPContainer* made = notesManager->insertFootnoteContainerForFootnoteIndex(index, range, Rect::zero())) {
                    note->setContainer(made);
                    notesManager->incrementContainerStarts(index + 1, std::int32_t(range.length));
                }
            }
            if (KRWPContainer* container = note->container())
                container->setDelegate(nullptr);
            continue;
        }

        const Range range = pCalcFootnoteTextRangeForFootnoteIndex(index);
        if (mState.mFootnoteAutoNumber != 0) {
            note->setAutoNumber(mState.mFootnoteAutoNumber);
            if (notes)
                notes->fixFootnoteMarksInTextRange(range, note->markString());
        }
        const float width = mState.mFootnotesSubtractFromContainer && mState.mContainer
            ? mState.mContainer->frameBounds().size.width
            : mState.mBodyRect.size.width;
        const float maxHeight = kMaxFootnoteShare * mState.mBodyRect.size.height;
        const bool hadContainer = note->container() != nullptr;
        float height = notesManager
            ? notesManager->layoutFootnote(note, index, this, nullptr, Size{width, maxHeight}, range)
            : 0;
        if (total + mState.mPageTotalFootnoteHeight != 0)
            height += gap;
        if (!hadContainer && note->container())
            note->setIsHidden(false);

        if (firstLine && total + height > maxHeightForFootnotes) {
            if (anchor != lineRange.location) {
                // The note goes on with the rest of the line.
                cutLineBeforeFootnoteAnchor(anchor);
                if (breakChar)
                    *breakChar = 0;
                break;
            }
            // Nothing could move it on: the note is cut to the room there is.
            if (KRWPContainer* container = note->container()) {
                Rect frame = container->frameBounds();
                frame.size.height = maxHeightForFootnotes;
                container->setFrameBounds(frame);
            }
            total += maxHeightForFootnotes;
        } else {
            total += height;
        }
        if (mState.mFootnoteAutoNumber != 0 && note->isAutoNumbered())
            ++mState.mFootnoteAutoNumber;
    }
    if (footnoteCount)
        *footnoteCount = index > startFootnoteIndex ? index - startFootnoteIndex : 0;
    return total;
}

void KRWPLayoutManager::cutLineBeforeFootnoteAnchor(std::uint32_t anchor)
{
    KRWPStorage* text = storage();
    if (!text || !mState.mContainer)
        return;
    mState.mContainer->truncateLineFragmentsAtCharIndex(anchor);
    mState.mCharIndex = anchor;
    if (anchor < mState.mParagraphRange.location && mState.mParagraphIndex > 0) {
        --mState.mParagraphIndex;
        setUpStateForParagraphIndex();
    }
    // The typesetter takes the paragraph up again at the anchor, counting its hidden text.
    if (mTypesetter)
        mTypesetter->endParagraphLayout();
    mState.mTypesetterCharIndex = 0;
    mState.mHiddenRangeIndex = 0;
    mState.mFirstLineOfParagraph = anchor == mState.mParagraphRange.location;
}

Range KRWPLayoutManager::pCalcFootnoteTextRangeForFootnoteIndex(std::uint32_t footnoteIndex)
{
    KRWPStorage* text = storage();
    KRWPStorage* notes = text ? text->footnoteStorage() : nullptr;
    if (!notes)
        return {0, 0};
    const std::uint32_t count = notes->length();
    std::uint32_t start = 0;
    std::uint32_t steps = footnoteIndex;
    for (std::uint32_t i = footnoteIndex + 1; i-- > 0;) {
        KRWPFootnoteReferenceAttachment* note = footnoteReferenceAtIndex(*text, i, nullptr);
        if (KRWPContainer* container = note ? note->container() : nullptr) {
            start = container->startCharIndex();
            steps = footnoteIndex - i;
            break;
        }
    }
    for (std::uint32_t i = 0; i < steps; ++i)
        start = notes->indexAfterCharacter(KRWPLayoutSupport::kFootnoteBreak, start);
    // A container left behind by an edit of the notes must not make the note's text reach past
    // the storage.
    if (start > count) {
        KRU_FAIL("bad endCharIndex");
        start = count;
    }
    const std::uint32_t end = std::min(notes->indexAfterCharacter(KRWPLayoutSupport::kFootnoteBreak, start), count);
    return {start, end - start};
}

float KRWPLayoutManager::layoutFootnote(KRWPFootnoteReferenceAttachment* note, std::uint32_t footnoteIndex,
                                        KRWPLayoutManager* parentLayoutMgr, const Rect* containerBounds,
                                        Size maxContainerSize, Range footnoteTextRange)
{
    if (!note || mDoingLayout)
        return 0;
    KRWPContainer* container = note->container();
    Rect bounds;
    if (containerBounds) {
        bounds = *containerBounds;
    } else if (parentLayoutMgr) {
        const KRWPLayoutState& parent = *parentLayoutMgr->layoutState();
        bounds = parent.mBodyRect;
        if (container)
            bounds.origin.y = container->frameBounds().origin.y;
        if (parent.mFootnotesSubtractFromContainer && parent.mContainer) {
            // The note stands under the text of the container it takes its room from.
            bounds.origin.x = parent.mContainer->frameBounds().origin.x;
            bounds.size.width = parent.mContainer->frameBounds().size.width;
        }
    }
    if (container) {
        container->setFrameBounds(bounds);
    } else {
        container = insertFootnoteContainerForFootnoteIndex(footnoteIndex, footnoteTextRange, bounds);
        if (!container)
            return 0;
        note->setContainer(container);
        incrementContainerStarts(container->containerIndex() + 1, std::int32_t(footnoteTextRange.length));
    }

    beginLayout();
    RunGuard guard{*this};
    mDirtyRange = footnoteTextRange;
    mDelta = 0;
    setUpLayoutStateForContainerIndex(container->containerIndex(), footnoteTextRange.location, false);
    char16_t breakCharacter = 0;
    layoutContainerWithFlags(0, maxContainerSize, Size{maxContainerSize.width, 0.8f * maxContainerSize.height},
                             &breakCharacter);
    endLayout();
    if (KRWPController* editor = controller())
        editor->setFlags(editor->flags() & ~std::uint32_t(KRWPController::ContainerResized));
    return std::min(container->frameBounds().size.height, maxContainerSize.height);
}

KRWPContainer* KRWPLayoutManager::insertFootnoteContainerForFootnoteIndex(std::uint32_t footnoteIndex,
                                                                          Range footnoteTextRange,
                                                                          const Rect& containerBounds)
{
    const KRWPStorage* text = storage();
    if (!text || text->wpKind() != KRWPStorageKindFootnote) {
        KRU_FAIL("insertFootnoteContainer called on a non footnoteLayoutMgr");
        return nullptr;
    }
    // Notes are laid out in their order, so the index is at most one past the last container.
    const std::uint32_t index = std::min(footnoteIndex, containerCount());
    Ref<KRWPContainer> container = KRWPContainer::create(containerBounds, this, index);
    container->setStartCharIndex(footnoteTextRange.location);
    container->setCharCount(footnoteTextRange.length);
    container->setAnchoredRange(footnoteTextRange);
    container->setAutoSizeFlags(KRWPContainer::GrowsInHeight | KRWPContainer::ShrinksInHeight);
    insertContainer(container.get(), index);
    return container.get();
}

std::uint32_t KRWPLayoutManager::footnoteCountForTextRange(Range range, float* footnoteHeight,
                                                           std::uint32_t* autoNumberCount)
{
    float height = 0;
    std::uint32_t numbered = 0;
    std::uint32_t count = 0;
    if (const KRWPStorage* text = storage()) {
        const Range indexes = text->footnoteRangeForTextRange(range);
        if (indexes.location != Range::NotFound)
            count = indexes.length;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t anchor = Range::NotFound;
            KRWPFootnoteReferenceAttachment* note = footnoteReferenceAtIndex(*text, indexes.location + i, &anchor);
            if (!note || text->hiddenTextAtCharIndex(anchor))
                continue;
            if (KRWPContainer* container = note->container())
                height += container->frameBounds().size.height;
            if (note->isAutoNumbered())
                ++numbered;
        }
    }
    if (footnoteHeight)
        *footnoteHeight = height;
    if (autoNumberCount)
        *autoNumberCount = numbered;
    return count;
}

void KRWPLayoutManager::pTakeBackFootnotesForTextRange(Range range)
{
    if (mState.mFootnoteKind != 0 || mState.mOutlineMode || mState.mFootnoteCount == 0 || range.length == 0)
        return;
    float height = 0;
    std::uint32_t numbered = 0;
    const std::uint32_t count = footnoteCountForTextRange(range, &height, &numbered);
    if (count == 0)
        return;
    Range& page = mState.mPageFootnoteRange;
    page.length = page.length > count ? page.length - count : 0;
    mState.mPageTotalFootnoteHeight = page.length == 0 ? 0 : std::max(mState.mPageTotalFootnoteHeight - height, 0.0f);
    if (mState.mFootnoteAutoNumber != 0)
        mState.mFootnoteAutoNumber = mState.mFootnoteAutoNumber > numbered ? mState.mFootnoteAutoNumber - numbered : 1;
}

void KRWPLayoutManager::pFixAutoNumberedEndnotesForLineRange(Range range)
{
    const KRWPStorage* text = storage();
    for (; text && mState.mCurFootnoteIndex < mState.mFootnoteCount; ++mState.mCurFootnoteIndex) {
        std::uint32_t anchor = Range::NotFound;
        KRWPFootnoteReferenceAttachment* note = footnoteReferenceAtIndex(*text, mState.mCurFootnoteIndex, &anchor);
        if (!note || anchor >= range.max())
            break;
        // Number 0 means layout leaves the notes' numbers alone.
        if (range.contains(anchor) && note->isAutoNumbered() && mState.mFootnoteAutoNumber != 0)
            note->setAutoNumber(mState.mFootnoteAutoNumber++);
    }
}

Rect KRWPLayoutManager::footnoteAreaRectForContainer(KRWPContainer* container)
{
    if (!container)
        return Rect::zero();
    const Rect& frame = container->frameBounds();
    return Rect::makeXYWH(frame.origin.x, frame.maxY(), 0, 0);
}

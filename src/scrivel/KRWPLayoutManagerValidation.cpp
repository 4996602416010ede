// Validation, background layout and redisplay of a layout manager: what queries do to make sure
// layout is current, and how changed lines and ranges become rectangles the containers' delegates
// draw again.
#include "KRWPLayoutManager.h"

#include "KRWPBackgroundContainerValidationTask.h"
#include "KRWPBackgroundLayoutTask.h"
#include "KRWPBackgroundTaskManager.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRRCanvas.h"
#include "View.h"
#include "KRUAssert.h"
#include "KRUTextServices.h"

#include "Number.h"

#include <algorithm>

namespace {

bool changeBarsShownBy(const KRWPController* controller)
{
    if (!controller || !controller->isTrackingChanges())
        return false;
    const KRUTextServices* services = controller->services();
    const Number* shown =
        services ? objectCast<const Number>(services->valueForProperty(kKRWPChangeBarsVisibleProperty())) : nullptr;
    return shown && shown->intValue() != 0;
}

/// Six view pixels, whatever the zoom: a floating graphic may draw a little past its line.
float verticalSlopFor(KRWPLayoutManagerOwner* owner)
{
    float scale = 1;
    if (owner) {
        if (const KRRCanvas* canvas = dynamic_cast<const KRRCanvas*>(owner->canvasForWPContainers()))
            scale = canvas->viewScale();
    }
    return scale > 0 ? 6 / scale : 6;
}

/// The two lines' erasable rectangles together; one of them when the other is missing.
Rect unitedErasable(const KRWPLineFragment* oldLine, const KRWPLineFragment* newLine)
{
    if (!oldLine)
        return newLine->erasableBounds();
    if (!newLine)
        return oldLine->erasableBounds();
    return unionRect(oldLine->erasableBounds(), newLine->erasableBounds());
}

} // namespace

// Validation.

void KRWPLayoutManager::validateUpToCharIndex(std::uint32_t index)
{
    // A piece of layout asks where characters are as well; it must not start another piece.
    if (mValidating)
        return;
    mValidating = true;
    while (mBackgroundLayoutTask && lastValidCharIndex() <= index) {
        if (!mBackgroundLayoutTask->performStep())
            break;
    }
    mValidating = false;
}

void KRWPLayoutManager::validateContainer(KRWPContainer* container)
{
    if (mValidating || !container)
        return;
    mValidating = true;
    while (mBackgroundLayoutTask && firstInvalidContainerIndex() <= container->containerIndex()) {
        if (!mBackgroundLayoutTask->performStep())
            break;
    }
    mValidating = false;
}

void KRWPLayoutManager::validateAll()
{
    if (mValidating)
        return;
    mValidating = true;
    while (mBackgroundLayoutTask) {
        if (!mBackgroundLayoutTask->performStep())
            break;
    }
    mValidating = false;
}

std::uint32_t KRWPLayoutManager::firstInvalidContainerIndex() const
{
    return mHasBackgroundLayoutTask ? mState.mContainerIndex : containerCount();
}

std::uint32_t KRWPLayoutManager::lastValidCharIndex() const
{
    if (mHasBackgroundLayoutTask)
        return mState.mCharIndex;
    const KRWPStorage* text = storage();
    return text ? text->characterCount() : 0;
}

// Background layout.

void KRWPLayoutManager::setBackgroundLayoutTask(KRWPBackgroundLayoutTask* task)
{
    mBackgroundLayoutTask = Ref<KRWPBackgroundLayoutTask>::retain(task);
    mHasBackgroundLayoutTask = task != nullptr;
    if (task)
        KRWPBackgroundTaskManager::sharedInstance()->addTask(task);
}

void KRWPLayoutManager::setBackgroundValidationTask(KRWPBackgroundContainerValidationTask* task)
{
    mBackgroundValidationTask = Ref<KRWPBackgroundContainerValidationTask>::retain(task);
    if (task)
        KRWPBackgroundTaskManager::sharedInstance()->addTask(task);
}

void KRWPLayoutManager::taskCompleted(KRWPBackgroundTask* task)
{
    if (!task)
        return;
    if (task == mBackgroundLayoutTask.get()) {
        mBackgroundLayoutTask = nullptr;
        mHasBackgroundLayoutTask = false;
    } else if (task == mBackgroundValidationTask.get()) {
        mBackgroundValidationTask = nullptr;
    }
}

void KRWPLayoutManager::terminateBackgroundLayoutTasks()
{
    // Each task clears its field through `taskCompleted`; hold them until both are told.
    const Ref<KRWPBackgroundLayoutTask> layoutTask = mBackgroundLayoutTask;
    const Ref<KRWPBackgroundContainerValidationTask> validationTask = mBackgroundValidationTask;
    if (layoutTask)
        layoutTask->terminateTask();
    if (validationTask)
        validationTask->terminateTask();
}

bool KRWPLayoutManager::layoutPieceWithFlags(std::uint32_t layoutFlags)
{
    KRU_FAIL("layoutInBackgroundTask not supported for KRWPLayoutManager yet");
    KRWPContainer* container = mState.mContainer;
    if (container) {
        const Size size = container->frameBounds().size;
        char16_t breakCharacter = 0;
        layoutContainerWithFlags(layoutFlags, size, size, &breakCharacter);
    }
    return mState.mCharIndex >= mState.mCharacterCount;
}

// Invalidation and redisplay.

void KRWPLayoutManager::invalidateRect(const Rect& rect, KRWPContainer* container, bool extendHorizontally,
                                       bool verticalSlop)
{
    const bool changeBars = mDoingLayout ? mState.mChangeBarsVisible : changeBarsShownBy(mController);
    invalidateRect(rect, container, extendHorizontally, verticalSlop, changeBars);
}

void KRWPLayoutManager::invalidateRect(const Rect& rect, KRWPContainer* container, bool extendHorizontally,
                                       bool verticalSlop, bool changeBarsVisible)
{
    if (!container)
        return;
    Rect changed = rect;
    if (extendHorizontally || changeBarsVisible) {
        const Rect& frame = container->frameBounds();
        Rect band = Rect::makeXYWH(frame.origin.x - 2, rect.origin.y, frame.size.width + 4, rect.size.height);
        if (changeBarsVisible) {
            // Change bars stand in the margin left of the text, so the band reaches the view's edge.
            band.size.width += band.origin.x;
            band.origin.x = 0;
        }
        changed = unionRect(band, changed);
    }
    if (verticalSlop) {
        const float slop = verticalSlopFor(mOwner);
        changed.origin.y -= slop;
        changed.size.height += 2 * slop;
    }
    if (KRWPContainerDelegate* delegate = container->delegate())
        delegate->didInvalidateContainer(container, changed);
}

void KRWPLayoutManager::compareLineFragments(const std::vector<Ref<KRWPLineFragment>>& oldLines,
                                             const std::vector<Ref<KRWPLineFragment>>& newLines,
                                             KRWPContainer* container, float oldContainerContentBottom,
                                             std::uint32_t layoutFlags)
{
    if (!container)
        return;
    const KRWPStorage* text = storage();
    const std::uint32_t textEnd = text ? text->length() : 0;
    const Range dirty = mDirtyRange.location == Range::NotFound ? Range{0, 0} : mDirtyRange;
    const std::size_t count = std::max(oldLines.size(), newLines.size());
    for (std::size_t i = 0; i < count; ++i) {
        const KRWPLineFragment* oldLine = i < oldLines.size() ? oldLines[i].get() : nullptr;
        const KRWPLineFragment* newLine = i < newLines.size() ? newLines[i].get() : nullptr;
        if (!newLine) {
            invalidateRect(oldLine->erasableBounds(), container, true, false);
            continue;
        }
        const bool slop = newLine->flags() & KRWPLineFragment::AnchoredAttachments;
        if (!oldLine) {
            invalidateRect(newLine->erasableBounds(), container, true, slop);
            continue;
        }
        const std::uint32_t newEnd = newLine->range().max();
        if ((layoutFlags & NeverStartInPreviousContainer) || (newEnd < dirty.location && newEnd < textEnd)) {
            // Before the edit nothing moved: a line differs only by how it looks.
            if (newLine->isDifferentFromLineFragment(oldLine, 0))
                invalidateRect(unitedErasable(oldLine, newLine), container, true, slop);
        } else if (newEnd > dirty.max()) {
            // After the edit a line that only moved by the delta looks as before; its text may
            // still have changed where it meets the edit.
            if (newLine->isDifferentFromLineFragment(oldLine, mDelta))
                invalidateRect(unitedErasable(oldLine, newLine), container, true, slop);
            else if (intersectionRange(newLine->range(), dirty).length > 0)
                invalidateRect(newLine->erasableBounds(), container, true, slop);
        } else {
            invalidateRect(unitedErasable(oldLine, newLine), container, true, slop);
        }
    }
    if (oldLines.empty() || newLines.empty()) {
        // Text that came or went entirely: from the top down to the lower of the two bottoms.
        const Rect& frame = container->frameBounds();
        const float bottom = std::max(container->contentBottom(), oldContainerContentBottom);
        if (bottom > 0)
            invalidateRect(Rect::makeXYWH(frame.origin.x, frame.origin.y, frame.size.width, bottom), container,
                           true, false);
    }
}

void KRWPLayoutManager::setNeedsDisplay()
{
    for (const Ref<KRWPContainer>& container : mContainerArray)
        container->setNeedsDisplay();
}

void KRWPLayoutManager::setNeedsDisplayWithRange(Range range)
{
    setNeedsDisplayWithRange(range, false, false);
}

void KRWPLayoutManager::setNeedsDisplayWithRange(Range range, bool fullContainerWidth)
{
    setNeedsDisplayWithRange(range, fullContainerWidth, false);
}

void KRWPLayoutManager::setNeedsDisplayWithRange(Range range, bool fullContainerWidth, bool verticalSlop)
{
    for (const Ref<KRWPContainer>& container : mContainerArray) {
        Range held = container->range();
        // A container that ends inside a split attachment shows a piece of it.
        if (container->attachmentPosition() != 0)
            ++held.length;
        const Range met = intersectionRange(range, held);
        const bool meets = met.length > 0
                           || (range.isEmpty() && range.location >= held.location && range.location <= held.max());
        if (!meets)
            continue;
        container->setNeedsDisplayForRange(met.length > 0 ? met : Range{range.location, 0}, fullContainerWidth,
                                           verticalSlop ? verticalSlopFor(mOwner) : 0.0f);
    }
}

void KRWPLayoutManager::setContainerBordersNeedDisplay()
{
    for (const Ref<KRWPContainer>& container : mContainerArray)
        container->setNeedsDisplayInBorder();
}

void KRWPLayoutManager::setNeedsDisplayForCaretAtCharIndex(std::uint32_t index, bool atEndOfLine, bool forceUpdate)
{
    KRWPContainer* container = containerForCaretAtCharIndex(index, atEndOfLine);
    if (!container || index < container->startCharIndex() || index > container->range().end())
        return;
    float scale = 1;
    Rect caret = container->caretRectForCaretAtCharIndex(index, atEndOfLine, false, &scale);
    // The caret is drawn across pixel edges: one pixel more on every side covers it.
    const float pixel = scale > 0 ? 1 / scale : 1;
    caret = Rect::makeXYWH(caret.origin.x - pixel, caret.origin.y - pixel, caret.size.width + 2 * pixel,
                           caret.size.height + 2 * pixel);
    invalidateRect(caret, container, false, false, false);
    if (forceUpdate && !reportNoOwner()) {
        if (View* view = mOwner->viewForWPContainers())
            view->displayIfNeeded();
        else
            KRU_FAIL("layout manager owner has no view for wp containers");
    }
}

#include "KRWPLayoutManager.h"

#include "KRWPBackgroundContainerValidationTask.h"
#include "KRWPBackgroundLayoutTask.h"
#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbers.h"
#include "KRWPTypesetter.h"

#include "KRUAssert.h"

#include "Number.h"
#include "Responder.h"
#include "Window.h"

TV_DEFINE_CLASS(KRWPLayoutManager, Object)

namespace {

/// One past the container's last character.
std::uint32_t containerEnd(const KRWPContainer& container)
{
    return container.startCharIndex() + container.charCount();
}

} // namespace

KRWPLayoutManager::KRWPLayoutManager() = default;

KRWPLayoutManager::~KRWPLayoutManager()
{
    // A task left running would step a manager that is gone.
    terminateBackgroundLayoutTasks();
    // Every run gives its typesetter back at its end.
    KRU_ASSERT(!mTypesetter, "Typesetter should have been released by now");
    mTypesetter = nullptr;
    cleanup();
}

void KRWPLayoutManager::setTypesetter(KRWPTypesetter* typesetter)
{
    mTypesetter = Ref<KRWPTypesetter>::retain(typesetter);
}

Ref<KRWPLayoutManager> KRWPLayoutManager::create(KRWPController* controller)
{
    Ref<KRWPLayoutManager> manager = Ref<KRWPLayoutManager>::adopt(new KRWPLayoutManager);
    manager->mController = controller;
    return manager;
}

Ref<KRWPLayoutManager> KRWPLayoutManager::make(KRWPStorage* storage)
{
    Ref<KRWPLayoutManager> manager = Ref<KRWPLayoutManager>::adopt(new KRWPLayoutManager);
    manager->mStorage = storage;
    return manager;
}

KRWPStorage* KRWPLayoutManager::storage() const
{
    if (mController && mController->storage())
        return mController->storage();
    return mStorage;
}

void KRWPLayoutManager::setFootnoteLayoutManager(KRWPLayoutManager* manager)
{
    mFootnoteLayoutManager = Ref<KRWPLayoutManager>::retain(manager);
}

void KRWPLayoutManager::setOwner(KRWPLayoutManagerOwner* owner)
{
    if (!owner && mController && mController->isActive() && mController->activeLayoutManager() == this) {
        // The focus must not stay on a controller whose text nobody shows any more.
        Window* window = mOwner ? mOwner->window() : nullptr;
        Responder* responder = mController->responder();
        if (window && responder && window->firstResponder() == responder)
            window->makeFirstResponder(window->isVisible() ? responder->nextResponder() : nullptr);
        else
            mController->deactivateAfterUIChange();
    }
    mOwner = owner;
    if (mFootnoteLayoutManager)
        mFootnoteLayoutManager->setOwner(owner);
    if (owner)
        owner->becameOwnerForLayoutMgr(this);
}

// Container list.

void KRWPLayoutManager::addContainer(KRWPContainer* container)
{
    if (!container)
        return;
    KRU_ASSERT(container->containerIndex() == mContainerArray.size(), "Bad containerIndex");
    mContainerArray.push_back(Ref<KRWPContainer>::retain(container));
}

void KRWPLayoutManager::renumberContainersFrom(std::uint32_t index)
{
    for (std::size_t i = index; i < mContainerArray.size(); ++i)
        mContainerArray[i]->setContainerIndex(std::uint32_t(i));
}

void KRWPLayoutManager::insertContainer(KRWPContainer* container, std::uint32_t index)
{
    if (!container)
        return;
    index = std::min<std::uint32_t>(index, std::uint32_t(mContainerArray.size()));
    mContainerArray.insert(mContainerArray.begin() + index, Ref<KRWPContainer>::retain(container));
    renumberContainersFrom(index);
}

void KRWPLayoutManager::insertContainer(KRWPContainer* container, KRWPContainer* atContainer, bool before)
{
    std::uint32_t index = atContainer ? atContainer->containerIndex() : 0;
    if (!before && !mContainerArray.empty())
        ++index;
    insertContainer(container, index);
}

void KRWPLayoutManager::removeContainer(KRWPContainer* container)
{
    const auto it = std::find_if(mContainerArray.begin(), mContainerArray.end(),
                                 [container](const Ref<KRWPContainer>& held) { return held.get() == container; });
    if (it == mContainerArray.end())
        return;
    const std::uint32_t index = std::uint32_t(it - mContainerArray.begin());
    const Ref<KRWPContainer> keep = *it;
    keep->willBeRemoved();
    keep->cleanup();
    mContainerArray.erase(it);
    renumberContainersFrom(index);
}

void KRWPLayoutManager::removeContainersInRange(Range range)
{
    if (range.end() > mContainerArray.size()) {
        KRU_FAIL("Bad containerRange");
        range = intersectionRange(range, {0, std::uint32_t(mContainerArray.size())});
    }
    for (std::uint32_t i = range.location; i < range.max(); ++i) {
        mContainerArray[i]->willBeRemoved();
        mContainerArray[i]->cleanup();
    }
    mContainerArray.erase(mContainerArray.begin() + range.location, mContainerArray.begin() + range.max());
    renumberContainersFrom(range.location);
}

void KRWPLayoutManager::removeContainersStartingAtIndex(std::uint32_t index)
{
    if (index < mContainerArray.size())
        removeContainersInRange({index, std::uint32_t(mContainerArray.size()) - index});
}

void KRWPLayoutManager::removeAllContainers()
{
    removeContainersStartingAtIndex(0);
}

KRWPContainer* KRWPLayoutManager::containerAtIndex(std::uint32_t index) const
{
    return index < mContainerArray.size() ? mContainerArray[index].get() : nullptr;
}

KRWPContainer* KRWPLayoutManager::firstContainer() const
{
    return mContainerArray.empty() ? nullptr : mContainerArray.front().get();
}

KRWPContainer* KRWPLayoutManager::lastContainer() const
{
    return mContainerArray.empty() ? nullptr : mContainerArray.back().get();
}

// Character-to-container queries.

std::uint32_t KRWPLayoutManager::containerIndexForCharIndex(std::uint32_t index)
{
    validateUpToCharIndex(index);
    std::uint32_t count = std::uint32_t(mContainerArray.size());
    // Containers past the one being laid out in the background still hold the old layout.
    if (mHasBackgroundLayoutTask)
        count = std::min(count, mState.mContainerIndex);
    std::uint32_t low = 0;
    std::uint32_t high = count;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (containerEnd(*mContainerArray[middle]) >= index)
            high = middle;
        else
            low = middle + 1;
    }
    return low < count ? low : count - 1;
}

KRWPContainer* KRWPLayoutManager::containerForCharIndex(std::uint32_t index)
{
    return containerAtIndex(containerIndexForCharIndex(index));
}

std::uint32_t KRWPLayoutManager::lastContainerIndexForCharIndex(std::uint32_t index)
{
    std::uint32_t found = containerIndexForCharIndex(index);
    while (found + 1 < mContainerArray.size() && containerEnd(*mContainerArray[found]) == index)
        ++found;
    return found;
}

KRWPContainer* KRWPLayoutManager::lastContainerForCharIndex(std::uint32_t index)
{
    return containerAtIndex(lastContainerIndexForCharIndex(index));
}

std::uint32_t KRWPLayoutManager::containerIndexForCharIndexWithNoValidation(std::uint32_t index) const
{
    for (std::size_t i = 0; i < mContainerArray.size(); ++i) {
        if (containerEnd(*mContainerArray[i]) >= index)
            return std::uint32_t(i);
    }
    return std::uint32_t(mContainerArray.size()) - 1;
}

KRWPContainer* KRWPLayoutManager::containerForCharIndexWithNoValidation(std::uint32_t index) const
{
    return containerForCharIndexWithNoValidation(index, false);
}

KRWPContainer* KRWPLayoutManager::containerForCharIndexWithNoValidation(std::uint32_t index, bool preferLast) const
{
    std::uint32_t found = containerIndexForCharIndexWithNoValidation(index);
    if (found >= mContainerArray.size())
        return nullptr;
    if (preferLast) {
        while (found + 1 < mContainerArray.size() && containerEnd(*mContainerArray[found]) <= index) {
            // A container the running layout has not reached yet has no answer to give.
            if (mDoingLayout && found + 1 >= mState.mContainerIndex)
                return nullptr;
            ++found;
        }
    }
    return mContainerArray[found].get();
}

KRWPContainer* KRWPLayoutManager::containerForAnchoredCharIndex(std::uint32_t index) const
{
    for (const Ref<KRWPContainer>& container : mContainerArray) {
        if (container->anchoredRange().contains(index))
            return container.get();
    }
    return nullptr;
}

namespace {

/// The caret's container once the search has stopped moving on: back over containers without
/// lines, then refused when the index lies outside it. The same with and without validation.
KRWPContainer* settleCaretContainer(const std::vector<Ref<KRWPContainer>>& containers, std::uint32_t found,
                                    std::uint32_t index)
{
    while (found > 0 && containers[found]->countLines() == 0)
        --found;
    KRWPContainer* container = containers[found].get();
    const std::uint32_t end = containerEnd(*container);
    if (index < container->startCharIndex() || index > end)
        return nullptr;
    // Past a final break the caret sits on the empty line after it, when layout made one.
    if (index == end && container->endsInBreakChar() && found + 1 == containers.size()) {
        const KRWPLineFragment* last =
            container->countLines() > 0 ? container->lineFragmentAtIndex(container->countLines() - 1) : nullptr;
        if (!last || last->startCharIndex() != index)
            return nullptr;
    }
    return container;
}

bool caretMovesOn(const KRWPContainer& container, std::uint32_t index, bool atEndOfLine)
{
    if (index != containerEnd(container))
        return false;
    return !(!container.endsInBreakChar() && atEndOfLine && container.countLines() > 0);
}

} // namespace

KRWPContainer* KRWPLayoutManager::containerForCaretAtCharIndex(std::uint32_t index, bool atEndOfLine)
{
    if (mContainerArray.empty())
        return nullptr;
    std::uint32_t found = containerIndexForCharIndex(index);
    if (found >= mContainerArray.size())
        return nullptr;
    validateContainer(mContainerArray[found].get());
    while (found + 1 < mContainerArray.size() && caretMovesOn(*mContainerArray[found], index, atEndOfLine)) {
        const std::size_t count = mContainerArray.size();
        ++found;
        validateContainer(mContainerArray[found].get());
        if (mContainerArray.size() != count) {
            KRU_FAIL("Container count has changed.");
            if (found >= mContainerArray.size())
                return nullptr;
        }
    }
    return settleCaretContainer(mContainerArray, found, index);
}

KRWPContainer* KRWPLayoutManager::containerForCaretAtCharIndexWithNoValidation(std::uint32_t index,
                                                                               bool atEndOfLine) const
{
    if (mContainerArray.empty())
        return nullptr;
    std::uint32_t found = containerIndexForCharIndexWithNoValidation(index);
    while (found + 1 < mContainerArray.size() && caretMovesOn(*mContainerArray[found], index, atEndOfLine))
        ++found;
    return settleCaretContainer(mContainerArray, found, index);
}

Range KRWPLayoutManager::containerRangeForTextRange(Range range)
{
    if (range.isEmpty()) {
        KRWPContainer* container = containerForCaretAtCharIndex(range.location, false);
        return container ? Range{container->containerIndex(), 0} : Range::notFound();
    }
    const std::uint32_t first = lastContainerIndexForCharIndex(range.location);
    const std::uint32_t last = containerIndexForCharIndex(range.max());
    return {first, last >= first ? last - first : 0};
}

Rect KRWPLayoutManager::rectInFirstContainerForRange(Range range)
{
    KRWPContainer* container = containerForCaretAtCharIndex(range.location, false);
    return container ? container->rectForRange(range, true) : Rect::zero();
}

// Style look-ups.

KRWPParagraphStyle* KRWPLayoutManager::getParagraphStyleAtParIndex(std::uint32_t parIndex, Range* parRange) const
{
    if (mOverrideParagraphStyle)
        return getOverrideParagraphStyleAtParIndex(parIndex, parRange);
    KRWPStorage* text = storage();
    if (!text) {
        if (parRange)
            *parRange = Range::notFound();
        return nullptr;
    }
    return dynamic_cast<KRWPParagraphStyle*>(text->visibleParagraphStyleAtParIndex(parIndex, parRange));
}

KRWPParagraphStyle* KRWPLayoutManager::getOverrideParagraphStyleAtParIndex(std::uint32_t parIndex,
                                                                           Range* parRange) const
{
    if (!mOverrideParagraphStyle)
        return nullptr;
    if (parRange) {
        KRWPStorage* text = storage();
        *parRange = text ? text->paragraphRangeAtParIndex(parIndex) : Range::notFound();
    }
    return mOverrideParagraphStyle.get();
}

KRWPParagraphStyle* KRWPLayoutManager::getParagraphStyleAtCharIndex(std::uint32_t index) const
{
    KRWPStorage* text = storage();
    if (!text)
        return mOverrideParagraphStyle.get();
    return getParagraphStyleAtParIndex(text->parIndexAtCharIndex(index), nullptr);
}

KRWPCharacterStyle* KRWPLayoutManager::getCharacterStyleAtCharIndex(std::uint32_t index) const
{
    KRWPStorage* text = storage();
    if (mOverrideParagraphStyle || !text)
        return nullptr;
    return dynamic_cast<KRWPCharacterStyle*>(text->characterStyleAtCharIndex(index));
}

KRWPLayoutStyle* KRWPLayoutManager::getLayoutStyleAtLayoutIndex(std::uint32_t layoutIndex, Range* layoutRange) const
{
    KRWPStorage* text = storage();
    const std::uint32_t count = text ? text->characterCount() : 0;
    if (mOverrideLayoutStyle) {
        if (layoutRange)
            *layoutRange = {0, count};
        return mOverrideLayoutStyle.get();
    }
    if (KRWPFrame* frame = mState.mContainer ? mState.mContainer->wpFrame() : nullptr) {
        if (layoutRange)
            *layoutRange = frame->rangeIncludingTextPastLastFrame();
        return frame->getLayoutStyle();
    }
    if (!text || text->wpKind() != KRWPStorageKindBody) {
        if (layoutRange)
            *layoutRange = {0, count};
        return nullptr;
    }
    if (layoutRange)
        *layoutRange = text->layoutStyleRangeForLayoutIndex(layoutIndex);
    return dynamic_cast<KRWPLayoutStyle*>(text->layoutStyleAtLayoutIndex(layoutIndex));
}

unsigned KRWPLayoutManager::getAlignmentForParagraphStyle(const KRWPParagraphStyle* style) const
{
    const Ref<Object> value = style ? style->valueForProperty(KRWPAlignmentProperty()) : Ref<Object>();
    const Number* number = objectCast<const Number>(value.get());
    const unsigned alignment = number ? number->unsignedIntValue() : 0;
    return alignment == 4 ? mAlignmentForNaturalAlignment : alignment;
}

void KRWPLayoutManager::setOverrideParagraphStyle(KRWPParagraphStyle* style)
{
    KRU_ASSERT(!style || style->stylesheet(), "override paragraph style has no stylesheet");
    mOverrideParagraphStyle = Ref<KRWPParagraphStyle>::retain(style);
}

void KRWPLayoutManager::setOverrideLayoutStyle(KRWPLayoutStyle* style)
{
    KRU_ASSERT(!style || style->stylesheet(), "override layout style has no stylesheet");
    mOverrideLayoutStyle = Ref<KRWPLayoutStyle>::retain(style);
}

// Drag and drop feedback.

void KRWPLayoutManager::setDragRange(Range range)
{
    if (range == mDragRange)
        return;
    if (mDragRange.location != Range::NotFound)
        setNeedsDisplayWithRange(mDragRange);
    if (range.location != Range::NotFound)
        setNeedsDisplayWithRange(range);
    mDragRange = range;
}

void KRWPLayoutManager::setDropParagraphIndex(std::uint32_t index)
{
    KRWPStorage* text = storage();
    const std::uint32_t paragraphCount = text ? text->paragraphCount() : 0;
    if (index != Range::NotFound && index >= paragraphCount) {
        // Storing it would have the next layout open a hole above a paragraph that is not there.
        KRU_FAIL("Bad dropParagraphIndex");
        return;
    }
    if (index == mDropParagraphIndex)
        return;
    if (!mController || !text) {
        mDropParagraphIndex = index;
        return;
    }
    mController->beginEditing();
    if (mDropParagraphIndex != Range::NotFound && mDropParagraphIndex < paragraphCount)
        mController->addToEditRange(text->paragraphRangeAtParIndex(mDropParagraphIndex));
    if (index != Range::NotFound)
        mController->addToEditRange(text->paragraphRangeAtParIndex(index));
    mDropParagraphIndex = index;
    mController->endEditing();
}

// Owner forwarding.

bool KRWPLayoutManager::reportNoOwner() const
{
    if (mOwner)
        return false;
    KRU_FAIL("Layout mgr has no owner");
    return true;
}

Window* KRWPLayoutManager::window() const
{
    return reportNoOwner() ? nullptr : mOwner->window();
}

View* KRWPLayoutManager::viewForWPContainers() const
{
    return reportNoOwner() ? nullptr : mOwner->viewForWPContainers();
}

Object* KRWPLayoutManager::canvasForWPContainers() const
{
    return reportNoOwner() ? nullptr : mOwner->canvasForWPContainers();
}

View* KRWPLayoutManager::dragView() const
{
    return reportNoOwner() ? nullptr : mOwner->dragView();
}

KRWPContainer* KRWPLayoutManager::findClosestContainerForEvent(Event* event)
{
    return reportNoOwner() ? nullptr : mOwner->findClosestContainerForEvent(event, this);
}

Point KRWPLayoutManager::convertPointToContainer(Point point, KRWPContainer* container) const
{
    return reportNoOwner() ? point : mOwner->convertPointToContainer(point, container);
}

Point KRWPLayoutManager::convertPointFromContainer(Point point, KRWPContainer* container) const
{
    return reportNoOwner() ? point : mOwner->convertPointFromContainer(point, container);
}

Rect KRWPLayoutManager::convertRectToContainer(const Rect& rect, KRWPContainer* container) const
{
    return reportNoOwner() ? rect : mOwner->convertRectToContainer(rect, container);
}

Rect KRWPLayoutManager::convertRectFromContainer(const Rect& rect, KRWPContainer* container) const
{
    return reportNoOwner() ? rect : mOwner->convertRectFromContainer(rect, container);
}

void KRWPLayoutManager::cleanup()
{
    for (const Ref<KRWPContainer>& container : mContainerArray)
        container->cleanup();
    mOverrideParagraphStyle = nullptr;
    mOverrideLayoutStyle = nullptr;
    if (mController && mListedByController)
        mController->removeLayoutManager(this);
    mController = nullptr;
    mOwner = nullptr;
}

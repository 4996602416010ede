#include "KRWPParagraphStyleIterator.h"

#include "KRWPController.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "KRSStyle.h"

#include "KRUAssert.h"

#include <algorithm>

namespace {

// A selection clipped to the text, as if the text past its end had been deleted; none when no
// range is left.
Ref<KRWPBaseSelection> selectionClippedToText(KRWPBaseSelection& selection, std::uint32_t length)
{
    Ref<KRWPBaseSelection> copy;
    if (auto* own = dynamic_cast<KRWPSelection*>(&selection)) {
        Ref<KRWPSelection> ownCopy = KRWPSelection::create(selection, own->controller());
        ownCopy->setSelectionType(own->selectionType());
        ownCopy->setListStyle(own->listStyle());
        ownCopy->setTopicTrailingParIsSelected(own->topicTrailingParIsSelected());
        copy = ownCopy;
    } else {
        copy = KRWPBaseSelection::make(selection);
    }
    const std::uint32_t end = selection.right();
    const std::uint32_t from = std::min(end, length);
    copy->deletedTextAtRange({from, std::max(end, length) - from});
    return copy->rangeCount() > 0 ? copy : nullptr;
}

bool isOutlineTopicSelection(const KRWPBaseSelection* selection)
{
    const auto* own = dynamic_cast<const KRWPSelection*>(selection);
    return own && own->selectionType() == KRWPSelection::TopicSelection;
}

} // namespace

KRWPParagraphStyleIterator::KRWPParagraphStyleIterator(KRWPController* controller, KRWPBaseSelection* selection,
                                                       bool includeLastParWhenEmpty)
    : mStorage(controller ? controller->storage() : nullptr)
{
    mIncludeLastParWhenEmpty = isOutlineTopicSelection(selection)
        ? static_cast<KRWPSelection*>(selection)->topicTrailingParIsSelected()
        : includeLastParWhenEmpty;
    initWithSelection(selection, controller ? controller->insertionCharIndex() : 0);
}

KRWPParagraphStyleIterator::KRWPParagraphStyleIterator(KRWPController* controller)
    : mStorage(controller ? controller->storage() : nullptr)
{
    Ref<KRWPBaseSelection> selection;
    if (controller && controller->selection())
        selection = Ref<KRWPBaseSelection>::retain(controller->selection());
    else if (controller && mStorage) {
        // The last paragraph's run holds the terminator, which no selection may reach.
        Range paragraph = mStorage->paragraphRangeAtCharIndex(controller->insertionCharIndex());
        const std::uint32_t count = mStorage->characterCount();
        paragraph.location = std::min(paragraph.location, count);
        paragraph.length = std::min(paragraph.length, count - paragraph.location);
        selection = KRWPSelection::create(paragraph, controller);
    }
    mIncludeLastParWhenEmpty = isOutlineTopicSelection(selection.get())
        && static_cast<KRWPSelection*>(selection.get())->topicTrailingParIsSelected();
    initWithSelection(selection.get(), controller ? controller->insertionCharIndex() : 0);
}

KRWPParagraphStyleIterator::KRWPParagraphStyleIterator(KRWPStorage* storage)
    : mStorage(storage)
    , mIncludeLastParWhenEmpty(true)
{
    Ref<KRWPBaseSelection> all = storage ? KRWPBaseSelection::make(storage->range()) : nullptr;
    initWithSelection(all.get(), 0);
}

KRWPParagraphStyleIterator::~KRWPParagraphStyleIterator() = default;

void KRWPParagraphStyleIterator::initWithSelection(KRWPBaseSelection* selection, std::uint32_t insertionIndex)
{
    mRangeIndex = 0;
    mSelection = Ref<KRWPBaseSelection>::retain(selection);
    if (!mSelection || !mStorage) {
        mSelection = nullptr;
        mCharIndex = insertionIndex;
        return;
    }
    const std::uint32_t count = mStorage->characterCount();
    if (mSelection->rangeCount() == 0 || mSelection->right() > count)
        KRU_CFAIL("Bad selection");
    if (mSelection->rangeCount() == 0) {
        mSelection = nullptr;
        mCharIndex = insertionIndex;
        return;
    }
    mCharIndex = mSelection->rangeAtIndex(0).location;
    if (mSelection->right() > count)
        mSelection = selectionClippedToText(*mSelection, count);
    if (!mSelection)
        mCharIndex = insertionIndex;
}

KRSStyle* KRWPParagraphStyleIterator::nextStyle(Range* outRange, std::uint32_t* outParIndex)
{
    if (!mSelection || !mStorage)
        return nullptr;
    const std::uint32_t n = mSelection->rangeCount();
    const auto* own = dynamic_cast<const KRWPSelection*>(mSelection.get());
    const bool trailingTopic = n > 0 && own && own->selectionType() == KRWPSelection::TopicSelection
        && own->topicTrailingParIsSelected();
    const bool superRangeNotEmpty = mSelection->superRange().length > 0;
    if (mRangeIndex >= n)
        return nullptr;

    const std::uint32_t count = mStorage->characterCount();
    const Range current = mStillNeedsToReturnLastPar ? Range{count, 0} : mSelection->rangeAtIndex(mRangeIndex);
    mCharIndex = std::max(mCharIndex, current.location);

    const std::uint32_t parIndex = mStorage->parIndexAtCharIndex(mCharIndex);
    Range paragraph{0, 0};
    KRSStyle* style = mStorage->visibleParagraphStyleAtParIndex(parIndex, &paragraph);
    // The last paragraph's run holds the terminator, which is no character of the text.
    paragraph.location = std::min(paragraph.location, count);
    paragraph.length = std::min(paragraph.length, count - paragraph.location);
    if (outRange)
        *outRange = paragraph;
    if (outParIndex)
        *outParIndex = parIndex;

    mCharIndex = std::max(paragraph.location + paragraph.length, mCharIndex + 1);

    if (mStillNeedsToReturnLastPar) {
        mStillNeedsToReturnLastPar = false;
        ++mRangeIndex;
        return style;
    }
    if (trailingTopic && mCharIndex == mSelection->right() && superRangeNotEmpty) {
        mStillNeedsToReturnLastPar = true;
        return style;
    }
    if (mIncludeLastParWhenEmpty && current.location + current.length == count && paragraph.length > 0
        && mCharIndex == count && mStorage->paragraphRangeAtCharIndex(mCharIndex).location == count) {
        mStillNeedsToReturnLastPar = true;
        return style;
    }
    while (mRangeIndex < n) {
        const Range selected = mSelection->rangeAtIndex(mRangeIndex);
        if (selected.location + selected.length > mCharIndex)
            break;
        ++mRangeIndex;
    }
    return style;
}

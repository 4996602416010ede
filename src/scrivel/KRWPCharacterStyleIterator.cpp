#include "KRWPCharacterStyleIterator.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPInsertionController.h"
#include "KRWPListStyle.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "KRSStyle.h"

#include "KRUAssert.h"
#include "KRURangeFunctions.h"

#include <algorithm>

KRWPCharacterStyleIterator::KRWPCharacterStyleIterator(KRWPStorage* storage, KRWPBaseSelection* selection)
{
    initWithStorage(storage, selection);
}

KRWPCharacterStyleIterator::KRWPCharacterStyleIterator(KRWPController* controller, KRWPBaseSelection* selection,
                                                       bool stopAtParagraphStyleChanges)
    : mController(controller)
    , mStopAtParStyleChange(stopAtParagraphStyleChanges)
{
    initWithStorage(controller ? controller->storage() : nullptr, selection);
}

KRWPCharacterStyleIterator::KRWPCharacterStyleIterator(KRWPController* controller)
    : KRWPCharacterStyleIterator(controller, controller ? controller->selection() : nullptr, false)
{
    if (!controller)
        return;
    std::uint32_t index = controller->insertionCharIndex();
    if (!controller->selection() && index > 0)
        --index;
    mInsertionCharIndex = index;
}

KRWPCharacterStyleIterator::~KRWPCharacterStyleIterator() = default;

void KRWPCharacterStyleIterator::initWithStorage(KRWPStorage* storage, KRWPBaseSelection* selection)
{
    mStorage = storage;
    mSelection = Ref<KRWPBaseSelection>::retain(selection);
    if (mSelection && mStorage && mSelection->right() > mStorage->length()) {
        KRU_CFAIL("Invalid selection");
        Ref<KRWPBaseSelection> trimmed;
        if (auto* own = dynamic_cast<KRWPSelection*>(mSelection.get()))
            trimmed = KRWPSelection::create(*own, own->controller());
        else
            trimmed = KRWPBaseSelection::make(*mSelection);
        trimmed->deletedTextAtRange({mStorage->length(), mSelection->right() - mStorage->length()});
        mSelection = trimmed->rangeCount() > 0 ? trimmed : nullptr;
    }
    mCharIndex = mSelection ? mSelection->left() : 0;
    mRangeIndex = 0;
    mInsertionCharIndex = 0;
    if (mStopAtParStyleChange && mSelection)
        mParagraphStyleChangeCharIndex = getNextParagraphStyleChangeCharIndex(mSelection->right());
}

std::uint32_t KRWPCharacterStyleIterator::getNextParagraphStyleChangeCharIndex(std::uint32_t limit)
{
    if (!mStorage)
        return mCharIndex;
    if (limit > mStorage->length()) {
        KRU_CFAIL("maxCharIndex is beyond the end of storage");
        limit = mStorage->length();
    }
    if (!mStorage->attributeTable(kParagraphTable))
        return mCharIndex;
    std::uint32_t index = mCharIndex;
    Range run{0, 0};
    const KRSStyle* first = mStorage->paragraphStyleAtCharIndex(index, &run);
    while (true) {
        const std::uint32_t end = run.location + run.length;
        if (end >= limit || end <= index)
            return std::max(end, index);
        index = end;
        if (mStorage->paragraphStyleAtCharIndex(index, &run) != first)
            return run.location;
    }
}

bool KRWPCharacterStyleIterator::nextCharacterStyle(KRWPCharacterStyle** outStyle, Range* outRange)
{
    if (outStyle)
        *outStyle = nullptr;
    if (!mStorage)
        return false;

    if (!mSelection) {
        if (mInsertionCharIndex == Range::NotFound)
            return false;
        KRWPCharacterStyle* style = nullptr;
        Range run{mInsertionCharIndex, 0};
        KRWPInsertionController* typing = mController ? mController->insertionController() : nullptr;
        if (typing && typing->charStyle())
            style = typing->charStyle();
        else
            style = dynamic_cast<KRWPCharacterStyle*>(mStorage->characterStyleAtCharIndex(mInsertionCharIndex, &run));
        mInsertionCharIndex = Range::NotFound;
        if (outStyle)
            *outStyle = style;
        if (outRange)
            *outRange = run;
        return true;
    }

    if (mSelection->right() > mStorage->length())
        KRU_CFAIL("style iterator's internal selection extends past end of storage");
    const std::uint32_t count = mSelection->rangeCount();
    if (mRangeIndex >= count)
        return false;

    auto* own = dynamic_cast<KRWPSelection*>(mSelection.get());
    if (own && own->selectionType() == KRWPSelection::ListLabelSelection) {
        // Every label of a label selection shows in the one label style of its list.
        const Range first = mSelection->rangeAtIndex(0);
        KRWPCharacterStyle* style = nullptr;
        Ref<KRWPCharacterStyle> labelStyle;
        if (KRWPListStyle* list = own->listStyle()) {
            labelStyle = list->characterStyleForLevel(mStorage->visibleParagraphLevelAtCharIndex(first.location));
            style = labelStyle.get();
        }
        mRangeIndex = count;
        if (outStyle)
            *outStyle = style;
        if (outRange)
            *outRange = first;
        return true;
    }

    const Range current = mSelection->rangeAtIndex(mRangeIndex);
    mCharIndex = std::max(mCharIndex, current.location);
    if (mStopAtParStyleChange && mCharIndex >= mParagraphStyleChangeCharIndex)
        mParagraphStyleChangeCharIndex = getNextParagraphStyleChangeCharIndex(mSelection->right());

    Range effective{0, 0};
    auto* style = dynamic_cast<KRWPCharacterStyle*>(mStorage->characterStyleAtCharIndex(mCharIndex, &effective));
    std::uint32_t runEnd = effective.location + effective.length;
    if (mStopAtParStyleChange && mParagraphStyleChangeCharIndex > mCharIndex)
        runEnd = std::min(runEnd, mParagraphStyleChangeCharIndex);
    const std::uint32_t runStart = std::max(mCharIndex, effective.location);
    const Range run{runStart, runEnd > runStart ? runEnd - runStart : 0};
    const Range clipped = NSIntersectionRangeWithEdge(run, current, 1);

    const std::uint32_t before = mCharIndex;
    mCharIndex = clipped.location + clipped.length;
    while (mRangeIndex < count) {
        const Range selected = mSelection->rangeAtIndex(mRangeIndex);
        if (selected.location + selected.length > mCharIndex)
            break;
        ++mRangeIndex;
    }
    // A run that gets nowhere would be answered for ever.
    if (mCharIndex <= before && mRangeIndex < count && mSelection->rangeAtIndex(mRangeIndex).location <= before)
        ++mRangeIndex;

    if (outStyle)
        *outStyle = style;
    if (outRange)
        *outRange = clipped;
    return true;
}

#include "KRWPSectionStyleIterator.h"

#include "KRWPController.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

#include <algorithm>

KRWPSectionStyleIterator::KRWPSectionStyleIterator(KRWPController* controller, KRWPBaseSelection* selection)
    : mStorage(controller ? controller->storage() : nullptr)
{
    if (!mStorage)
        return;
    const std::uint32_t count = mStorage->characterCount();
    if (selection) {
        if (selection->rangeCount() == 0 || selection->right() > count)
            KRU_CFAIL("Bad selection");
        if (selection->rangeCount() > 0) {
            Ref<KRWPBaseSelection> copy = KRWPBaseSelection::make(*selection);
            if (selection->right() > count)
                copy->deletedTextAtRange({count, selection->right() - count});
            if (copy->rangeCount() > 0)
                mSelection = copy;
        }
    }
    if (!mSelection) {
        Range range{0, 0};
        mStorage->sectionAtCharIndex(controller->insertionCharIndex(), &range);
        mSelection = KRWPSelection::create(range, controller);
    }
}

KRWPSectionStyleIterator::~KRWPSectionStyleIterator() = default;

KRWPSection* KRWPSectionStyleIterator::nextSection(Range* outRange)
{
    if (!mStorage || !mSelection || mRangeIndex >= mSelection->rangeCount())
        return nullptr;
    const Range current = mSelection->rangeAtIndex(mRangeIndex);
    mCharIndex = std::max(mCharIndex, current.location);
    Range range{0, 0};
    KRWPSection* section = mStorage->sectionAtCharIndex(mCharIndex, &range);
    // A run that does not get past the index would be answered for ever.
    mCharIndex = std::max(range.location + range.length, mCharIndex + 1);
    if (outRange)
        *outRange = range;
    while (mRangeIndex < mSelection->rangeCount()) {
        const Range selected = mSelection->rangeAtIndex(mRangeIndex);
        if (selected.location + selected.length > mCharIndex)
            break;
        ++mRangeIndex;
    }
    return section;
}

KRWPSectionStyle* KRWPSectionStyleIterator::nextStyle(Range* outRange)
{
    KRWPSection* section = nextSection(outRange);
    return section ? section->sectionStyle() : nullptr;
}

#include "KRWPLayoutStyleIterator.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

KRWPLayoutStyleIterator::KRWPLayoutStyleIterator(KRWPController* controller, KRWPSelection* selection)
    : mStorage(controller ? controller->storage() : nullptr)
    , mController(controller)
    , mStylesInFrames(controller && controller->textFrame())
{
    if (selection) {
        mSelection = Ref<KRWPSelection>::retain(selection);
        return;
    }
    Range range{0, 0};
    if (mStylesInFrames) {
        KRWPLayoutManager* manager = controller->activeLayoutManager();
        KRWPContainer* container =
            manager ? manager->containerForCaretAtCharIndex(controller->insertionCharIndex(), controller->isCaretAtEndOfLine())
                    : nullptr;
        if (!container && manager && !manager->containers().empty())
            container = manager->containers().back().get();
        if (KRWPFrame* frame = container ? container->wpFrame() : nullptr)
            range = frame->rangeIncludingTextPastLastFrame();
        else
            KRU_CFAIL("Couldn't find any frame");
    } else if (mStorage) {
        mStorage->layoutStyleAtCharIndex(controller->insertionCharIndex(), &range);
    }
    mSelection = KRWPSelection::create(range, controller);
}

KRWPLayoutStyleIterator::~KRWPLayoutStyleIterator() = default;

KRWPLayoutStyle* KRWPLayoutStyleIterator::nextStyle(Range* outRange, KRWPFrame** outFrame)
{
    Range range = Range::notFound();
    if (!mSelection || mRangeIndex >= mSelection->rangeCount() || mNoChangeInCharIndex)
        return nullptr;
    const Range current = mSelection->rangeAtIndex(mRangeIndex);
    if (mCharIndex < current.location)
        mCharIndex = current.location;

    KRWPLayoutStyle* style = nullptr;
    KRWPFrame* frame = nullptr;
    if (mStorage && mStorage->supportsLayoutStyles()) {
        style = dynamic_cast<KRWPLayoutStyle*>(mStorage->layoutStyleAtCharIndex(mCharIndex, &range));
    } else if (mStylesInFrames) {
        KRWPLayoutManager* manager = mController ? mController->activeLayoutManager() : nullptr;
        KRWPContainer* container = manager ? manager->lastContainerForCharIndex(mCharIndex) : nullptr;
        frame = container ? container->wpFrame() : nullptr;
        if (frame) {
            style = frame->getLayoutStyle();
            range = frame->rangeIncludingTextPastLastFrame();
        }
    }
    // A step whose run does not get past the index would be answered forever.
    if (range.location == Range::NotFound || range.location + range.length <= mCharIndex)
        mNoChangeInCharIndex = true;
    else
        mCharIndex = range.location + range.length;

    if (outRange)
        *outRange = range;
    if (outFrame)
        *outFrame = frame;
    while (mRangeIndex < mSelection->rangeCount()) {
        const Range selected = mSelection->rangeAtIndex(mRangeIndex);
        if (selected.location + selected.length > mCharIndex)
            break;
        ++mRangeIndex;
    }
    return style;
}

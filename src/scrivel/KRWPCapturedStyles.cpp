#include "KRWPCapturedStyles.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPStorage.h"
#include "KRWPStylesheetAdditions.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

TV_DEFINE_CLASS(KRWPCapturedStyles, Object)

KRWPCapturedStyles::~KRWPCapturedStyles() = default;

Ref<KRWPCapturedStyles> KRWPCapturedStyles::createWithParagraphStyle(KRWPStorage* storage, std::uint32_t charIndex)
{
    return capture(storage, charIndex, false);
}

Ref<KRWPCapturedStyles> KRWPCapturedStyles::createWithParagraphAndLayoutStyle(KRWPStorage* storage,
                                                                              std::uint32_t charIndex)
{
    return capture(storage, charIndex, true);
}

Ref<KRWPCapturedStyles> KRWPCapturedStyles::capture(KRWPStorage* storage, std::uint32_t charIndex, bool withLayoutStyle)
{
    if (!storage || charIndex == Range::NotFound)
        return nullptr;
    auto captured = Ref<KRWPCapturedStyles>::adopt(new KRWPCapturedStyles);
    captured->mStorage = storage;
    const std::uint32_t parIndex = storage->parIndexAtCharIndex(charIndex);
    captured->mParagraphStyle = Ref<KRSStyle>::retain(storage->visibleParagraphStyleAtParIndex(parIndex));
    captured->mParagraphFlags = storage->visibleParagraphFlagsAtParIndex(parIndex);
    captured->mParagraphLevel = storage->visibleParagraphLevelAtParIndex(parIndex);
    if (withLayoutStyle) {
        auto* layout = dynamic_cast<KRSStyle*>(storage->layoutStyleNoAssertAtCharIndex(charIndex, nullptr));
        if (layout && layout->stylesheet())
            captured->mLayoutStyle = KRWPCopyAndAddStyle(*layout->stylesheet(), layout);
    }
    return captured;
}

void KRWPCapturedStyles::reapplyOverRange(Range range)
{
    if (!mStorage)
        return;
    const bool wasTracking = mStorage->setTrackingChangesEnabled(false);
    mStorage->setVisibleParagraphStyle(mParagraphStyle.get(), range);
    const Range paragraphs = mStorage->parIndexRangeWithCharIndexRange(range);
    if (paragraphs.location != Range::NotFound) {
        for (std::uint32_t i = paragraphs.location; i < paragraphs.location + paragraphs.length; ++i) {
            mStorage->setVisibleParagraphFlags(mParagraphFlags, i);
            mStorage->setVisibleParagraphLevel(mParagraphLevel, i);
        }
    }
    if (mLayoutStyle)
        mStorage->addObject(mLayoutStyle.get(), kLayoutStyleTable, range);
    mStorage->setTrackingChangesEnabled(wasTracking);
}

#include "KRWPStorageRange.h"

#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"

#include "KRSStyle.h"

TV_DEFINE_CLASS(KRWPStorageRange, Object)

Ref<KRWPStorageRange> KRWPStorageRange::create(KRWPStorage* storage, KRSStyle* style)
{
    auto address = Ref<KRWPStorageRange>::adopt(new KRWPStorageRange);
    address->mStorage = Ref<KRWPStorage>::retain(storage);
    address->mStyle = Ref<KRSStyle>::retain(style);
    return address;
}

KRWPStorageRange::~KRWPStorageRange() = default;

void KRWPStorageRange::select()
{
    KRWPController* controller = mStorage ? mStorage->controller() : nullptr;
    if (!controller || !mStyle)
        return;
    const bool paragraphStyle = dynamic_cast<KRWPParagraphStyle*>(mStyle.get()) != nullptr;
    const bool characterStyle = dynamic_cast<KRWPCharacterStyle*>(mStyle.get()) != nullptr;
    if (!paragraphStyle && !characterStyle)
        return;
    const std::uint32_t length = mStorage->length();
    for (std::uint32_t index = 0; index < length;) {
        Range run{0, 0};
        const Object* found = paragraphStyle ? static_cast<const Object*>(mStorage->paragraphStyleAtCharIndex(index, &run))
                                             : mStorage->characterStyleAtCharIndex(index, &run);
        if (found == mStyle.get()) {
            controller->selectAndScrollToStartOfRange(run);
            return;
        }
        const std::uint32_t next = run.location + run.length;
        // A storage that answers no run past the index has no more runs to offer.
        if (next <= index)
            return;
        index = next;
    }
}

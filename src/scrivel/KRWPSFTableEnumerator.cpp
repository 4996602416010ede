#include "KRWPSFTableEnumerator.h"

#include "KRWPAttributeTable.h"

void KRWPSFTableEnumerator::initWithRange(Range range)
{
    currentObject = nullptr;
    currentIndex = 0;
    endIndex = 0;
    if (!table || table->Count() == 0)
        return;
    const std::uint32_t first = table->CharacterIndexToEffectiveIndex(range.location);
    currentIndex = first == kNotFoundIndex ? 0 : first;
    if (range.isEmpty()) {
        endIndex = currentIndex + 1;
    } else {
        const std::uint32_t last = table->CharacterIndexToEffectiveIndex(range.location + range.length - 1);
        endIndex = last == kNotFoundIndex ? 0 : last + 1;
    }
    settle();
}

bool KRWPSFTableEnumerator::next()
{
    if (!currentObject)
        return false;
    ++currentIndex;
    settle();
    return currentObject != nullptr;
}

void KRWPSFTableEnumerator::settle()
{
    currentObject = nullptr;
    while (table && currentIndex < endIndex && currentIndex < table->Count()) {
        if (Object* object = table->ObjectAtIndex(currentIndex)) {
            currentObject = object;
            return;
        }
        ++currentIndex;
    }
}

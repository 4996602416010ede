#include "SpellChecker.h"

#include <atomic>

int SpellChecker::uniqueSpellDocumentTag()
{
    static std::atomic<int> lastTag{0};
    return ++lastTag;
}

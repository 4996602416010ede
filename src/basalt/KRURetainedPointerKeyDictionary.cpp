#include "KRURetainedPointerKeyDictionary.h"

TV_DEFINE_CLASS(KRURetainedPointerKeyDictionary, KRUPointerKeyDictionary)

namespace {
// The ordinary object key record with only equality cleared: identity, the key's own hash, retained.
constexpr KeyBehaviour pvtKRURetainedPointerKeyDictionaryCallBacks{false, true, true, false};
} // namespace

Ref<KRURetainedPointerKeyDictionary> KRURetainedPointerKeyDictionary::make()
{
    return withCapacity(0);
}

Ref<KRURetainedPointerKeyDictionary> KRURetainedPointerKeyDictionary::withCapacity(unsigned capacity)
{
    return Ref<KRURetainedPointerKeyDictionary>::adopt(
        new KRURetainedPointerKeyDictionary(pvtKRURetainedPointerKeyDictionaryCallBacks, capacity));
}

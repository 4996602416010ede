#include "KRUCountedRetainedPointerSet.h"

#include "KRUPointerSetSupport.h"

TV_DEFINE_CLASS(KRUCountedRetainedPointerSet, CountedSet)

namespace {
// The dictionary key record for objects with equality and hash cleared, retain and release kept.
constexpr KeyBehaviour pvtKRUCountedRetainedPointerSetCallBacks{false, true, true, true};
} // namespace

KRUCountedRetainedPointerSet::KRUCountedRetainedPointerSet() : CountedSet(pvtKRUCountedRetainedPointerSetCallBacks) {}

Ref<KRUCountedRetainedPointerSet> KRUCountedRetainedPointerSet::make()
{
    return withCapacity(0);
}

Ref<KRUCountedRetainedPointerSet> KRUCountedRetainedPointerSet::withCapacity(unsigned capacity)
{
    kru_detail::raiseIfInvalidCapacity(capacity);
    return Ref<KRUCountedRetainedPointerSet>::adopt(new KRUCountedRetainedPointerSet());
}

Ref<Object> KRUCountedRetainedPointerSet::copy() const
{
    Ref<KRUCountedRetainedPointerSet> result = make();
    for (const Table::Entry& entry : m_table)
        result->m_table.insert(entry.key, entry.value);
    return result;
}

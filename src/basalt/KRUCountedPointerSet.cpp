#include "KRUCountedPointerSet.h"

#include "KRUPointerSetSupport.h"

TV_DEFINE_CLASS(KRUCountedPointerSet, CountedSet)

namespace {
// The dictionary key record for objects with equality and hash cleared, and retain and release too.
constexpr KeyBehaviour pvtKRUCountedPointerSetCallBacks{false, false, true, true};
} // namespace

KRUCountedPointerSet::KRUCountedPointerSet() : CountedSet(pvtKRUCountedPointerSetCallBacks) {}

Ref<KRUCountedPointerSet> KRUCountedPointerSet::make()
{
    return withCapacity(0);
}

Ref<KRUCountedPointerSet> KRUCountedPointerSet::withCapacity(unsigned capacity)
{
    kru_detail::raiseIfInvalidCapacity(capacity);
    return Ref<KRUCountedPointerSet>::adopt(new KRUCountedPointerSet());
}

Ref<Object> KRUCountedPointerSet::copy() const
{
    Ref<KRUCountedPointerSet> result = make();
    for (const Table::Entry& entry : m_table)
        result->m_table.insert(entry.key, entry.value);
    return result;
}

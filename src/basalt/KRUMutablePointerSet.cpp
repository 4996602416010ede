#include "KRUMutablePointerSet.h"

#include "Array.h"
#include "KRUPointerSet.h"
#include "KRUPointerSetSupport.h"

KRUMutablePointerSet::KRUMutablePointerSet() : MutableSet(kru_detail::pvtKRUPointerSetCallBacks) {}

Ref<KRUMutablePointerSet> KRUMutablePointerSet::make(std::initializer_list<Ref<Object>> objects)
{
    return make(std::vector<Ref<Object>>(objects));
}

Ref<KRUMutablePointerSet> KRUMutablePointerSet::make(const std::vector<Ref<Object>>& objects)
{
    const std::vector<Object*> raw = kru_detail::rawObjects(objects);
    return withObjects(raw.data(), unsigned(raw.size()));
}

Ref<KRUMutablePointerSet> KRUMutablePointerSet::withCapacity(unsigned capacity)
{
    auto set = Ref<KRUMutablePointerSet>::adopt(new KRUMutablePointerSet());
    if (capacity > 4)
        set->m_table.reserve(capacity);
    return set;
}

Ref<KRUMutablePointerSet> KRUMutablePointerSet::withObjects(Object* const* objects, unsigned count)
{
    kru_detail::raiseIfNilObject("KRUMutablePointerSet", objects, count);
    Ref<KRUMutablePointerSet> set = withCapacity(count);
    for (unsigned index = 0; index < count; ++index)
        set->addObject(Ref<Object>::retain(objects[index]));
    return set;
}

Ref<KRUMutablePointerSet> KRUMutablePointerSet::fromArray(const Array& array)
{
    return make(array.objects());
}

Ref<KRUMutablePointerSet> KRUMutablePointerSet::withSet(const Set& set)
{
    const std::vector<Object*> raw = kru_detail::rawObjects(set);
    return withObjects(raw.data(), unsigned(raw.size()));
}

Ref<Object> KRUMutablePointerSet::copy() const
{
    return KRUPointerSet::withSet(*this);
}

Ref<Object> KRUMutablePointerSet::mutableCopy() const
{
    return withSet(*this);
}

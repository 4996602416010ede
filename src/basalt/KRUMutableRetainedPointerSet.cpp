#include "KRUMutableRetainedPointerSet.h"

#include "Array.h"
#include "KRURetainedPointerSet.h"
#include "KRUPointerSetSupport.h"

KRUMutableRetainedPointerSet::KRUMutableRetainedPointerSet() : MutableSet(kru_detail::pvtKRURetainedPointerSetCallBacks) {}

Ref<KRUMutableRetainedPointerSet> KRUMutableRetainedPointerSet::make(std::initializer_list<Ref<Object>> objects)
{
    return make(std::vector<Ref<Object>>(objects));
}

Ref<KRUMutableRetainedPointerSet> KRUMutableRetainedPointerSet::make(const std::vector<Ref<Object>>& objects)
{
    const std::vector<Object*> raw = kru_detail::rawObjects(objects);
    return withObjects(raw.data(), unsigned(raw.size()));
}

Ref<KRUMutableRetainedPointerSet> KRUMutableRetainedPointerSet::withCapacity(unsigned capacity)
{
    auto set = Ref<KRUMutableRetainedPointerSet>::adopt(new KRUMutableRetainedPointerSet());
    if (capacity > 4)
        set->m_table.reserve(capacity);
    return set;
}

Ref<KRUMutableRetainedPointerSet> KRUMutableRetainedPointerSet::withObjects(Object* const* objects, unsigned count)
{
    kru_detail::raiseIfNilObject("KRUMutableRetainedPointerSet", objects, count);
    Ref<KRUMutableRetainedPointerSet> set = withCapacity(count);
    for (unsigned index = 0; index < count; ++index)
        set->addObject(Ref<Object>::retain(objects[index]));
    return set;
}

Ref<KRUMutableRetainedPointerSet> KRUMutableRetainedPointerSet::fromArray(const Array& array)
{
    return make(array.objects());
}

Ref<KRUMutableRetainedPointerSet> KRUMutableRetainedPointerSet::withSet(const Set& set)
{
    const std::vector<Object*> raw = kru_detail::rawObjects(set);
    return withObjects(raw.data(), unsigned(raw.size()));
}

Ref<Object> KRUMutableRetainedPointerSet::copy() const
{
    return KRURetainedPointerSet::withSet(*this);
}

Ref<Object> KRUMutableRetainedPointerSet::mutableCopy() const
{
    return withSet(*this);
}

#include "KRURetainedPointerSet.h"

#include "Array.h"
#include "KRUMutableRetainedPointerSet.h"
#include "KRUPointerSetSupport.h"

KRURetainedPointerSet::KRURetainedPointerSet() : Set(kru_detail::pvtKRURetainedPointerSetCallBacks) {}

Ref<KRURetainedPointerSet> KRURetainedPointerSet::make(std::initializer_list<Ref<Object>> objects)
{
    return make(std::vector<Ref<Object>>(objects));
}

Ref<KRURetainedPointerSet> KRURetainedPointerSet::make(const std::vector<Ref<Object>>& objects)
{
    const std::vector<Object*> raw = kru_detail::rawObjects(objects);
    return withObjects(raw.data(), unsigned(raw.size()));
}

Ref<KRURetainedPointerSet> KRURetainedPointerSet::withObjects(Object* const* objects, unsigned count)
{
    kru_detail::raiseIfNilObject("KRURetainedPointerSet", objects, count);
    auto set = Ref<KRURetainedPointerSet>::adopt(new KRURetainedPointerSet());
    set->m_table.reserve(count);
    for (unsigned index = 0; index < count; ++index)
        set->store(Ref<Object>::retain(objects[index]), "initWithObjects:count:");
    return set;
}

Ref<KRURetainedPointerSet> KRURetainedPointerSet::fromArray(const Array& array)
{
    return make(array.objects());
}

Ref<KRURetainedPointerSet> KRURetainedPointerSet::withSet(const Set& set)
{
    const std::vector<Object*> raw = kru_detail::rawObjects(set);
    return withObjects(raw.data(), unsigned(raw.size()));
}

Ref<Object> KRURetainedPointerSet::mutableCopy() const
{
    return KRUMutableRetainedPointerSet::withSet(*this);
}

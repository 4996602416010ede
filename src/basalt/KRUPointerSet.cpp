#include "KRUPointerSet.h"

#include "Array.h"
#include "KRUMutablePointerSet.h"
#include "KRUPointerSetSupport.h"

KRUPointerSet::KRUPointerSet() : Set(kru_detail::pvtKRUPointerSetCallBacks) {}

Ref<KRUPointerSet> KRUPointerSet::make(std::initializer_list<Ref<Object>> objects)
{
    return make(std::vector<Ref<Object>>(objects));
}

Ref<KRUPointerSet> KRUPointerSet::make(const std::vector<Ref<Object>>& objects)
{
    const std::vector<Object*> raw = kru_detail::rawObjects(objects);
    return withObjects(raw.data(), unsigned(raw.size()));
}

Ref<KRUPointerSet> KRUPointerSet::withObjects(Object* const* objects, unsigned count)
{
    kru_detail::raiseIfNilObject("KRUPointerSet", objects, count);
    auto set = Ref<KRUPointerSet>::adopt(new KRUPointerSet());
    set->m_table.reserve(count);
    for (unsigned index = 0; index < count; ++index)
        set->store(Ref<Object>::retain(objects[index]), "initWithObjects:count:");
    return set;
}

Ref<KRUPointerSet> KRUPointerSet::fromArray(const Array& array)
{
    return make(array.objects());
}

Ref<KRUPointerSet> KRUPointerSet::withSet(const Set& set)
{
    const std::vector<Object*> raw = kru_detail::rawObjects(set);
    return withObjects(raw.data(), unsigned(raw.size()));
}

Ref<Object> KRUPointerSet::mutableCopy() const
{
    return KRUMutablePointerSet::withSet(*this);
}

#include "KRUNoCopyDictionary.h"

#include "KRUMapKeyEnumerator.h"

TV_DEFINE_CLASS(KRUNoCopyDictionary, MutableDictionary)

KRUNoCopyDictionary::KRUNoCopyDictionary(KeyBehaviour keys, unsigned capacity) : MutableDictionary(keys)
{
    if (capacity)
        m_table.reserve(capacity);
}

Ref<KRUNoCopyDictionary> KRUNoCopyDictionary::make()
{
    return withCapacity(0);
}

Ref<KRUNoCopyDictionary> KRUNoCopyDictionary::withCapacity(unsigned capacity)
{
    return Ref<KRUNoCopyDictionary>::adopt(new KRUNoCopyDictionary(KeyBehaviour::retaining(), capacity));
}

Ref<KRUMapKeyEnumerator> KRUNoCopyDictionary::keyEnumerator() const
{
    return KRUMapKeyEnumerator::mapKeyEnumeratorWithMap(m_table);
}

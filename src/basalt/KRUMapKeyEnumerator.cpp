#include "KRUMapKeyEnumerator.h"

TV_DEFINE_CLASS(KRUMapKeyEnumerator, Enumerator)

KRUMapKeyEnumerator::KRUMapKeyEnumerator(const Dictionary::Table& map) : m_enumerator(map.begin()), m_end(map.end()) {}

Ref<KRUMapKeyEnumerator> KRUMapKeyEnumerator::mapKeyEnumeratorWithMap(const Dictionary::Table& map)
{
    return Ref<KRUMapKeyEnumerator>::adopt(new KRUMapKeyEnumerator(map));
}

Ref<Object> KRUMapKeyEnumerator::nextObject()
{
    if (m_enumerator == m_end)
        return nullptr;
    Object* key = m_enumerator->key;
    ++m_enumerator;
    return Ref<Object>::retain(key);
}

#include "QPNoCopyDictionary.h"

TV_DEFINE_CLASS(QPNoCopyDictionary, MutableDictionary)
TV_DEFINE_CLASS(QPMapKeyEnumerator, Enumerator)

QPNoCopyDictionary::QPNoCopyDictionary() : MutableDictionary(KeyBehaviour::retaining()) {}

Ref<QPNoCopyDictionary> QPNoCopyDictionary::create()
{
    return Ref<QPNoCopyDictionary>::adopt(new QPNoCopyDictionary);
}

Ref<Enumerator> QPNoCopyDictionary::keyEnumerator() const
{
    return QPMapKeyEnumerator::mapKeyEnumeratorWithMap(*this);
}

QPMapKeyEnumerator::QPMapKeyEnumerator(const Dictionary& map) : m_next(map.begin()), m_end(map.end()) {}

Ref<QPMapKeyEnumerator> QPMapKeyEnumerator::mapKeyEnumeratorWithMap(const Dictionary& map)
{
    return Ref<QPMapKeyEnumerator>::adopt(new QPMapKeyEnumerator(map));
}

Ref<Object> QPMapKeyEnumerator::nextObject()
{
    if (m_next == m_end)
        return nullptr;
    Object* key = m_next->key;
    ++m_next;
    return Ref<Object>::retain(key);
}

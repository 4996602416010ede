#include "QPNoCopyDictionary.h"

TV_DEFINE_CLASS(QPNoCopyDictionary, MutableDictionary)

QPNoCopyDictionary::QPNoCopyDictionary() : MutableDictionary(KeyBehaviour::retaining()) {}

Ref<QPNoCopyDictionary> QPNoCopyDictionary::create()
{
    return Ref<QPNoCopyDictionary>::adopt(new QPNoCopyDictionary);
}

Ref<QPMapKeyEnumerator> QPNoCopyDictionary::keyEnumerator() const
{
    return QPMapKeyEnumerator::mapKeyEnumeratorWithMap(m_table);
}

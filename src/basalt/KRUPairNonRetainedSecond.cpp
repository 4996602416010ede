#include "KRUPairNonRetainedSecond.h"

TV_DEFINE_CLASS(KRUPairNonRetainedSecond, KRUPair)

KRUPairNonRetainedSecond::KRUPairNonRetainedSecond(const Ref<Object>& first, Object* second)
    : KRUPair(first, Ref<Object>::retain(second), SecondOwnership::NotRetained)
{
}

Ref<KRUPairNonRetainedSecond> KRUPairNonRetainedSecond::make()
{
    return make(nullptr, nullptr);
}

Ref<KRUPairNonRetainedSecond> KRUPairNonRetainedSecond::make(const Ref<Object>& first, Object* second)
{
    return Ref<KRUPairNonRetainedSecond>::adopt(new KRUPairNonRetainedSecond(first, second));
}

Ref<KRUPairNonRetainedSecond> KRUPairNonRetainedSecond::withPair(const KRUPair& pair)
{
    return make(pair.first(), pair.second().get());
}

Ref<Object> KRUPairNonRetainedSecond::copy() const
{
    // A fresh copy of the second would have no owner here and die at once; the original's second
    // is the one object that is sure to live as long as this pair's second must.
    const Ref<Object> first = rawFirst() ? rawFirst()->copy() : nullptr;
    return make(first, rawSecond());
}

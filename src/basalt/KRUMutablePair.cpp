#include "KRUMutablePair.h"

TV_DEFINE_CLASS(KRUMutablePair, KRUPair)

Ref<KRUMutablePair> KRUMutablePair::make()
{
    return make(nullptr, nullptr);
}

Ref<KRUMutablePair> KRUMutablePair::make(const Ref<Object>& first, const Ref<Object>& second)
{
    return Ref<KRUMutablePair>::adopt(new KRUMutablePair(first, second));
}

Ref<KRUMutablePair> KRUMutablePair::withPair(const KRUPair& pair)
{
    return make(pair.first(), pair.second());
}

#include "KRUMutablePair.h"

#include "Coder.h"

TV_DEFINE_CLASS(KRUMutablePair, KRUPair)
[[maybe_unused]] static const bool mutablePairCoding = Coding::registerClass(
    KRUMutablePair::staticClass(), 0, [](Coder& coder) -> Ref<Object> { return KRUMutablePair::withCoder(coder); });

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

Ref<KRUMutablePair> KRUMutablePair::withCoder(Coder& coder)
{
    Ref<Object> first = coder.decodeObject();
    return make(first, coder.decodeObject());
}

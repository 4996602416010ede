#pragma once

#include "KRUPair.h"

/// A pair whose elements can be replaced after it is made.
class KRUMutablePair : public KRUPair {
    TV_OBJECT(KRUMutablePair)
public:
    static Ref<KRUMutablePair> make();
    static Ref<KRUMutablePair> make(const Ref<Object>& first, const Ref<Object>& second);
    static Ref<KRUMutablePair> withPair(const KRUPair& pair);

    /// Setting the element already stored changes nothing, not even its count.
    void setFirst(const Ref<Object>& first) { p_SetFirst(first.get()); }
    void setSecond(const Ref<Object>& second) { p_SetSecond(second.get()); }

    /// A new KRUMutablePair holding copies of the elements.
    Ref<Object> copy() const override { return mutableCopy(); }

    static Ref<KRUMutablePair> withCoder(Coder& coder);

private:
    using KRUPair::KRUPair;
protected:
    ~KRUMutablePair() override = default;
};

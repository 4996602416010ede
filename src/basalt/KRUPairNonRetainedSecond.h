#pragma once

#include "KRUPair.h"

/// A pair that owns its first element but not its second: the second is a plain reference that the
/// pair neither retains nor releases, so it must outlive the pair (or the pair must not be asked
/// for it afterwards). Equality, hash and description are those of any pair.
///
/// A copy holds a copy of the first element and the very same second element, unretained, so the
/// copy's second stays valid exactly as long as the original's.
class KRUPairNonRetainedSecond : public KRUPair {
    TV_OBJECT(KRUPairNonRetainedSecond)
public:
    static Ref<KRUPairNonRetainedSecond> make();
    static Ref<KRUPairNonRetainedSecond> make(const Ref<Object>& first, Object* second);
    static Ref<KRUPairNonRetainedSecond> withPair(const KRUPair& pair);

    Ref<Object> copy() const override;
    /// Archived as a plain KRUPair: a second read back from an archive has no other owner, so
    /// the pair read back must own it.
    const Class* classForCoder() const override { return &KRUPair::staticClass(); }

private:
    KRUPairNonRetainedSecond(const Ref<Object>& first, Object* second);
protected:
    ~KRUPairNonRetainedSecond() override = default;
};

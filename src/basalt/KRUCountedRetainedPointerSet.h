#pragma once

#include "CountedSet.h"

/// A counted set whose members are compared by identity and hashed by address, and retained while
/// they are members. Copies (immutable or mutable) are new KRUCountedRetainedPointerSets with the
/// same members and counts.
class KRUCountedRetainedPointerSet : public CountedSet {
    TV_OBJECT(KRUCountedRetainedPointerSet)
public:
    static Ref<KRUCountedRetainedPointerSet> make();
    /// A capacity above 0x0FFFFFFF raises NSInvalidArgumentException ("invalid capacity: <n>");
    /// below it the capacity has no effect.
    static Ref<KRUCountedRetainedPointerSet> withCapacity(unsigned capacity);

    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override { return copy(); }

private:
    KRUCountedRetainedPointerSet();
protected:
    ~KRUCountedRetainedPointerSet() override = default;
};

#pragma once

#include "CountedSet.h"

/// A counted set whose members are compared by identity and hashed by address, and not retained:
/// adding the same object twice counts 2, adding two equal but distinct objects makes two members
/// of count 1. A member must outlive its membership. Copies (immutable or mutable) are new
/// KRUCountedPointerSets with the same members and counts.
class KRUCountedPointerSet : public CountedSet {
    TV_OBJECT(KRUCountedPointerSet)
public:
    static Ref<KRUCountedPointerSet> make();
    /// A capacity above 0x0FFFFFFF raises NSInvalidArgumentException ("invalid capacity: <n>");
    /// below it the capacity has no effect.
    static Ref<KRUCountedPointerSet> withCapacity(unsigned capacity);

    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override { return copy(); }

private:
    KRUCountedPointerSet();
protected:
    ~KRUCountedPointerSet() override = default;
};

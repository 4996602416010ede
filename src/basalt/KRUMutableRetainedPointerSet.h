#pragma once

#include "MutableSet.h"

/// A mutable set whose members are compared by identity and hashed by address, and retained
/// while they are members (the set made with KRUSetObjectPointerCallbacks). An object made here answers `MutableSet` for its class,
/// so it is a kind of `MutableSet` and of `Set`; every way of making one below yields an identity
/// set, and copies keep the member behaviour.
class KRUMutableRetainedPointerSet : public MutableSet {
public:
    static Ref<KRUMutableRetainedPointerSet> make(std::initializer_list<Ref<Object>> objects = {});
    static Ref<KRUMutableRetainedPointerSet> make(const std::vector<Ref<Object>>& objects);
    /// Room for that many members is prepared when the capacity exceeds 4.
    static Ref<KRUMutableRetainedPointerSet> withCapacity(unsigned capacity);
    /// A null object raises NSInvalidArgumentException ("*** -[KRUMutableRetainedPointerSet
    /// initWithObjects:count:]: attempt to insert nil") and no set is made.
    static Ref<KRUMutableRetainedPointerSet> withObjects(Object* const* objects, unsigned count);
    static Ref<KRUMutableRetainedPointerSet> fromArray(const Array& array);
    static Ref<KRUMutableRetainedPointerSet> withSet(const Set& set);

    /// A new immutable KRURetainedPointerSet of the same members.
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

private:
    KRUMutableRetainedPointerSet();

protected:
    ~KRUMutableRetainedPointerSet() override = default;
};

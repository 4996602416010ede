#pragma once

#include "Set.h"

/// An immutable set whose members are compared by identity and hashed by address, and retained
/// while they are members: two distinct objects that compare equal are two members.
///
/// Like KRUPointerSet, it is a platform set made with other member callbacks: an object made here
/// answers `Set` for its class (a kind-of test with `Set` succeeds), and every way of making one
/// below yields an identity set. Copies keep the member behaviour.
class KRURetainedPointerSet : public Set {
public:
    static Ref<KRURetainedPointerSet> make(std::initializer_list<Ref<Object>> objects = {});
    static Ref<KRURetainedPointerSet> make(const std::vector<Ref<Object>>& objects);
    /// The objects of a C array. A null object raises NSInvalidArgumentException ("*** -[KRURetainedPointerSet
    /// initWithObjects:count:]: attempt to insert nil") and no set is made.
    static Ref<KRURetainedPointerSet> withObjects(Object* const* objects, unsigned count);
    static Ref<KRURetainedPointerSet> fromArray(const Array& array);
    static Ref<KRURetainedPointerSet> withSet(const Set& set);

    /// A new KRUMutableRetainedPointerSet of the same members.
    Ref<Object> mutableCopy() const override;

private:
    KRURetainedPointerSet();

protected:
    ~KRURetainedPointerSet() override = default;
};

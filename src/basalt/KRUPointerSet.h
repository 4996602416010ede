#pragma once

#include "Set.h"

/// An immutable set whose members are compared by identity and hashed by address, and not
/// retained: two distinct objects that compare equal are two members, and a member must outlive
/// its membership.
///
/// The pointer sets are platform sets made with other member callbacks: an object made here
/// answers `Set` for its class (a kind-of test with `Set` succeeds), and every way of making one
/// below yields an identity set. Copies keep the member behaviour.
class KRUPointerSet : public Set {
public:
    /// The set does not keep the objects alive: a temporary given here is gone, and dangling, once
    /// the statement ends.
    static Ref<KRUPointerSet> make(std::initializer_list<Ref<Object>> objects = {});
    static Ref<KRUPointerSet> make(const std::vector<Ref<Object>>& objects);
    /// The objects of a C array. A null object raises NSInvalidArgumentException ("*** -[KRUPointerSet
    /// initWithObjects:count:]: attempt to insert nil") and no set is made.
    static Ref<KRUPointerSet> withObjects(Object* const* objects, unsigned count);
    static Ref<KRUPointerSet> fromArray(const Array& array);
    static Ref<KRUPointerSet> withSet(const Set& set);

    /// A new KRUMutablePointerSet of the same members.
    Ref<Object> mutableCopy() const override;

private:
    KRUPointerSet();

protected:
    ~KRUPointerSet() override = default;
};

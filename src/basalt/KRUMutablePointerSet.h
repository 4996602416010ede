#pragma once

#include "MutableSet.h"

/// A mutable set whose members are compared by identity and hashed by address, and not retained:
/// a member must outlive its membership. An object made here answers `MutableSet` for its class,
/// so it is a kind of `MutableSet` and of `Set`; every way of making one below yields an identity
/// set, and copies keep the member behaviour.
class KRUMutablePointerSet : public MutableSet {
public:
    /// The set does not keep the objects alive: a temporary given here is gone, and dangling, once
    /// the statement ends.
    static Ref<KRUMutablePointerSet> make(std::initializer_list<Ref<Object>> objects = {});
    static Ref<KRUMutablePointerSet> make(const std::vector<Ref<Object>>& objects);
    /// Room for that many members is prepared when the capacity exceeds 4.
    static Ref<KRUMutablePointerSet> withCapacity(unsigned capacity);
    /// A null object raises NSInvalidArgumentException ("*** -[KRUMutablePointerSet
    /// initWithObjects:count:]: attempt to insert nil") and no set is made.
    static Ref<KRUMutablePointerSet> withObjects(Object* const* objects, unsigned count);
    static Ref<KRUMutablePointerSet> fromArray(const Array& array);
    static Ref<KRUMutablePointerSet> withSet(const Set& set);

    /// A new immutable KRUPointerSet of the same members.
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

private:
    KRUMutablePointerSet();

protected:
    ~KRUMutablePointerSet() override = default;
};

#pragma once

#include "Set.h"

/// A Set that can change. `copy()` answers a new immutable Set.
class MutableSet : public Set {
    TV_OBJECT(MutableSet)
public:
    static Ref<MutableSet> make(std::initializer_list<Ref<Object>> objects = {});
    static Ref<MutableSet> make(const std::vector<Ref<Object>>& objects);

    /// Adding a member equal to one present keeps the present one. Null raises an
    /// invalid-argument exception.
    virtual void addObject(const Ref<Object>& object);
    virtual void removeObject(const Object* object);
    virtual void removeAllObjects();
    void addObjectsFromArray(const Array& array);
    void unionSet(const Set& other);
    void minusSet(const Set& other);
    void intersectSet(const Set& other);
    void setSet(const Set& other);

    Ref<Object> copy() const override;

protected:
    explicit MutableSet(KeyBehaviour behaviour = KeyBehaviour::retaining()) : Set(behaviour) {}
protected:
    ~MutableSet() override = default;
};

#pragma once

#include "MutableSet.h"

/// A MutableSet that counts how often each member was added: `removeObject` takes one count
/// away and drops the member at zero. Equality and enumeration are those of a set (counts do not
/// take part); copies keep the counts.
class CountedSet : public MutableSet {
    TV_OBJECT(CountedSet)
public:
    static Ref<CountedSet> make(std::initializer_list<Ref<Object>> objects = {});

    /// 0 for a non-member.
    std::size_t countForObject(const Object* object) const;

    void addObject(const Ref<Object>& object) override;
    void removeObject(const Object* object) override;
    void removeAllObjects() override;

    /// "<CountedSet: 0x…> (a [2], b [1])".
    QString description() const override;
    /// A CountedSet, as the platform copies counted sets; with the same counts.
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override { return copy(); }

protected:
    explicit CountedSet(KeyBehaviour behaviour = KeyBehaviour::retaining()) : MutableSet(behaviour) {}
protected:
    ~CountedSet() override = default;
};

#pragma once

#include "Array.h"

/// An Array that can change. Adding null raises an invalid-argument exception; an index past the
/// end raises a range exception. `copy()` answers a new immutable Array.
class MutableArray : public Array {
    TV_OBJECT(MutableArray)
public:
    static Ref<MutableArray> make(std::initializer_list<Ref<Object>> objects = {});
    static Ref<MutableArray> make(std::vector<Ref<Object>> objects);

    void addObject(Ref<Object> object);
    void addObjectsFromArray(const Array& other);
    /// The index may equal the count (appends).
    void insertObject(Ref<Object> object, std::size_t index);
    void removeObjectAtIndex(std::size_t index);
    /// Does nothing when empty.
    void removeLastObject();
    /// Removes every member equal to the object.
    void removeObject(const Object* object);
    /// Removes every occurrence of the very object.
    void removeObjectIdenticalTo(const Object* object);
    void removeAllObjects() { m_objects.clear(); }
    void replaceObjectAtIndex(std::size_t index, Ref<Object> object);
    void exchangeObjectAtIndex(std::size_t index, std::size_t otherIndex);
    void setArray(const Array& other);
    /// Sorts in place by a strict "comes before"; equal members keep their order.
    void sort(const std::function<bool(const Object&, const Object&)>& lessThan);

    Ref<Object> copy() const override;

private:
    using Array::Array;
protected:
    ~MutableArray() override = default;
};

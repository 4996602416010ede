#pragma once

#include "Object.h"

class Array;

/// A one-way walk over the members of a collection, one object per `nextObject()`. An enumerator
/// is valid only while the collection it walks is alive and unchanged.
class Enumerator : public Object {
    TV_OBJECT(Enumerator)
public:
    /// The next object, or null once the walk is over (and on every call after that).
    virtual Ref<Object> nextObject() = 0;
    /// The objects not walked yet, in order; the enumerator is exhausted afterwards. A subclass
    /// may decline (and answer null).
    virtual Ref<Array> allObjects();

protected:
    Enumerator() = default;
protected:
    ~Enumerator() override = default;
};

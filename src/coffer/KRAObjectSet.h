#pragma once

#include "Object.h"

#include <cstddef>
#include <vector>

/// A set of objects by address, each retained while it is in the set. The archiver asks such a
/// set about every object it writes, in sets of a document's size: an open-addressed array probed
/// linearly answers from one cache line, where a node table costs a bucket and a node.
class KRAObjectSet {
public:
    bool contains(const Object* object) const { return object && m_count && m_slots[slotOf(object)]; }
    /// Adds and retains the object; false when it is there already (or null).
    bool insert(Object* object);
    /// Removes and releases the object; false when it was not there.
    bool erase(const Object* object);
    std::size_t size() const { return m_count; }

    /// Visits every object, in no particular order.
    template <class Visit>
    void forEach(Visit&& visit) const
    {
        for (const Ref<Object>& slot : m_slots) {
            if (slot)
                visit(slot);
        }
    }

private:
    /// The object's slot, or the free slot where it would go; the array must not be empty.
    std::size_t slotOf(const Object* object) const;

    std::vector<Ref<Object>> m_slots; // a power of two of them, or none; null: free
    std::size_t m_count = 0;
};

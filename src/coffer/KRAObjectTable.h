#pragma once

#include "Object.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

/// The home slot of a key's bits in an open-addressed table of a power of two slots (`mask` is
/// one less): the multiplication spreads keys that differ only in their low bits, such as
/// addresses a fixed step apart or names that differ only in their last digits.
inline std::size_t kraHomeSlot(std::uint64_t bits, std::size_t mask)
{
    return std::size_t((bits * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
}

/// What a table that keeps only its objects holds beside each of them.
struct KRANoValue {};

/// Objects by address, each retained while it is in the table, with a `Value` beside each. The
/// archiver asks about every object it writes, and an identifier namespace finds every object's
/// record, in tables of a document's size: an open-addressed array probed linearly answers from
/// one cache line, where a node table costs a bucket and a node.
///
/// At most half the slots are taken, so runs stay short and every probe meets a free slot. A
/// removal moves the later entries of its run back instead of leaving a marker, so a table that
/// sees many removals does not fill up with markers. Slots are made at the first insertion.
template <class Value = KRANoValue>
class KRAObjectTable {
public:
    static constexpr bool HasValues = !std::is_same_v<Value, KRANoValue>;

    bool contains(const Object* object) const { return find(object) != nullptr; }
    /// The value beside the object, or null when the object is not in the table.
    const Value* find(const Object* object) const
    {
        if (!object || !m_count)
            return nullptr;
        const Slot& slot = m_slots[slotOf(object)];
        return slot.object ? &slot.value : nullptr;
    }
    Value* find(const Object* object)
    {
        return const_cast<Value*>(static_cast<const KRAObjectTable&>(*this).find(object));
    }

    /// Adds and retains the object; false when it is there already (or null).
    bool insert(Object* object)
        requires(!HasValues)
    {
        return emplace(object, Value()).second;
    }
    /// Adds and retains the object with the value. Answers the value beside the object and whether
    /// it was added; an object there already keeps its value. Null is never added.
    std::pair<Value*, bool> insert(Object* object, Value value)
        requires HasValues
    {
        return emplace(object, std::move(value));
    }

    /// Removes the object and hands its reference back, so that the caller decides when it is
    /// released (the release may run the object's end, which may look into the table); null when
    /// the object was not there.
    Ref<Object> take(const Object* object)
    {
        if (!object || !m_count)
            return nullptr;
        const std::size_t mask = m_slots.size() - 1;
        std::size_t hole = slotOf(object);
        Ref<Object> removed = std::move(m_slots[hole].object);
        if (!removed)
            return removed;
        m_slots[hole].value = Value();
        --m_count;
        // Later entries of the run move back into the hole unless their home lies after it, so
        // every entry stays reachable from its home without markers for removed ones.
        for (std::size_t j = (hole + 1) & mask; m_slots[j].object; j = (j + 1) & mask) {
            const std::size_t home = homeSlot(m_slots[j].object.get(), mask);
            const bool reachableFromHole = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (reachableFromHole) {
                m_slots[hole] = std::move(m_slots[j]);
                m_slots[j].value = Value();
                hole = j;
            }
        }
        return removed;
    }
    /// Removes and releases the object once the table is consistent again; false when it was not
    /// there.
    bool erase(const Object* object) { return bool(take(object)); }

    std::size_t size() const { return m_count; }

    /// Visits every object (with its value, in a table that has values), in no particular order.
    template <class Visit>
    void forEach(Visit&& visit) const
    {
        for (const Slot& slot : m_slots) {
            if (!slot.object)
                continue;
            if constexpr (HasValues)
                visit(slot.object, slot.value);
            else
                visit(slot.object);
        }
    }

    /// A table whose first insertion makes `initialSlots` slots (a power of two).
    explicit KRAObjectTable(std::size_t initialSlots = 64) : m_initialSlots(initialSlots) {}

private:
    struct Slot {
        Ref<Object> object; // null: free
        [[no_unique_address]] Value value{};
    };

    static std::size_t homeSlot(const Object* object, std::size_t mask)
    {
        return kraHomeSlot(std::uint64_t(reinterpret_cast<std::uintptr_t>(object) >> 4), mask);
    }
    /// The object's slot, or the free slot where it would go; the array must not be empty.
    std::size_t slotOf(const Object* object) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = homeSlot(object, mask);
        while (m_slots[i].object && m_slots[i].object.get() != object)
            i = (i + 1) & mask;
        return i;
    }
    std::pair<Value*, bool> emplace(Object* object, Value value)
    {
        if (!object)
            return {nullptr, false};
        if (m_slots.empty())
            m_slots.resize(m_initialSlots);
        std::size_t i = slotOf(object);
        if (m_slots[i].object)
            return {&m_slots[i].value, false};
        if ((m_count + 1) * 2 > m_slots.size()) {
            grow();
            i = slotOf(object);
        }
        m_slots[i].object = Ref<Object>::retain(object);
        m_slots[i].value = std::move(value);
        ++m_count;
        return {&m_slots[i].value, true};
    }

    void grow()
    {
        std::vector<Slot> grown(m_slots.size() * 2);
        const std::size_t mask = grown.size() - 1;
        for (Slot& slot : m_slots) {
            if (!slot.object)
                continue;
            std::size_t j = homeSlot(slot.object.get(), mask);
            while (grown[j].object)
                j = (j + 1) & mask;
            grown[j] = std::move(slot);
        }
        m_slots.swap(grown);
    }

    std::vector<Slot> m_slots; // a power of two of them, or none
    std::size_t m_count = 0;
    std::size_t m_initialSlots;
};

/// The objects an archiver has written.
using KRAObjectSet = KRAObjectTable<>;

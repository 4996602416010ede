#include "KRAObjectSet.h"

#include <cstdint>

namespace {

constexpr std::size_t InitialSlots = 64;

/// The home slot of an address: the multiplication spreads objects that lie a fixed step apart.
std::size_t homeSlot(const Object* object, std::size_t mask)
{
    const auto bits = std::uint64_t(reinterpret_cast<std::uintptr_t>(object) >> 4);
    return std::size_t((bits * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
}

} // namespace

std::size_t KRAObjectSet::slotOf(const Object* object) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = homeSlot(object, mask);
    while (m_slots[i] && m_slots[i].get() != object)
        i = (i + 1) & mask;
    return i;
}

bool KRAObjectSet::insert(Object* object)
{
    if (!object)
        return false;
    if (m_slots.empty())
        m_slots.resize(InitialSlots);
    std::size_t i = slotOf(object);
    if (m_slots[i])
        return false;
    // At most half the slots are taken, so runs stay short and every probe meets a free slot.
    if ((m_count + 1) * 2 > m_slots.size()) {
        std::vector<Ref<Object>> grown(m_slots.size() * 2);
        const std::size_t mask = grown.size() - 1;
        for (Ref<Object>& slot : m_slots) {
            if (!slot)
                continue;
            std::size_t j = homeSlot(slot.get(), mask);
            while (grown[j])
                j = (j + 1) & mask;
            grown[j] = std::move(slot);
        }
        m_slots.swap(grown);
        i = slotOf(object);
    }
    m_slots[i] = Ref<Object>::retain(object);
    ++m_count;
    return true;
}

bool KRAObjectSet::erase(const Object* object)
{
    if (!object || !m_count)
        return false;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = slotOf(object);
    if (!m_slots[hole])
        return false;
    // Released only once the set is consistent again: the release may run the object's end.
    Ref<Object> removed = std::move(m_slots[hole]);
    --m_count;
    // Later objects of the run move back into the hole unless their home lies after it, so every
    // object stays reachable from its home without markers for removed ones.
    for (std::size_t j = (hole + 1) & mask; m_slots[j]; j = (j + 1) & mask) {
        const std::size_t home = homeSlot(m_slots[j].get(), mask);
        const bool reachableFromHole = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (reachableFromHole) {
            m_slots[hole] = std::move(m_slots[j]);
            hole = j;
        }
    }
    return true;
}

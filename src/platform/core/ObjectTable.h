#pragma once

#include "NodePoolAllocator.h"
#include "Object.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

/// How a keyed collection treats its keys (or a set its members). The ordinary collections copy
/// dictionary keys, retain everything and compare by `isEqual`; the identity collections built on
/// them choose otherwise.
struct KeyBehaviour {
    /// Store `key->copy()` rather than the key itself (dictionaries only).
    bool copies = true;
    /// Hold a count on each key. A key that is not retained must outlive its entry.
    bool retains = true;
    /// Compare keys by address rather than `isEqual`.
    bool byIdentity = false;
    /// Hash keys by address rather than `hash()`; only meaningful with `byIdentity`.
    bool hashesByAddress = false;

    static constexpr KeyBehaviour copying() noexcept { return {true, true, false, false}; }
    static constexpr KeyBehaviour retaining() noexcept { return {false, true, false, false}; }
};

namespace detail {

/// An insertion-ordered hash table of object keys with a payload each: the storage of
/// dictionaries, sets and counted sets. Enumeration follows insertion; replacing the payload of
/// a key keeps its place.
///
/// The entries lie side by side in one array in the order they were made: readers make tables by
/// the hundred thousand, and a node per entry cost an allocation each and a cache miss on every
/// later walk. A removed entry leaves a hole (a null key) that enumeration steps over; the holes
/// are closed up when they outnumber the entries. Removing or inserting may move the entries, so
/// an entry's address and an iterator are good only until the table next changes.
template <class Payload>
class ObjectTable {
public:
    struct Entry {
        Object* key;
        Payload value;
    };

private:
    using Entries = std::vector<Entry, SmallBlockAllocator<Entry>>;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        const_iterator() = default;
        reference operator*() const { return *m_at; }
        pointer operator->() const { return m_at; }
        const_iterator& operator++()
        {
            ++m_at;
            skipHoles();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        friend class ObjectTable;
        const_iterator(const Entry* at, const Entry* end) : m_at(at), m_end(end) { skipHoles(); }
        void skipHoles()
        {
            while (m_at != m_end && !m_at->key)
                ++m_at;
        }

        const Entry* m_at = nullptr;
        const Entry* m_end = nullptr;
    };

    explicit ObjectTable(KeyBehaviour behaviour = KeyBehaviour::copying()) : m_behaviour(behaviour)
    {
        if (alwaysIndexed(behaviour))
            m_index = makeIndex();
    }
    ObjectTable(const ObjectTable& other) : ObjectTable(other.m_behaviour)
    {
        m_entries.reserve(other.size());
        for (const Entry& entry : other)
            insertStored(entry.key, entry.value);
    }
    ObjectTable& operator=(const ObjectTable&) = delete;
    ~ObjectTable() { clear(); }

    const KeyBehaviour& behaviour() const noexcept { return m_behaviour; }
    std::size_t size() const noexcept { return m_entries.size() - m_holes; }
    bool empty() const noexcept { return size() == 0; }
    const_iterator begin() const noexcept
    {
        const Entry* end = m_entries.data() + m_entries.size();
        return const_iterator(m_entries.data(), end);
    }
    const_iterator end() const noexcept
    {
        const Entry* end = m_entries.data() + m_entries.size();
        return const_iterator(end, end);
    }
    /// Prepares room and the index for that many keys without growing on the way.
    void reserve(std::size_t count)
    {
        m_entries.reserve(count + m_holes);
        if (count > IndexThreshold)
            buildIndex(count);
    }

    const Entry* find(const Object* key) const
    {
        const std::size_t position = positionOf(key);
        return position == NoPosition ? nullptr : &m_entries[position];
    }
    Entry* find(const Object* key)
    {
        const std::size_t position = positionOf(key);
        return position == NoPosition ? nullptr : &m_entries[position];
    }

    /// Stores the payload under the key, copying the key first when the behaviour says so. An
    /// existing equal key keeps its object and place; only the payload changes.
    Entry& insert(Object* key, Payload value)
    {
        if (Entry* existing = find(key)) {
            existing->value = std::move(value);
            return *existing;
        }
        return insertDistinct(key, std::move(value));
    }

    /// As insertDistinct, for a key the table keeps as it is (its own copy, where the table
    /// copies keys), whose count the caller hands over; only for tables that retain.
    Entry& insertDistinctCounted(Object* key, Payload value)
    {
        assert(m_behaviour.retains && !find(key));
        return insertStored(key, std::move(value), true);
    }

    /// Stores the payload under a key that the caller knows no key of the table equals (a reader
    /// that has told its keys apart already), without comparing it with them.
    Entry& insertDistinct(Object* key, Payload value)
    {
        assert(!find(key));
        if (m_behaviour.copies) {
            // The copy's own count becomes the table's.
            Ref<Object> copied = key->copy();
            if (m_behaviour.retains)
                return insertStored(copied.leak(), std::move(value), true);
            return insertStored(copied.get(), std::move(value));
        }
        return insertStored(key, std::move(value));
    }

    bool erase(const Object* key)
    {
        if (!key)
            return false;
        std::size_t position = NoPosition;
        if (m_index) {
            auto it = m_index->find(const_cast<Object*>(key));
            if (it == m_index->end())
                return false;
            position = it->second;
            m_index->erase(it);
        } else {
            position = scan(key);
            if (position == NoPosition)
                return false;
        }
        // The table is whole again before the entry's objects go, since their release may run
        // code that looks at it.
        Object* stored = m_entries[position].key;
        [[maybe_unused]] Payload value = std::move(m_entries[position].value);
        if (position + 1 == m_entries.size()) {
            m_entries.pop_back();
        } else {
            m_entries[position].key = nullptr;
            m_entries[position].value = Payload();
            ++m_holes;
            if (m_holes > IndexThreshold && m_holes > size())
                closeHoles();
        }
        value = Payload();
        if (m_behaviour.retains)
            stored->release();
        return true;
    }

    void clear()
    {
        // A table that is always indexed keeps its (emptied) index, so that freeing one does not
        // make a new index only to drop it.
        if (m_index && alwaysIndexed(m_behaviour))
            m_index->clear();
        else
            m_index.reset();
        Entries entries;
        entries.swap(m_entries);
        m_holes = 0;
        if (m_behaviour.retains) {
            // A released tree is mostly out of the cache: the next entry's objects are asked for
            // while this one's go.
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (i + 1 < entries.size())
                    prefetchEntry(entries[i + 1]);
                if (Object* key = entries[i].key)
                    key->release();
            }
        }
    }

private:
    struct Hash {
        KeyBehaviour behaviour;
        std::size_t operator()(Object* key) const
        {
            if (behaviour.byIdentity && behaviour.hashesByAddress)
                return std::hash<const void*>()(key);
            return key->hash();
        }
    };
    struct Equal {
        KeyBehaviour behaviour;
        bool operator()(Object* a, Object* b) const { return a == b || (!behaviour.byIdentity && a->isEqual(b)); }
    };
    using Index = std::unordered_map<Object*, std::size_t, Hash, Equal>;
    static constexpr std::size_t NoPosition = std::size_t(-1);

    /// Most tables hold a handful of keys (a JSON object, a property-list record, a set of
    /// options): up to this many are compared one by one, which costs less than hashing them and
    /// keeping an index node for each. The index is built when the table grows past it.
    static constexpr std::size_t IndexThreshold = 8;

    /// A table that compares by address but hashes by the key's own hash finds a key only under
    /// the hash it was stored with, which a scan would not honour.
    static bool alwaysIndexed(const KeyBehaviour& behaviour)
    {
        return behaviour.byIdentity && !behaviour.hashesByAddress;
    }

    std::unique_ptr<Index> makeIndex() const
    {
        return std::make_unique<Index>(0, Hash{m_behaviour}, Equal{m_behaviour});
    }

    static void prefetchEntry(const Entry& entry)
    {
#if defined(__GNUC__)
        __builtin_prefetch(entry.key);
        if constexpr (std::is_same_v<Payload, Ref<Object>>)
            __builtin_prefetch(entry.value.get());
#else
        (void)entry;
#endif
    }

    std::size_t positionOf(const Object* key) const
    {
        if (!key)
            return NoPosition;
        if (!m_index)
            return scan(key);
        auto it = m_index->find(const_cast<Object*>(key));
        return it == m_index->end() ? NoPosition : it->second;
    }

    /// The position of an equal key among the entries, compared as the index compares them.
    std::size_t scan(const Object* key) const
    {
        const Equal equal{m_behaviour};
        for (std::size_t position = 0; position < m_entries.size(); ++position) {
            Object* stored = m_entries[position].key;
            if (stored && equal(const_cast<Object*>(key), stored))
                return position;
        }
        return NoPosition;
    }

    void buildIndex(std::size_t capacity)
    {
        if (m_index)
            return;
        auto index = makeIndex();
        index->reserve(std::max(capacity, size()));
        for (std::size_t position = 0; position < m_entries.size(); ++position) {
            if (Object* stored = m_entries[position].key)
                index->emplace(stored, position);
        }
        m_index = std::move(index);
    }

    /// Moves the entries together over the holes, in their order, and points the index at their
    /// new places.
    void closeHoles()
    {
        std::vector<std::size_t> placeOf(m_index ? m_entries.size() : 0);
        std::size_t kept = 0;
        for (std::size_t position = 0; position < m_entries.size(); ++position) {
            if (!m_entries[position].key)
                continue;
            if (kept != position) {
                m_entries[kept].key = m_entries[position].key;
                m_entries[kept].value = std::move(m_entries[position].value);
            }
            if (m_index)
                placeOf[position] = kept;
            ++kept;
        }
        m_entries.resize(kept);
        m_holes = 0;
        // The index is walked rather than asked: a key whose hash has changed since it was stored
        // would not be found again.
        if (m_index) {
            for (auto& [key, position] : *m_index)
                position = placeOf[position];
        }
    }

    Entry& insertStored(Object* key, Payload value, bool countTaken = false)
    {
        if (m_behaviour.retains && !countTaken)
            key->retain();
        m_entries.push_back(Entry{key, std::move(value)});
        const std::size_t position = m_entries.size() - 1;
        if (m_index)
            m_index->emplace(key, position);
        else if (size() > IndexThreshold)
            buildIndex(size() * 2);
        return m_entries[position];
    }

    KeyBehaviour m_behaviour;
    std::uint32_t m_holes = 0;
    Entries m_entries;
    std::unique_ptr<Index> m_index;
};

} // namespace detail

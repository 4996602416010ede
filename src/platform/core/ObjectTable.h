#pragma once

#include "NodePoolAllocator.h"
#include "Object.h"

#include <algorithm>
#include <list>
#include <unordered_map>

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
template <class Payload>
class ObjectTable {
public:
    struct Entry {
        Object* key;
        Payload value;
    };
    using List = std::list<Entry, NodePoolAllocator<Entry>>;
    using const_iterator = typename List::const_iterator;

    explicit ObjectTable(KeyBehaviour behaviour = KeyBehaviour::copying())
        : m_behaviour(behaviour), m_indexed(alwaysIndexed(behaviour)), m_index(0, Hash{behaviour}, Equal{behaviour})
    {
    }
    ObjectTable(const ObjectTable& other) : ObjectTable(other.m_behaviour)
    {
        for (const Entry& entry : other.m_entries)
            insertStored(entry.key, entry.value);
    }
    ObjectTable& operator=(const ObjectTable&) = delete;
    ~ObjectTable() { clear(); }

    const KeyBehaviour& behaviour() const noexcept { return m_behaviour; }
    std::size_t size() const noexcept { return m_entries.size(); }
    bool empty() const noexcept { return m_entries.empty(); }
    const_iterator begin() const noexcept { return m_entries.begin(); }
    const_iterator end() const noexcept { return m_entries.end(); }
    /// Prepares the index for that many keys without rehashing on the way.
    void reserve(std::size_t count)
    {
        if (count > IndexThreshold)
            buildIndex(count);
    }

    const Entry* find(const Object* key) const
    {
        if (!key)
            return nullptr;
        if (!m_indexed) {
            auto position = scan(key);
            return position == m_entries.end() ? nullptr : &*position;
        }
        auto it = m_index.find(const_cast<Object*>(key));
        return it == m_index.end() ? nullptr : &*it->second;
    }
    Entry* find(const Object* key)
    {
        return const_cast<Entry*>(std::as_const(*this).find(key));
    }

    /// Stores the payload under the key, copying the key first when the behaviour says so. An
    /// existing equal key keeps its object and place; only the payload changes.
    Entry& insert(Object* key, Payload value)
    {
        if (Entry* existing = find(key)) {
            existing->value = std::move(value);
            return *existing;
        }
        if (m_behaviour.copies) {
            Ref<Object> copied = key->copy();
            return insertStored(copied.get(), std::move(value));
        }
        return insertStored(key, std::move(value));
    }

    bool erase(const Object* key)
    {
        if (!key)
            return false;
        typename List::iterator position;
        if (m_indexed) {
            auto it = m_index.find(const_cast<Object*>(key));
            if (it == m_index.end())
                return false;
            position = it->second;
            m_index.erase(it);
        } else {
            position = scan(key);
            if (position == m_entries.end())
                return false;
        }
        Object* stored = position->key;
        m_entries.erase(position);
        if (m_behaviour.retains)
            stored->release();
        return true;
    }

    void clear()
    {
        m_index.clear();
        m_indexed = alwaysIndexed(m_behaviour);
        List entries;
        entries.swap(m_entries);
        if (m_behaviour.retains) {
            for (Entry& entry : entries)
                entry.key->release();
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

    /// The entry of an equal key among the entries, compared as the index compares them.
    typename List::iterator scan(const Object* key) const
    {
        const Equal equal{m_behaviour};
        auto& entries = const_cast<List&>(m_entries);
        for (auto position = entries.begin(); position != entries.end(); ++position) {
            if (equal(const_cast<Object*>(key), position->key))
                return position;
        }
        return entries.end();
    }

    void buildIndex(std::size_t capacity)
    {
        if (m_indexed)
            return;
        m_index.reserve(std::max(capacity, m_entries.size()));
        for (auto position = m_entries.begin(); position != m_entries.end(); ++position)
            m_index.emplace(position->key, position);
        m_indexed = true;
    }

    Entry& insertStored(Object* key, Payload value)
    {
        if (m_behaviour.retains)
            key->retain();
        m_entries.push_back(Entry{key, std::move(value)});
        auto position = std::prev(m_entries.end());
        if (m_indexed)
            m_index.emplace(key, position);
        else if (m_entries.size() > IndexThreshold)
            buildIndex(m_entries.size() * 2);
        return *position;
    }

    KeyBehaviour m_behaviour;
    List m_entries;
    bool m_indexed = false;
    std::unordered_map<Object*, typename List::iterator, Hash, Equal> m_index;
};

} // namespace detail

#pragma once

#include "ObjectTable.h"

#include <initializer_list>
#include <vector>

class Array;

/// An unordered collection of distinct objects (by `isEqual`), never holding nil. Enumeration
/// follows insertion order, so output built from a set is reproducible. Members are retained,
/// not copied. Range-for walks the members as `Object*`.
class Set : public Object {
    TV_OBJECT(Set)
public:
    using Table = detail::ObjectTable<std::size_t>; // the payload is a count, 1 but in counted sets

    class const_iterator {
    public:
        using value_type = Object*;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        explicit const_iterator(Table::const_iterator it) : m_it(it) {}
        Object* operator*() const { return m_it->key; }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_it;
            return old;
        }
        bool operator==(const const_iterator& other) const { return m_it == other.m_it; }

    private:
        Table::const_iterator m_it;
    };

    /// Equal members after the first are dropped. A null member raises an invalid-argument exception.
    static Ref<Set> make(std::initializer_list<Ref<Object>> objects = {});
    static Ref<Set> make(const std::vector<Ref<Object>>& objects);
    static Ref<Set> fromArray(const Array& array);

    std::size_t count() const noexcept { return m_table.size(); }
    bool isEmpty() const noexcept { return m_table.empty(); }
    bool containsObject(const Object* object) const { return m_table.find(object) != nullptr; }
    /// The stored member equal to the object, or null.
    Ref<Object> member(const Object* object) const;
    /// The first member in enumeration order, or null when empty.
    Ref<Object> anyObject() const;
    /// The members in enumeration order.
    Ref<Array> allObjects() const;
    bool isSubsetOfSet(const Set& other) const;
    bool intersectsSet(const Set& other) const;

    const_iterator begin() const noexcept { return const_iterator(m_table.begin()); }
    const_iterator end() const noexcept { return const_iterator(m_table.end()); }
    const KeyBehaviour& memberBehaviour() const noexcept { return m_table.behaviour(); }

    bool isEqual(const Object* other) const override;
    bool isEqualToSet(const Set& other) const;
    std::size_t hash() const override { return m_table.size(); }
    /// "{(\n    a,\n    b\n)}".
    QString description() const override;
    QString descriptionWithIndent(int level) const;
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

protected:
    /// For collections built on this one that treat members otherwise (see KeyBehaviour).
    explicit Set(KeyBehaviour behaviour = KeyBehaviour::retaining()) : m_table(behaviour) {}
    void store(const Ref<Object>& object, const char* selector);
    /// A new immutable Set of the members, with the ordinary member behaviour.
    Ref<Set> immutableCopy() const;

    Table m_table;
protected:
    ~Set() override = default;
};

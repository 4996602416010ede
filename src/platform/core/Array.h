#pragma once

#include "Object.h"
#include "Range.h"

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

class MutableArray;

/// An ordered list of objects, never holding nil. Equal to another array when both hold equal
/// objects in the same order. Range-for walks the members as `const Ref<Object>&`.
///
///     Ref<Array> names = Array::make({str("a"), str("b")});
///     for (const Ref<Object>& name : *names) …
class Array : public Object {
    TV_OBJECT(Array)
public:
    using const_iterator = std::vector<Ref<Object>>::const_iterator;

    /// Raises an invalid-argument exception when a member is null.
    static Ref<Array> make(std::initializer_list<Ref<Object>> objects = {});
    static Ref<Array> make(std::vector<Ref<Object>> objects);
    /// Boxes each string.
    static Ref<Array> fromStrings(const QStringList& strings);

    std::size_t count() const noexcept { return m_objects.size(); }
    bool isEmpty() const noexcept { return m_objects.empty(); }
    /// Raises a range exception past the end ("-[Array objectAtIndex:]: index 5 beyond bounds [0 .. 2]").
    const Ref<Object>& objectAtIndex(std::size_t index) const;
    /// The member at the index when it is a T; null when it is not or the index is past the end.
    template <class T>
    Ref<T> objectAtIndexAs(std::size_t index) const
    {
        return index < m_objects.size() ? objectCast<T>(m_objects[index]) : nullptr;
    }
    /// Null when empty.
    Ref<Object> firstObject() const { return m_objects.empty() ? nullptr : m_objects.front(); }
    Ref<Object> lastObject() const { return m_objects.empty() ? nullptr : m_objects.back(); }
    const std::vector<Ref<Object>>& objects() const noexcept { return m_objects; }

    /// By `isEqual`.
    bool containsObject(const Object* object) const { return indexOfObject(object) != Range::NotFound; }
    /// The first index of an equal member, or `Range::NotFound`.
    std::uint32_t indexOfObject(const Object* object) const;
    /// The first index of the very object, or `Range::NotFound`.
    std::uint32_t indexOfObjectIdenticalTo(const Object* object) const;
    /// Raises a range exception when the range reaches past the end.
    Ref<Array> subarrayWithRange(Range range) const;
    Ref<Array> arrayByAddingObject(Ref<Object> object) const;
    Ref<Array> arrayByAddingObjectsFromArray(const Array& other) const;
    /// A new array sorted by the comparator (a strict "comes before"); equal members keep their order.
    Ref<Array> sortedArray(const std::function<bool(const Object&, const Object&)>& lessThan) const;
    /// The members' descriptions joined by the separator.
    QString componentsJoinedByString(const QString& separator) const;

    const_iterator begin() const noexcept { return m_objects.begin(); }
    const_iterator end() const noexcept { return m_objects.end(); }

    bool isEqual(const Object* other) const override;
    bool isEqualToArray(const Array& other) const;
    /// The count, as the platform hashes arrays (consistent with isEqual, and cheap).
    std::size_t hash() const override { return m_objects.size(); }
    /// "(\n    a,\n    b\n)"; nested collections are indented a further four spaces.
    QString description() const override;
    QString descriptionWithIndent(int level) const;
    /// Answers the receiver itself for an immutable array, a new immutable Array otherwise. The
    /// members are shared, not copied, as the platform copies collections.
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

protected:
    Array() = default;
    explicit Array(std::vector<Ref<Object>> objects);
    void raiseIfOutOfBounds(std::size_t index, const char* selector) const;

    std::vector<Ref<Object>> m_objects;
protected:
    ~Array() override;
};

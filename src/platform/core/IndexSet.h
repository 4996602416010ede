#pragma once

#include "Object.h"
#include "Range.h"

#include <cstdint>
#include <vector>

/// A sorted set of indexes kept as disjoint, non-adjacent ranges in ascending order. Indexes run
/// from 0 to `Range::NotFound - 1`. Range-for walks the indexes in ascending order; `ranges()`
/// gives the runs.
class IndexSet : public Object {
    TV_OBJECT(IndexSet)
public:
    class const_iterator {
    public:
        using value_type = std::uint32_t;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const std::vector<Range>* ranges, std::size_t range, std::uint32_t index)
            : m_ranges(ranges), m_range(range), m_index(index)
        {
        }
        std::uint32_t operator*() const { return m_index; }
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& other) const { return m_range == other.m_range && m_index == other.m_index; }

    private:
        const std::vector<Range>* m_ranges = nullptr;
        std::size_t m_range = 0;
        std::uint32_t m_index = 0;
    };

    static Ref<IndexSet> make();
    static Ref<IndexSet> fromIndex(std::uint32_t index);
    /// Raises a range exception when the range reaches past `Range::NotFound - 1`.
    static Ref<IndexSet> fromRange(Range range);
    static Ref<IndexSet> fromIndexes(std::initializer_list<std::uint32_t> indexes);

    /// The number of indexes.
    std::size_t count() const noexcept;
    bool isEmpty() const noexcept { return m_ranges.empty(); }
    /// `Range::NotFound` when empty.
    std::uint32_t firstIndex() const noexcept;
    std::uint32_t lastIndex() const noexcept;
    /// The nearest index in the set above (below, at or above, at or below) the index, or
    /// `Range::NotFound`.
    std::uint32_t indexGreaterThanIndex(std::uint32_t index) const noexcept;
    std::uint32_t indexGreaterThanOrEqualToIndex(std::uint32_t index) const noexcept;
    std::uint32_t indexLessThanIndex(std::uint32_t index) const noexcept;
    std::uint32_t indexLessThanOrEqualToIndex(std::uint32_t index) const noexcept;
    bool containsIndex(std::uint32_t index) const noexcept;
    /// True for an empty range.
    bool containsIndexesInRange(Range range) const noexcept;
    bool containsIndexes(const IndexSet& other) const noexcept;
    bool intersectsIndexesInRange(Range range) const noexcept;
    /// The number of indexes of the set inside the range.
    std::size_t countOfIndexesInRange(Range range) const noexcept;
    const std::vector<Range>& ranges() const noexcept { return m_ranges; }

    const_iterator begin() const noexcept;
    const_iterator end() const noexcept { return const_iterator(&m_ranges, m_ranges.size(), 0); }

    bool isEqual(const Object* other) const override;
    bool isEqualToIndexSet(const IndexSet& other) const noexcept { return m_ranges == other.m_ranges; }
    std::size_t hash() const override;
    /// "<IndexSet: 0x…>[number of indexes: 6 (in 3 ranges), indexes: (0-2 5 7-8)]".
    QString description() const override;
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

protected:
    IndexSet() = default;
    /// Adds [first, end) and merges neighbours; `end` may reach `Range::NotFound`.
    void addSpan(std::uint64_t first, std::uint64_t end);
    void removeSpan(std::uint64_t first, std::uint64_t end);
    void raiseIfBeyondMaximum(Range range, const char* selector) const;
    /// A new immutable IndexSet of ranges already sorted and merged.
    static Ref<IndexSet> immutableWithRanges(std::vector<Range> ranges);

    std::vector<Range> m_ranges;
protected:
    ~IndexSet() override = default;
};

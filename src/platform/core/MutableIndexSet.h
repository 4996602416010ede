#pragma once

#include "IndexSet.h"

/// An IndexSet that can change. `copy()` answers a new immutable IndexSet.
class MutableIndexSet : public IndexSet {
    TV_OBJECT(MutableIndexSet)
public:
    static Ref<MutableIndexSet> make();
    static Ref<MutableIndexSet> fromIndexes(std::initializer_list<std::uint32_t> indexes);

    /// Indexes at or past `Range::NotFound` raise a range exception.
    void addIndex(std::uint32_t index);
    void addIndexesInRange(Range range);
    void addIndexes(const IndexSet& other);
    void removeIndex(std::uint32_t index);
    void removeIndexesInRange(Range range);
    void removeIndexes(const IndexSet& other);
    void removeAllIndexes() { m_ranges.clear(); }
    /// Moves every index at or above `index` by `delta`. A positive delta opens a gap of `delta`
    /// at `index` (indexes pushed past `Range::NotFound - 1` are dropped); a negative one first
    /// removes the indexes in [index + delta, index), which the moved ones land on (a delta
    /// reaching below 0 removes down to 0 and moves the block to start at 0).
    void shiftIndexesStartingAtIndex(std::uint32_t index, std::int64_t delta);

    Ref<Object> copy() const override;

private:
    MutableIndexSet() = default;
protected:
    ~MutableIndexSet() override = default;
};

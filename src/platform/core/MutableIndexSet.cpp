#include "MutableIndexSet.h"

TV_DEFINE_CLASS(MutableIndexSet, IndexSet)

Ref<MutableIndexSet> MutableIndexSet::make()
{
    return Ref<MutableIndexSet>::adopt(new MutableIndexSet());
}

Ref<MutableIndexSet> MutableIndexSet::fromIndexes(std::initializer_list<std::uint32_t> indexes)
{
    Ref<MutableIndexSet> set = make();
    for (std::uint32_t index : indexes)
        set->addIndex(index);
    return set;
}

void MutableIndexSet::addIndex(std::uint32_t index)
{
    addIndexesInRange({index, 1});
}

void MutableIndexSet::addIndexesInRange(Range range)
{
    raiseIfBeyondMaximum(range, "addIndexesInRange:");
    addSpan(range.location, range.end());
}

void MutableIndexSet::addIndexes(const IndexSet& other)
{
    const std::vector<Range> ranges = other.ranges(); // other may be this set
    for (const Range& range : ranges)
        addSpan(range.location, range.end());
}

void MutableIndexSet::removeIndex(std::uint32_t index)
{
    removeSpan(index, std::uint64_t(index) + 1);
}

void MutableIndexSet::removeIndexesInRange(Range range)
{
    removeSpan(range.location, range.end());
}

void MutableIndexSet::removeIndexes(const IndexSet& other)
{
    const std::vector<Range> ranges = other.ranges();
    for (const Range& range : ranges)
        removeSpan(range.location, range.end());
}

void MutableIndexSet::shiftIndexesStartingAtIndex(std::uint32_t index, std::int64_t delta)
{
    if (delta == 0)
        return;
    if (delta < 0) {
        const std::int64_t landing = std::max<std::int64_t>(0, std::int64_t(index) + delta);
        removeSpan(std::uint64_t(landing), index);
        delta = landing - std::int64_t(index);
    }
    std::vector<Range> moved;
    std::vector<Range> kept;
    for (const Range& range : m_ranges) {
        if (range.end() <= index) {
            kept.push_back(range);
            continue;
        }
        if (range.location < index) {
            kept.push_back(Range::makeFirstLast(range.location, index - 1));
            moved.push_back({index, std::uint32_t(range.end() - index)});
        } else {
            moved.push_back(range);
        }
    }
    m_ranges.swap(kept);
    for (const Range& range : moved) {
        const std::int64_t first = std::int64_t(range.location) + delta;
        const std::int64_t end = std::min<std::int64_t>(std::int64_t(range.end()) + delta, Range::NotFound);
        if (end > first)
            addSpan(std::uint64_t(first), std::uint64_t(end));
    }
}

Ref<Object> MutableIndexSet::copy() const
{
    return immutableWithRanges(m_ranges);
}

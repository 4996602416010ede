#include "KRURangeFunctions.h"

#include "Array.h"
#include "IndexSet.h"
#include "MutableArray.h"
#include "Value.h"

#include <algorithm>

Range NSIntersectionRangeWithEdge(Range a, Range b, std::int8_t includeEdge)
{
    Range result = intersectionRange(a, b);
    if (result == Range{0, 0}) {
        const bool bothAtZeroOneEmpty = a.location == 0 && b.location == 0 && (a.isEmpty() || b.isEmpty());
        if (!bothAtZeroOneEmpty)
            result.location = Range::NotFound;
    }
    if (includeEdge) {
        if (a.max() == b.location)
            result = {b.location, 0};
        else if (b.max() == a.location)
            result = {a.location, 0};
    }
    return result;
}

Range NSIntersectionRangePinned(Range a, Range b)
{
    const std::uint32_t m = std::min(a.max(), b.max());
    if (b.location <= a.location && b.max() > a.location)
        return {a.location, m - a.location};
    if (b.location >= a.location && a.max() > b.location)
        return {b.location, m - b.location};
    if (b.max() < a.location)
        return {a.location, 0};
    return {a.isEmpty() ? a.location : a.max() - 1, 0};
}

bool NSRangeIntersectsRange(Range a, Range b)
{
    return intersectionRange(a, b).length != 0;
}

bool NSIntersectsRangeExclusive(Range a, Range b)
{
    return b.max() > a.location && b.location < a.max();
}

Range NSAdjustRangeForReplace(Range r, Range p, Range n)
{
    const std::uint32_t delta = n.length - p.length;
    if (r.max() <= p.location)
        return r;
    if (p.max() <= r.location)
        return {r.location + delta, r.length};
    if (p == r)
        return {r.location, r.length + delta};
    if (p.location > r.location) {
        if (p.max() <= r.max())
            return {r.location, r.length + delta};
        // The replacement runs past r's end: r keeps what lies before it and ends with the new text,
        // which never makes its length wrap below zero.
        return {r.location, (p.location - r.location) + n.length};
    }
    if (p.max() > r.max())
        return {p.location + n.length, 0};
    return {p.location + n.length, r.max() - p.max()};
}

bool KRULocationInRanges(std::uint32_t location, const Array* ranges)
{
    if (!ranges)
        return false;
    for (const Ref<Object>& object : *ranges) {
        const auto* value = objectCast<Value>(object.get());
        if (!value)
            continue;
        const Range range = value->rangeValue();
        if (location - range.location < range.length)
            return true;
    }
    return false;
}

namespace {
Range rangeAt(const MutableArray& ranges, std::size_t index)
{
    const auto* value = objectCast<Value>(ranges.objectAtIndex(index).get());
    return value ? value->rangeValue() : Range{};
}
} // namespace

void cleanupRangesWithMaxRange(MutableArray& ranges, std::uint32_t max)
{
    if (ranges.count() == 1) {
        const Range r = rangeAt(ranges, 0);
        if (max < r.location)
            ranges.replaceObjectAtIndex(0, Value::fromRange({max, 0}));
        else if (max < r.max())
            ranges.replaceObjectAtIndex(0, Value::fromRange({r.location, max - r.location}));
        return;
    }

    Range lastKept{0, 0};
    std::size_t i = 0;
    while (i < ranges.count()) {
        Range r = rangeAt(ranges, i);
        const bool isLast = i + 1 == ranges.count();
        bool changed = false;
        if (r.location == Range::NotFound || r.location > max) {
            if (!isLast) {
                ranges.removeObjectAtIndex(i);
                continue;
            }
            r = {max, 0};
            changed = true;
        } else if (r.length == Range::NotFound || r.max() > max) {
            if (!isLast) {
                ranges.removeObjectAtIndex(i);
                continue;
            }
            r.length = max - r.location;
            changed = true;
        }
        // Overlapping entries are dropped, not merged.
        if (i > 0 && (r.isEmpty() || lastKept.max() > r.location)) {
            ranges.removeObjectAtIndex(i);
            continue;
        }
        if (changed)
            ranges.replaceObjectAtIndex(i, Value::fromRange(r));
        lastKept = r;
        ++i;
    }
    if (ranges.count() > 1 && rangeAt(ranges, 0).isEmpty())
        ranges.removeObjectAtIndex(0);
}

std::uint32_t kruWrappedCountOfIndexesInRange(const IndexSet& indexes, Range range)
{
    return std::uint32_t(indexes.countOfIndexesInRange(range));
}

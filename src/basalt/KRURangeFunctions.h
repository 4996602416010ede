#pragma once

// Functions on character ranges that the text library uses while it lays out and edits text.
// Comparisons are unsigned 32-bit and sums wrap at 32 bits, as the stored ranges do. The names
// keep the platform's prefix because callers have always used them under these names.

#include "Range.h"

#include <cstdint>

class Array;
class IndexSet;
class MutableArray;

/// The intersection of a and b; when they share nothing it is {NotFound, 0} (but {0, 0} when both
/// start at 0 and one is empty). With includeEdge, a range that ends where the other starts gives
/// an empty range at that point, whatever the intersection was.
Range NSIntersectionRangeWithEdge(Range a, Range b, std::int8_t includeEdge);
/// A range inside a: the overlap when there is one, otherwise an empty range at a's location
/// (b wholly before a) or just before a's end.
Range NSIntersectionRangePinned(Range a, Range b);
/// Whether the intersection is not empty.
bool NSRangeIntersectsRange(Range a, Range b);
/// Whether b reaches past a's start and starts before a's end: touching ranges do not
/// intersect, an empty b strictly inside a does.
bool NSIntersectsRangeExclusive(Range a, Range b);
/// Where r lies after `replaced` was replaced by text of `replacement.length`.
Range NSAdjustRangeForReplace(Range r, Range replaced, Range replacement);
/// Whether one of the range values of the array holds the location; a null array holds nothing.
bool KRULocationInRanges(std::uint32_t location, const Array* ranges);
/// Brings an array of range values (a selection) within max: ranges beyond it are dropped or
/// pinned, overlapping and empty ones after the first are dropped.
void cleanupRangesWithMaxRange(MutableArray& ranges, std::uint32_t max);
/// The number of the set's indexes in [location, location + length).
std::uint32_t kruWrappedCountOfIndexesInRange(const IndexSet& indexes, Range range);

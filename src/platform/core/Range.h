#pragma once

#include <algorithm>
#include <cstdint>

/// A run of indexes: `location` and the `length` that follows it. Unsigned 32-bit, as documents
/// store them. `Range::NotFound` marks "no such index" in every index-answering call.
struct Range {
    static constexpr std::uint32_t NotFound = 0x7FFFFFFF;

    std::uint32_t location = 0;
    std::uint32_t length = 0;

    static constexpr Range make(std::uint32_t location, std::uint32_t length) noexcept { return {location, length}; }
    /// The range from `first` to `last`, both included. `last` below `first` gives an empty range at `first`.
    static constexpr Range makeFirstLast(std::uint32_t first, std::uint32_t last) noexcept
    {
        return {first, last < first ? 0 : last - first + 1};
    }
    static constexpr Range notFound() noexcept { return {NotFound, 0}; }

    /// One past the last index. Computed in 64 bits, so a range reaching past 2^32 does not wrap.
    constexpr std::uint64_t end() const noexcept { return std::uint64_t(location) + length; }
    /// The platform's "max": location + length, wrapping as 32-bit arithmetic does.
    constexpr std::uint32_t max() const noexcept { return location + length; }
    constexpr bool isEmpty() const noexcept { return length == 0; }
    /// Whether the index lies in [location, location + length). An empty range contains nothing.
    constexpr bool contains(std::uint32_t index) const noexcept { return index >= location && index < end(); }

    constexpr bool operator==(const Range&) const noexcept = default;
};

/// The indexes both ranges hold. When one range ends strictly before the other starts the result
/// is {0, 0}, as the platform answers; ranges that only touch give an empty range at the touching
/// point ({0, 5} and {5, 3} give {5, 0}), and so does an empty range inside the other.
constexpr Range intersectionRange(Range a, Range b) noexcept
{
    const std::uint64_t first = std::max<std::uint64_t>(a.location, b.location);
    const std::uint64_t last = std::min(a.end(), b.end());
    if (last < first)
        return {0, 0};
    return {std::uint32_t(first), std::uint32_t(last - first)};
}

/// The smallest range holding both, gaps included. Empty ranges count with their location, as
/// the platform's union does ({5, 0} ∪ {10, 2} is {5, 7}).
constexpr Range unionRange(Range a, Range b) noexcept
{
    const std::uint64_t first = std::min<std::uint64_t>(a.location, b.location);
    const std::uint64_t last = std::max(a.end(), b.end());
    return {std::uint32_t(first), std::uint32_t(last - first)};
}

/// Whether `index` lies in the range: the same as `range.contains(index)`.
constexpr bool locationInRange(std::uint32_t index, Range range) noexcept
{
    return range.contains(index);
}

/// The platform's max of a range: location + length.
constexpr std::uint32_t maxRange(Range range) noexcept
{
    return range.max();
}

/// Whether two ranges are the same location and length.
constexpr bool equalRanges(Range a, Range b) noexcept
{
    return a == b;
}

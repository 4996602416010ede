#pragma once

#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

/// A set of character ranges of one text, kept sorted, disjoint and not touching (a single empty
/// range added to an empty set is the one exception), that follows insertions and deletions.
/// A value: copies share nothing.
class KRWPRangeVector {
public:
    KRWPRangeVector() = default;
    explicit KRWPRangeVector(Range range);

    const std::vector<Range>& ranges() const { return m_ranges; }
    std::uint32_t rangeCount() const { return std::uint32_t(m_ranges.size()); }
    bool isEmpty() const { return m_ranges.empty(); }
    std::uint32_t left() const;
    std::uint32_t right() const;
    Range superRange() const;
    std::uint32_t characterCount() const;
    QString description() const;

    void addRange(Range range);
    void unionWith(const KRWPRangeVector& other);
    /// Takes the characters of the range out of the set; whether the set changed.
    bool removeRange(Range range);
    bool subtract(const KRWPRangeVector& other);
    void intersectWith(const KRWPRangeVector& other);
    void intersectWith(Range range);
    KRWPRangeVector intersection(Range range) const;
    /// The characters in exactly one of the two sets.
    void diff(const KRWPRangeVector& other);
    bool intersectsRange(Range range) const;
    bool containsCharacterAtIndex(std::uint32_t c) const;
    Range rangeContainingPosition(std::uint32_t c, bool excludeStart) const;
    void removeCharacterAtIndex(std::uint32_t c);

    /// Text inserted at a range's start, inside it or at its end joins it.
    void insertedTextAtIndex(std::uint32_t at, std::uint32_t length);
    /// An insertion that never joins: a range around the point is split.
    void insertGapAtIndex(std::uint32_t at, std::uint32_t length);
    void deletedTextAtRange(Range range);
    /// The characters of the range were replaced by `newLength` characters.
    void replacedTextAtRange(Range range, std::uint32_t newLength);

    bool operator==(const KRWPRangeVector& other) const = default;

private:
    /// The first range whose location is at least x.
    std::size_t lowerBound(std::uint32_t x) const;
    /// The first range whose location is greater than x.
    std::size_t upperBound(std::uint32_t x) const;

    std::vector<Range> m_ranges;
};

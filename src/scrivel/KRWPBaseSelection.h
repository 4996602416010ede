#pragma once

#include "KRWPRangeVector.h"

#include "Object.h"
#include "Range.h"

/// A set of character ranges in increasing order: what an edit removed, or what a selection
/// covers.
class KRWPBaseSelection : public Object {
    TV_OBJECT(KRWPBaseSelection)
public:
    static Ref<KRWPBaseSelection> make(Range range);
    static Ref<KRWPBaseSelection> make(const KRWPBaseSelection& selection);

    std::uint32_t rangeCount() const { return m_ranges.rangeCount(); }
    Range rangeAtIndex(std::uint32_t i) const;
    /// Merges the range with the ranges it overlaps or touches.
    void addRange(Range range) { m_ranges.addRange(range); }
    /// Whether no character is selected.
    bool isEmpty() const { return characterCount() == 0; }
    /// The start of the first range and the end of the last; 0 without ranges.
    std::uint32_t left() const { return m_ranges.left(); }
    std::uint32_t right() const { return m_ranges.right(); }
    Range superRange() const { return m_ranges.superRange(); }
    bool containsCharacterAtIndex(std::uint32_t c) const { return m_ranges.containsCharacterAtIndex(c); }
    /// The characters covered by all ranges.
    std::uint32_t characterCount() const { return m_ranges.characterCount(); }
    /// Whether a range shares characters with the range or touches it at an edge.
    bool intersectsRangeWithEdge(Range range) const
    {
        for (std::uint32_t i = 0; i < rangeCount(); ++i) {
            const Range own = rangeAtIndex(i);
            if (own.location <= range.location + range.length && range.location <= own.location + own.length)
                return true;
        }
        return false;
    }
    void unionWithSelection(const KRWPBaseSelection& other) { m_ranges.unionWith(other.m_ranges); }
    /// Takes the characters of the other selection out of this one.
    void subtractSelection(const KRWPBaseSelection& other) { m_ranges.subtract(other.m_ranges); }
    /// Shifts and trims the ranges as if the text of the range were deleted.
    void deletedTextAtRange(Range range) { m_ranges.deletedTextAtRange(range); }
    /// The characters of the range became `amount` characters.
    void replacedTextAtRange(Range range, std::uint32_t amount) { m_ranges.replacedTextAtRange(range, amount); }
    /// Characters inserted at the index move the ranges after it and join none.
    void insertGapAtIndex(std::uint32_t index, std::uint32_t amount) { m_ranges.insertGapAtIndex(index, amount); }

protected:
    KRWPBaseSelection() = default;
    ~KRWPBaseSelection() override = default;

private:
    KRWPRangeVector m_ranges;
};

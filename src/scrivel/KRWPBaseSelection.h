#pragma once

#include "Object.h"
#include "Range.h"

#include <vector>

/// A set of character ranges in increasing order: what an edit removed, or what a selection
/// covers.
class KRWPBaseSelection : public Object {
    TV_OBJECT(KRWPBaseSelection)
public:
    static Ref<KRWPBaseSelection> make(Range range);
    static Ref<KRWPBaseSelection> make(const KRWPBaseSelection& selection);

    std::uint32_t rangeCount() const { return std::uint32_t(m_ranges.size()); }
    Range rangeAtIndex(std::uint32_t i) const;
    /// Merges the range with the ranges it overlaps or touches.
    void addRange(Range range);
    /// Whether no character is selected.
    bool isEmpty() const { return characterCount() == 0; }
    /// The start of the first range and the end of the last; 0 without ranges.
    std::uint32_t left() const;
    std::uint32_t right() const;
    Range superRange() const { return {left(), right() - left()}; }
    bool containsCharacterAtIndex(std::uint32_t c) const;
    /// The characters covered by all ranges.
    std::uint32_t characterCount() const;
    void unionWithSelection(const KRWPBaseSelection& other);
    /// Shifts and trims the ranges as if the text of the range were deleted.
    void deletedTextAtRange(Range range);

protected:
    KRWPBaseSelection() = default;
    ~KRWPBaseSelection() override = default;

private:
    /// Adds the ranges, merging those that overlap or touch.
    void mergeRanges(const std::vector<Range>& ranges);

    std::vector<Range> m_ranges;
};

#include "KRWPBaseSelection.h"

#include "KRWPRangeVector.h"

TV_DEFINE_CLASS(KRWPBaseSelection, Object)

Ref<KRWPBaseSelection> KRWPBaseSelection::make(Range range)
{
    auto selection = Ref<KRWPBaseSelection>::adopt(new KRWPBaseSelection);
    selection->m_ranges.push_back(range);
    return selection;
}

Ref<KRWPBaseSelection> KRWPBaseSelection::make(const KRWPBaseSelection& other)
{
    auto selection = Ref<KRWPBaseSelection>::adopt(new KRWPBaseSelection);
    selection->m_ranges = other.m_ranges;
    return selection;
}

Range KRWPBaseSelection::rangeAtIndex(std::uint32_t i) const
{
    return i < m_ranges.size() ? m_ranges[i] : Range::notFound();
}

std::uint32_t KRWPBaseSelection::characterCount() const
{
    std::uint32_t count = 0;
    for (const Range& range : m_ranges)
        count += range.length;
    return count;
}

void KRWPBaseSelection::unionWithSelection(const KRWPBaseSelection& other)
{
    mergeRanges(other.m_ranges);
}

void KRWPBaseSelection::mergeRanges(const std::vector<Range>& ranges)
{
    KRWPRangeVector merged;
    for (const Range& range : m_ranges)
        merged.addRange(range);
    for (const Range& range : ranges)
        merged.addRange(range);
    m_ranges = merged.ranges();
}

void KRWPBaseSelection::deletedTextAtRange(Range range)
{
    KRWPRangeVector ranges;
    for (const Range& member : m_ranges)
        ranges.addRange(member);
    ranges.deletedTextAtRange(range);
    m_ranges = ranges.ranges();
}

void KRWPBaseSelection::addRange(Range range)
{
    mergeRanges({range});
}

std::uint32_t KRWPBaseSelection::left() const
{
    return m_ranges.empty() ? 0 : m_ranges.front().location;
}

std::uint32_t KRWPBaseSelection::right() const
{
    return m_ranges.empty() ? 0 : std::uint32_t(m_ranges.back().end());
}

bool KRWPBaseSelection::containsCharacterAtIndex(std::uint32_t c) const
{
    for (const Range& range : m_ranges) {
        if (range.contains(c))
            return true;
    }
    return false;
}

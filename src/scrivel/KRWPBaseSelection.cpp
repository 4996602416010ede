#include "KRWPBaseSelection.h"

TV_DEFINE_CLASS(KRWPBaseSelection, Object)

Ref<KRWPBaseSelection> KRWPBaseSelection::make(Range range)
{
    auto selection = Ref<KRWPBaseSelection>::adopt(new KRWPBaseSelection);
    selection->m_ranges = KRWPRangeVector(range);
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
    return i < m_ranges.rangeCount() ? m_ranges.ranges()[i] : Range::notFound();
}

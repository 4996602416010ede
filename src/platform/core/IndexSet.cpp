#include "IndexSet.h"

#include "Exception.h"
#include "MutableIndexSet.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>

TV_DEFINE_CLASS(IndexSet, Object)

IndexSet::const_iterator& IndexSet::const_iterator::operator++()
{
    const Range& range = (*m_ranges)[m_range];
    if (std::uint64_t(m_index) + 1 < range.end()) {
        ++m_index;
        return *this;
    }
    ++m_range;
    m_index = m_range < m_ranges->size() ? (*m_ranges)[m_range].location : 0;
    return *this;
}

Ref<IndexSet> IndexSet::make()
{
    return Ref<IndexSet>::adopt(new IndexSet());
}

Ref<IndexSet> IndexSet::immutableWithRanges(std::vector<Range> ranges)
{
    Ref<IndexSet> set = make();
    set->m_ranges = std::move(ranges);
    return set;
}

Ref<IndexSet> IndexSet::fromIndex(std::uint32_t index)
{
    return fromRange({index, 1});
}

Ref<IndexSet> IndexSet::fromRange(Range range)
{
    Ref<IndexSet> set = make();
    set->raiseIfBeyondMaximum(range, "initWithIndexesInRange:");
    set->addSpan(range.location, range.end());
    return set;
}

Ref<IndexSet> IndexSet::fromIndexes(std::initializer_list<std::uint32_t> indexes)
{
    Ref<IndexSet> set = make();
    for (std::uint32_t index : indexes) {
        set->raiseIfBeyondMaximum({index, 1}, "initWithIndex:");
        set->addSpan(index, std::uint64_t(index) + 1);
    }
    return set;
}

void IndexSet::raiseIfBeyondMaximum(Range range, const char* selector) const
{
    if (range.end() <= Range::NotFound)
        return;
    raiseException(ExceptionName::Range,
        QStringLiteral("*** -[%1 %2]: Range {%3, %4} exceeds maximum index value of NSNotFound - 1")
            .arg(className(), QLatin1String(selector))
            .arg(range.location)
            .arg(range.length));
}

void IndexSet::addSpan(std::uint64_t first, std::uint64_t end)
{
    if (end <= first)
        return;
    // Every range that overlaps or touches [first, end) merges into one.
    auto low = std::lower_bound(m_ranges.begin(), m_ranges.end(), first,
        [](const Range& range, std::uint64_t value) { return range.end() < value; });
    auto high = low;
    while (high != m_ranges.end() && high->location <= end) {
        first = std::min<std::uint64_t>(first, high->location);
        end = std::max(end, high->end());
        ++high;
    }
    const Range merged{std::uint32_t(first), std::uint32_t(end - first)};
    low = m_ranges.erase(low, high);
    m_ranges.insert(low, merged);
}

void IndexSet::removeSpan(std::uint64_t first, std::uint64_t end)
{
    if (end <= first)
        return;
    std::vector<Range> result;
    result.reserve(m_ranges.size() + 1);
    for (const Range& range : m_ranges) {
        if (range.end() <= first || range.location >= end) {
            result.push_back(range);
            continue;
        }
        if (range.location < first)
            result.push_back(Range::makeFirstLast(range.location, std::uint32_t(first - 1)));
        if (range.end() > end)
            result.push_back({std::uint32_t(end), std::uint32_t(range.end() - end)});
    }
    m_ranges.swap(result);
}

std::size_t IndexSet::count() const noexcept
{
    std::size_t total = 0;
    for (const Range& range : m_ranges)
        total += range.length;
    return total;
}

std::uint32_t IndexSet::firstIndex() const noexcept
{
    return m_ranges.empty() ? Range::NotFound : m_ranges.front().location;
}

std::uint32_t IndexSet::lastIndex() const noexcept
{
    return m_ranges.empty() ? Range::NotFound : std::uint32_t(m_ranges.back().end() - 1);
}

std::uint32_t IndexSet::indexGreaterThanOrEqualToIndex(std::uint32_t index) const noexcept
{
    for (const Range& range : m_ranges) {
        if (range.end() > index)
            return std::max(range.location, index);
    }
    return Range::NotFound;
}

std::uint32_t IndexSet::indexGreaterThanIndex(std::uint32_t index) const noexcept
{
    if (index >= Range::NotFound - 1)
        return Range::NotFound;
    return indexGreaterThanOrEqualToIndex(index + 1);
}

std::uint32_t IndexSet::indexLessThanOrEqualToIndex(std::uint32_t index) const noexcept
{
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it) {
        if (it->location <= index)
            return std::uint32_t(std::min<std::uint64_t>(it->end() - 1, index));
    }
    return Range::NotFound;
}

std::uint32_t IndexSet::indexLessThanIndex(std::uint32_t index) const noexcept
{
    if (index == 0)
        return Range::NotFound;
    return indexLessThanOrEqualToIndex(index - 1);
}

bool IndexSet::containsIndex(std::uint32_t index) const noexcept
{
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), index,
        [](std::uint32_t value, const Range& range) { return value < range.location; });
    return it != m_ranges.begin() && std::prev(it)->contains(index);
}

bool IndexSet::containsIndexesInRange(Range range) const noexcept
{
    if (range.isEmpty())
        return true;
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), range.location,
        [](std::uint32_t value, const Range& r) { return value < r.location; });
    return it != m_ranges.begin() && std::prev(it)->contains(range.location) && std::prev(it)->end() >= range.end();
}

bool IndexSet::containsIndexes(const IndexSet& other) const noexcept
{
    return std::all_of(other.m_ranges.begin(), other.m_ranges.end(),
        [this](const Range& range) { return containsIndexesInRange(range); });
}

bool IndexSet::intersectsIndexesInRange(Range range) const noexcept
{
    return countOfIndexesInRange(range) > 0;
}

std::size_t IndexSet::countOfIndexesInRange(Range range) const noexcept
{
    std::size_t total = 0;
    for (const Range& own : m_ranges)
        total += intersectionRange(own, range).length;
    return total;
}

IndexSet::const_iterator IndexSet::begin() const noexcept
{
    return const_iterator(&m_ranges, 0, m_ranges.empty() ? 0 : m_ranges.front().location);
}

bool IndexSet::isEqual(const Object* other) const
{
    const auto* set = dynamic_cast<const IndexSet*>(other);
    return set && isEqualToIndexSet(*set);
}

std::size_t IndexSet::hash() const
{
    std::size_t seed = 0;
    for (const Range& range : m_ranges)
        seed = qHashMulti(seed, range.location, range.length);
    return seed;
}

QString IndexSet::description() const
{
    QStringList runs;
    for (const Range& range : m_ranges) {
        runs << (range.length == 1 ? QString::number(range.location)
                                   : QStringLiteral("%1-%2").arg(range.location).arg(range.end() - 1));
    }
    return QStringLiteral("<%1: 0x%2>[number of indexes: %3 (in %4 ranges), indexes: (%5)]")
        .arg(className())
        .arg(quintptr(this), 0, 16)
        .arg(count())
        .arg(m_ranges.size())
        .arg(runs.join(QLatin1Char(' ')));
}

Ref<Object> IndexSet::copy() const
{
    return Ref<Object>::retain(const_cast<IndexSet*>(this));
}

Ref<Object> IndexSet::mutableCopy() const
{
    Ref<MutableIndexSet> result = MutableIndexSet::make();
    result->addIndexes(*this);
    return result;
}

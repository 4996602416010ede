#include "KRWPRangeVector.h"

#include <algorithm>

namespace {
Range rangeVectorFromBounds(std::uint64_t start, std::uint64_t end)
{
    return {std::uint32_t(start), std::uint32_t(end - start)};
}
} // namespace

KRWPRangeVector::KRWPRangeVector(Range range)
{
    m_ranges.push_back(range);
}

std::size_t KRWPRangeVector::lowerBound(std::uint32_t x) const
{
    return std::size_t(std::lower_bound(m_ranges.begin(), m_ranges.end(), x,
                                        [](const Range& r, std::uint32_t v) { return r.location < v; }) -
                       m_ranges.begin());
}

std::size_t KRWPRangeVector::upperBound(std::uint32_t x) const
{
    return std::size_t(std::upper_bound(m_ranges.begin(), m_ranges.end(), x,
                                        [](std::uint32_t v, const Range& r) { return v < r.location; }) -
                       m_ranges.begin());
}

std::uint32_t KRWPRangeVector::left() const
{
    return m_ranges.empty() ? 0 : m_ranges.front().location;
}

std::uint32_t KRWPRangeVector::right() const
{
    return m_ranges.empty() ? 0 : std::uint32_t(m_ranges.back().end());
}

Range KRWPRangeVector::superRange() const
{
    return {left(), right() - left()};
}

std::uint32_t KRWPRangeVector::characterCount() const
{
    std::uint32_t count = 0;
    for (const Range& range : m_ranges)
        count += range.length;
    return count;
}

QString KRWPRangeVector::description() const
{
    QString text = QStringLiteral("<KRWPRangeVector %1> RangeCount: %2 {")
                       .arg(QString::asprintf("%p", static_cast<const void*>(this)))
                       .arg(m_ranges.size());
    for (const Range& range : m_ranges)
        text += QStringLiteral("[%1, %2] ").arg(range.location).arg(range.length);
    return text + QLatin1Char('}');
}

void KRWPRangeVector::addRange(Range r)
{
    if (r.location == Range::NotFound)
        return;
    if (m_ranges.empty()) {
        m_ranges.push_back(r);
        return;
    }
    if (r.length == 0)
        return;
    const std::uint64_t start = r.location;
    const std::uint64_t end = r.end();
    // Touching counts: a range ending at r's start merges, as does one starting at r's end.
    std::size_t first = lowerBound(r.location);
    if (first > 0 && m_ranges[first - 1].end() >= start)
        --first;
    std::size_t last = first;
    while (last < m_ranges.size() && m_ranges[last].location <= end)
        ++last;
    if (first == last) {
        m_ranges.insert(m_ranges.begin() + first, r);
        return;
    }
    const std::uint64_t mergedStart = std::min<std::uint64_t>(start, m_ranges[first].location);
    const std::uint64_t mergedEnd = std::max(end, m_ranges[last - 1].end());
    m_ranges.erase(m_ranges.begin() + first + 1, m_ranges.begin() + last);
    m_ranges[first] = rangeVectorFromBounds(mergedStart, mergedEnd);
}

void KRWPRangeVector::unionWith(const KRWPRangeVector& other)
{
    for (const Range& range : other.m_ranges)
        addRange(range);
}

bool KRWPRangeVector::removeRange(Range r)
{
    if (m_ranges.empty() || r.length == 0)
        return false;
    const std::uint64_t start = r.location;
    const std::uint64_t end = r.end();
    bool changed = false;
    std::size_t i = upperBound(r.location);
    if (i > 0 && m_ranges[i - 1].end() > start) {
        // The range holding r's location: cut its head, keep its tail.
        Range& holder = m_ranges[i - 1];
        const std::uint64_t holderEnd = holder.end();
        changed = true;
        if (holderEnd > end) {
            const Range tail = rangeVectorFromBounds(end, holderEnd);
            if (holder.location < start) {
                holder = rangeVectorFromBounds(holder.location, start);
                m_ranges.insert(m_ranges.begin() + i, tail);
            } else {
                holder = tail;
            }
            return true;
        }
        if (holder.location < start) {
            holder = rangeVectorFromBounds(holder.location, start);
        } else {
            m_ranges.erase(m_ranges.begin() + (i - 1));
            --i;
        }
    }
    while (i < m_ranges.size() && m_ranges[i].location < end) {
        changed = true;
        if (m_ranges[i].end() <= end) {
            m_ranges.erase(m_ranges.begin() + i);
            continue;
        }
        m_ranges[i] = rangeVectorFromBounds(end, m_ranges[i].end());
        break;
    }
    return changed;
}

bool KRWPRangeVector::subtract(const KRWPRangeVector& other)
{
    bool changed = false;
    for (const Range& range : other.m_ranges)
        changed = removeRange(range) || changed;
    return changed;
}

void KRWPRangeVector::intersectWith(const KRWPRangeVector& other)
{
    if (m_ranges.empty())
        return;
    KRWPRangeVector result;
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < m_ranges.size() && b < other.m_ranges.size()) {
        const std::uint64_t start = std::max<std::uint64_t>(m_ranges[a].location, other.m_ranges[b].location);
        const std::uint64_t end = std::min(m_ranges[a].end(), other.m_ranges[b].end());
        if (end > start)
            result.addRange(rangeVectorFromBounds(start, end));
        if (m_ranges[a].end() < other.m_ranges[b].end())
            ++a;
        else
            ++b;
    }
    m_ranges = std::move(result.m_ranges);
}

KRWPRangeVector KRWPRangeVector::intersection(Range r) const
{
    KRWPRangeVector result;
    for (const Range& member : m_ranges) {
        const std::uint64_t start = std::max<std::uint64_t>(member.location, r.location);
        const std::uint64_t end = std::min(member.end(), r.end());
        if (end > start)
            result.addRange(rangeVectorFromBounds(start, end));
        if (member.end() > r.end())
            break;
    }
    return result;
}

void KRWPRangeVector::intersectWith(Range r)
{
    if (m_ranges.empty())
        return;
    m_ranges = intersection(r).m_ranges;
}

void KRWPRangeVector::diff(const KRWPRangeVector& other)
{
    KRWPRangeVector common = *this;
    common.intersectWith(other);
    unionWith(other);
    subtract(common);
}

bool KRWPRangeVector::intersectsRange(Range r) const
{
    if (r.length == 0)
        return false;
    auto overlaps = [&r](const Range& member) {
        return std::max<std::uint64_t>(member.location, r.location) < std::min(member.end(), r.end());
    };
    const std::size_t i = upperBound(r.location);
    if (i < m_ranges.size() && overlaps(m_ranges[i]))
        return true;
    return i > 0 && overlaps(m_ranges[i - 1]);
}

bool KRWPRangeVector::containsCharacterAtIndex(std::uint32_t c) const
{
    const std::size_t i = upperBound(c);
    return i > 0 && c < m_ranges[i - 1].end();
}

Range KRWPRangeVector::rangeContainingPosition(std::uint32_t c, bool excludeStart) const
{
    const std::size_t i = upperBound(c);
    if (i == 0)
        return Range::notFound();
    const Range& member = m_ranges[i - 1];
    if (c >= member.end() || (excludeStart && c == member.location))
        return Range::notFound();
    return member;
}

void KRWPRangeVector::removeCharacterAtIndex(std::uint32_t c)
{
    removeRange({c, 1});
}

void KRWPRangeVector::insertedTextAtIndex(std::uint32_t at, std::uint32_t length)
{
    for (Range& member : m_ranges) {
        if (member.location > at)
            member.location += length;
        else if (at <= member.end())
            member.length += length;
    }
}

void KRWPRangeVector::insertGapAtIndex(std::uint32_t at, std::uint32_t length)
{
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        Range& member = m_ranges[i];
        const std::uint64_t end = member.end();
        if (member.location < at && end > at) {
            const Range tail = rangeVectorFromBounds(std::uint64_t(at) + length, end + length);
            member = rangeVectorFromBounds(member.location, at);
            m_ranges.insert(m_ranges.begin() + i + 1, tail);
            ++i;
        } else if (member.location >= at) {
            member.location += length;
        }
    }
}

void KRWPRangeVector::deletedTextAtRange(Range d)
{
    const std::uint64_t s = d.location;
    const std::uint64_t e = d.end();
    std::vector<Range> result;
    result.reserve(m_ranges.size());
    for (const Range& member : m_ranges) {
        const std::uint64_t a = member.location;
        const std::uint64_t p = member.end();
        if (p <= s) {
            result.push_back(member);
            continue;
        }
        Range adjusted;
        if (a >= s && p <= e)
            continue;
        if (a >= s && a < e)
            adjusted = rangeVectorFromBounds(s, s + (p - e));
        else if (a >= e)
            adjusted = rangeVectorFromBounds(a - d.length, p - d.length);
        else if (p > e)
            adjusted = rangeVectorFromBounds(a, p - d.length);
        else
            adjusted = rangeVectorFromBounds(a, s);
        if (adjusted.location >= s && !result.empty() && result.back().end() >= adjusted.location) {
            Range& previous = result.back();
            previous = rangeVectorFromBounds(previous.location, std::max(previous.end(), adjusted.end()));
            continue;
        }
        result.push_back(adjusted);
    }
    m_ranges = std::move(result);
}

void KRWPRangeVector::replacedTextAtRange(Range r, std::uint32_t n)
{
    const std::uint64_t a = r.location;
    const std::uint64_t b = r.end();
    const std::int64_t delta = std::int64_t(n) - std::int64_t(r.length);
    std::vector<Range> result;
    result.reserve(m_ranges.size());
    for (const Range& member : m_ranges) {
        const std::uint64_t s = member.location;
        const std::uint64_t e = member.end();
        if (e < a) {
            result.push_back(member);
        } else if (s >= b && !(s == a && e <= b)) {
            result.push_back(rangeVectorFromBounds(std::uint64_t(std::int64_t(s) + delta), std::uint64_t(std::int64_t(e) + delta)));
        } else if (s < a && e > b) {
            result.push_back(rangeVectorFromBounds(s, std::uint64_t(std::int64_t(e) + delta)));
        } else if (s < a) {
            result.push_back(rangeVectorFromBounds(s, a));
        } else if (e > b) {
            result.push_back(rangeVectorFromBounds(a, a + n + (e - b)));
        } else if (n > 0) {
            result.push_back(rangeVectorFromBounds(a, a + n));
        }
    }
    m_ranges = std::move(result);
}

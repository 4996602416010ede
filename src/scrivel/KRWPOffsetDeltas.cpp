#include "KRWPOffsetDeltas.h"

#include "Format.h"

#include <algorithm>

bool OffsetDeltaCompare(const OffsetDelta& a, const OffsetDelta& b)
{
    return a.offset < b.offset;
}

std::uint32_t FindLowerBound(const KRWPOffsetDeltaTable& table, std::uint32_t value)
{
    const auto it = std::lower_bound(table.begin(), table.end(), OffsetDelta{value, 0, 0}, OffsetDeltaCompare);
    return std::uint32_t(it - table.begin());
}

namespace {

// The last record whose offset is at most the position; the table's size when it is empty.
std::uint32_t offsetDeltaEntryAt(const KRWPOffsetDeltaTable& table, std::uint32_t position)
{
    std::uint32_t bound = FindLowerBound(table, position);
    if (bound > 0 && (bound == table.size() || table[bound].offset != position))
        --bound;
    return bound;
}

} // namespace

std::int32_t DeltaAtOffset(const KRWPOffsetDeltaTable& table, std::uint32_t position)
{
    const std::uint32_t entry = offsetDeltaEntryAt(table, position);
    return entry < table.size() ? table[entry].delta : 0;
}

std::uint32_t OriginalOffsetAtOffset(const KRWPOffsetDeltaTable& table, std::uint32_t position)
{
    const std::uint32_t entry = offsetDeltaEntryAt(table, position);
    return entry < table.size() ? table[entry].sourceOffset : 0;
}

std::int32_t DeltaAtLowerBoundOffset(const KRWPOffsetDeltaTable& table, std::uint32_t position, std::uint32_t* bound)
{
    const std::uint32_t found = FindLowerBound(table, position);
    if (bound)
        *bound = found;
    if (table.empty())
        return 0;
    return found < table.size() ? table[found].delta : table.back().delta;
}

std::int32_t DeltaBeforeOffset(const KRWPOffsetDeltaTable& table, std::uint32_t entry)
{
    if (entry == 0 || entry >= table.size())
        return 0;
    return table[entry - 1].delta;
}

std::int32_t OriginalDeltaAtOffset(const KRWPOffsetDeltaTable& table, std::uint32_t entry)
{
    if (entry >= table.size())
        return 0;
    return table[entry].delta - DeltaBeforeOffset(table, entry);
}

void InsertOffsetAndDeltaAtIndex(KRWPOffsetDeltaTable& table, std::uint32_t offset, std::int32_t delta,
                                 std::uint32_t sourceOffset, std::uint32_t entry, std::int32_t increment)
{
    if (entry >= table.size()) {
        table.push_back({offset, delta, sourceOffset});
        return;
    }
    if (table[entry].offset == offset)
        table[entry].delta = delta;
    else
        table.insert(table.begin() + entry, OffsetDelta{offset, delta, sourceOffset});
    for (std::size_t i = entry + 1; i < table.size(); ++i)
        table[i].delta += increment;
}

QString Description(const KRWPOffsetDeltaTable& table)
{
    QString text;
    for (std::size_t i = 0; i < table.size(); ++i)
        text += formatted("index %d offset %d delta %d\n", int(i), int(table[i].offset), int(table[i].delta));
    return text;
}

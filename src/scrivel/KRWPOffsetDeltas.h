#pragma once

// The offset table of a converted string view: records sorted by converted offset that map
// positions of the converted text to the source and back. Once in use the first record is
// (0, 0, 0), so every position has a record at or before it; offsets ascend strictly.

#include <QString>

#include <cstdint>
#include <vector>

struct OffsetDelta {
    /// The converted position from which the record applies.
    std::uint32_t offset = 0;
    /// The difference between the texts at and after the offset: characters removed before the
    /// position (a deletion pass) or added before it (an insertion pass).
    std::int32_t delta = 0;
    /// The source location of the removed range, or the source index of the replaced placeholder.
    std::uint32_t sourceOffset = 0;
};

using KRWPOffsetDeltaTable = std::vector<OffsetDelta>;

/// Records in offset order (unsigned less-than).
bool OffsetDeltaCompare(const OffsetDelta& a, const OffsetDelta& b);
/// The first record whose offset is at least the value; the record count when none is.
std::uint32_t FindLowerBound(const KRWPOffsetDeltaTable& table, std::uint32_t value);
/// The delta (the source offset) of the last record whose offset is at most the position; 0 for
/// an empty table.
std::int32_t DeltaAtOffset(const KRWPOffsetDeltaTable& table, std::uint32_t position);
std::uint32_t OriginalOffsetAtOffset(const KRWPOffsetDeltaTable& table, std::uint32_t position);
/// The delta of the record at the lower bound of the position, or of the last record when the
/// bound is past the end (0 for an empty table); the bound goes to `bound`.
std::int32_t DeltaAtLowerBoundOffset(const KRWPOffsetDeltaTable& table, std::uint32_t position, std::uint32_t* bound);
/// The delta of the record before the entry; 0 for entry 0 and past the end.
std::int32_t DeltaBeforeOffset(const KRWPOffsetDeltaTable& table, std::uint32_t entry);
/// The entry's own contribution: its delta less the one before; 0 past the end.
std::int32_t OriginalDeltaAtOffset(const KRWPOffsetDeltaTable& table, std::uint32_t entry);
/// Appends (offset, delta, source) when the entry is at or past the end. Otherwise sets the delta
/// of the entry when it has that offset, or puts the record before it, and adds the increment to
/// every record after the entry.
void InsertOffsetAndDeltaAtIndex(KRWPOffsetDeltaTable& table, std::uint32_t offset, std::int32_t delta,
                                 std::uint32_t sourceOffset, std::uint32_t entry, std::int32_t increment);
/// One line "index %d offset %d delta %d\n" per record.
QString Description(const KRWPOffsetDeltaTable& table);

#pragma once

#include <cstdint>

/// The counts kept per paragraph while a storage tracks statistics in full. The tables only
/// carry, copy and invalidate the block; the storage's statistics fill it.
struct KRWPStatistics {
    std::uint32_t characters = 0;
    std::uint32_t whitespace = 0;
    std::uint32_t graphics = 0;
    bool valid = false;
};

/// The counts of a whole storage or a selection, in the order a request answers them; all ones
/// is unknown. Dirty: some paragraph was left uncounted (time ran out) or lines are being laid
/// out, so the caller asks again.
struct KRWPStorageStatistics {
    static constexpr std::uint32_t Unknown = 0xFFFFFFFF;
    std::uint32_t drawables = Unknown;
    std::uint32_t layoutLines = Unknown;
    std::uint32_t paragraphs = Unknown;
    std::uint32_t words = Unknown;
    std::uint32_t characters = Unknown;
    std::uint32_t wsCharacters = Unknown;
    bool isDirty = false;
};

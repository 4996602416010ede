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

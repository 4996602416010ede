#pragma once

#include <cstdint>

/// The CRC-32 of block 1 followed by block 2, from the CRCs of the two blocks and the length of
/// block 2 in bytes (64-bit). A `len2` of 0 answers `crc1`.
std::uint32_t KRUCrc32Combine(std::uint32_t crc1, std::uint32_t crc2, std::uint64_t len2);

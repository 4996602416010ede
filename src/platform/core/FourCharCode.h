#pragma once

#include <cstdint>

/// A type or creator code of the file system and of scripting events: four characters packed
/// into one number.
using OSType = std::uint32_t;

/// The four-character code of a four-letter string, most significant byte first ('TEXT' is
/// 0x54455854).
constexpr OSType fourCharCode(const char (&code)[5]) noexcept
{
    return (OSType(std::uint8_t(code[0])) << 24) | (OSType(std::uint8_t(code[1])) << 16)
        | (OSType(std::uint8_t(code[2])) << 8) | OSType(std::uint8_t(code[3]));
}

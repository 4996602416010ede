#include "KRUCrc32Combine.h"

#include <zlib.h>

#include <limits>

std::uint32_t KRUCrc32Combine(std::uint32_t crc1, std::uint32_t crc2, std::uint64_t len2)
{
    if (len2 == 0)
        return crc1;
    // zlib takes a signed 64-bit length. Appending 2^63 zero bytes is a power of the same operator
    // as any other length, so a length past the signed range is applied in two steps.
    constexpr std::uint64_t maxSigned = std::uint64_t(std::numeric_limits<z_off64_t>::max());
    if (len2 > maxSigned) {
        crc1 = std::uint32_t(crc32_combine64(crc1, 0, z_off64_t(maxSigned)));
        len2 -= maxSigned;
    }
    return std::uint32_t(crc32_combine64(crc1, crc2, z_off64_t(len2)));
}

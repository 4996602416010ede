#include "KRXPixelConversions.h"

#include <cstring>

namespace {

std::uint16_t krxPack555(unsigned alpha, unsigned red, unsigned green, unsigned blue)
{
    return std::uint16_t(((alpha & 0x80u) << 8) | ((red & 0xF8u) << 7) | ((green & 0xF8u) << 2) | (blue >> 3));
}

// Sources and destinations may be unaligned rows of a bitmap, so words go through memcpy.
std::uint32_t krxLoadWord(const unsigned char* at)
{
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void krxStoreWord(unsigned char* at, std::uint32_t word)
{
    std::memcpy(at, &word, sizeof word);
}

void krxStoreHalf(unsigned char* at, std::uint16_t half)
{
    std::memcpy(at, &half, sizeof half);
}

} // namespace

void KRXconvertARGBtoRGBA(void* destination, const void* source, int count)
{
    auto* out = static_cast<unsigned char*>(destination);
    const auto* in = static_cast<const unsigned char*>(source);
    for (int i = 0; i < count; ++i)
        krxStoreWord(out + 4 * i, __builtin_bswap32(krxLoadWord(in + 4 * i)));
}

void KRXconvertRGBAtoARGB(void* destination, const void* source, int count)
{
    auto* out = static_cast<unsigned char*>(destination);
    const auto* in = static_cast<const unsigned char*>(source);
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = in + 4 * i;
        krxStoreWord(out + 4 * i, std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    }
}

void KRXconvertRGBtoARGB(void* destination, const void* source, int count)
{
    auto* out = static_cast<unsigned char*>(destination);
    const auto* in = static_cast<const unsigned char*>(source);
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = in + 3 * i;
        krxStoreWord(out + 4 * i, 0xFFu << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    }
}

void KRXconvertARGBtoRGB555(void* destination, const void* source, int count)
{
    auto* out = static_cast<unsigned char*>(destination);
    const auto* in = static_cast<const unsigned char*>(source);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t word = krxLoadWord(in + 4 * i);
        krxStoreHalf(out + 2 * i, krxPack555(word >> 24, (word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF));
    }
}

void KRXconvertRGBAtoRGB555(void* destination, const void* source, int count)
{
    auto* out = static_cast<unsigned char*>(destination);
    const auto* in = static_cast<const unsigned char*>(source);
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = in + 4 * i;
        krxStoreHalf(out + 2 * i, krxPack555(p[3], p[0], p[1], p[2]));
    }
}

void KRXconvertRGBtoRGB555(void* destination, const void* source, int count)
{
    auto* out = static_cast<unsigned char*>(destination);
    const auto* in = static_cast<const unsigned char*>(source);
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = in + 3 * i;
        krxStoreHalf(out + 2 * i, krxPack555(0xFF, p[0], p[1], p[2]));
    }
}

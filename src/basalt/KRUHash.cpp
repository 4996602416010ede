#include "KRUHash.h"

#include "KRUAssertionHandler.h"
#include "KRUSystem.h"

#include <QString>

#include <atomic>

namespace {

using HashWithSeed = std::uint32_t (*)(const void*, std::int32_t, std::uint32_t);

std::atomic<HashWithSeed> sHashWithSeedFunction{&KRUHashWithSeed};

constexpr std::uint32_t kSeed = 2166136261u;
constexpr std::uint32_t kPrime = 16777619u;
// Any fixed value serves: scrambled hashes are never stored or exchanged.
constexpr std::uint32_t kMixConstant = 0x4B525548u; // "KRUH"

// The failures are reported under the file and lines the system has always reported them at.
void reportEmptyInput(const char* function, int line)
{
    KRUAssertionHandler::currentHandler().handleFailureInFunction(QString::fromLatin1(function),
                                                                  QStringLiteral("src/basalt/KRUHash"), line,
                                                                  QStringLiteral("KRUHash must have at least one byte of input."));
}

std::uint32_t fnv1(const void* bytes, std::int32_t length, std::uint32_t seed)
{
    std::uint32_t h = seed;
    const auto* p = static_cast<const signed char*>(bytes);
    for (std::int32_t i = 0; i < length; ++i)
        h = (h * kPrime) ^ std::uint32_t(std::int32_t(p[i]));
    return h;
}

std::uint32_t finalMix(std::uint32_t h)
{
    std::uint32_t a = kMixConstant + h;
    std::uint32_t b = kMixConstant;
    std::uint32_t c = 1;
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
    return c;
}

} // namespace

std::uint32_t KRUHash(const void* bytes, std::int32_t length)
{
    return sHashWithSeedFunction.load(std::memory_order_relaxed)(bytes, length, kSeed);
}

std::uint32_t KRUHashWithSeed(const void* bytes, std::int32_t length, std::uint32_t seed)
{
    if (length <= 0) {
        reportEmptyInput("KRUHashWithSeed", 87);
        return seed;
    }
    return fnv1(bytes, length, seed);
}

std::uint32_t KRUScrambledHashWithSeed(const void* bytes, std::int32_t length, std::uint32_t seed)
{
    if (length <= 0) {
        reportEmptyInput("KRUScrambledHashWithSeed", 100);
        return finalMix(seed);
    }
    return finalMix(fnv1(bytes, length, seed));
}

void KRUHashInit()
{
    // The platform's version as packed decimal digits: 10.4.9 is 0x1049, 10.5 is 0x1050.
    const std::uint32_t version = GetSystemVersion();
    const std::uint32_t major = version >> 16;
    const std::uint32_t minor = version & 0xFFFF;
    const std::uint32_t systemVersion = ((major / 10) << 12) | ((major % 10) << 8) | ((minor % 10) << 4);
    sHashWithSeedFunction.store(systemVersion > 0x104F ? &KRUHashWithSeed : &KRUScrambledHashWithSeed);
}

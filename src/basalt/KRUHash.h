#pragma once

// 32-bit hashes of byte runs for hash tables. The values live only in memory; nothing stores them.

#include <cstdint>

/// FNV-1 of the bytes from the seed 2166136261, through the function `KRUHashInit` chose
/// (KRUHashWithSeed unless a client calls it).
std::uint32_t KRUHash(const void* bytes, std::int32_t length);
/// FNV-1 from the seed, each byte taken as a signed char and sign-extended (so bytes from 0x80 up
/// do not give the published FNV-1 values). A length below 1 is reported and answers the seed.
std::uint32_t KRUHashWithSeed(const void* bytes, std::int32_t length, std::uint32_t seed);
/// The same value passed through the final mix of Bob Jenkins' lookup2 hash.
std::uint32_t KRUScrambledHashWithSeed(const void* bytes, std::int32_t length, std::uint32_t seed);
/// Chooses the function of KRUHash by the running system's version: the plain hash from 10.5 on.
void KRUHashInit();

#pragma once

// What every fuzz target shares. A target is one LLVMFuzzerTestOneInput that hands the bytes to
// one reader of outside input. The reader may refuse the bytes in any of the ways its contract
// allows (a null result, an Error, a platform Exception); anything else is a finding: a crash, a
// sanitizer report, a hang, memory beyond libFuzzer's limit, or a broken promise that a target
// checks with TOLVANE_FUZZ_CHECK.
//
// The same sources build two ways: against libFuzzer in the sanitized fuzzing build, and against
// ReplayMain.cpp in the normal build, where CTest feeds them every corpus file and kept reproducer.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tolvanefuzz {

/// A Qt application object for the readers that ride on the run loop or the user defaults; made
/// once, on the first call.
void ensureApplication();

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

[[noreturn]] inline void checkFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    std::abort();
}

} // namespace tolvanefuzz

/// A promise of the reader that a refusal cannot excuse (a tree it read must write, and what it
/// wrote must read back). A broken one aborts, so that libFuzzer keeps the input.
#define TOLVANE_FUZZ_CHECK(condition)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::tolvanefuzz::checkFailed(#condition, __FILE__, __LINE__);                                                \
    } while (false)

#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

/// The platform's Unicode text-break service: finds the word, line, sentence or character
/// boundaries of a run of UTF-16 units. One locator serves any number of texts; it is safe to
/// share between threads (a search holds its lock while it runs).
///
/// A search never copies the text: the units must stay valid for the length of the call.
class TextBreakLocator {
public:
    enum class Type { Character, Word, Line, Sentence };
    /// Search options; without `Backwards` the search goes forwards.
    enum Option : unsigned { Backwards = 1u };
    /// Status codes besides 0 (success).
    static constexpr int NoBreak = -25341;
    static constexpr int BadArgument = -50;

    /// A locator of the type for the locale (an ICU locale name; empty is the root locale). On
    /// failure answers none and puts the engine's status in `status`.
    static std::unique_ptr<TextBreakLocator> create(Type type, const QString& locale, int* status = nullptr);
    ~TextBreakLocator();
    TextBreakLocator(const TextBreakLocator&) = delete;
    TextBreakLocator& operator=(const TextBreakLocator&) = delete;

    Type type() const { return m_type; }

    /// The first boundary after `offset` (with `Backwards`, the last boundary before it) in the
    /// units [0, length); the two ends of the text count as boundaries. Answers 0 and sets
    /// `breakOffset`, or `NoBreak` when there is none in that direction (forwards from the end,
    /// backwards from 0), or `BadArgument` for an offset past the end.
    int findBreak(const char16_t* units, std::uint32_t length, std::uint32_t offset, unsigned options,
                  std::uint32_t* breakOffset) const;

private:
    struct Engine;
    TextBreakLocator(Type type, std::unique_ptr<Engine> engine);

    Type m_type;
    std::unique_ptr<Engine> m_engine;
    mutable std::mutex m_mutex;
};

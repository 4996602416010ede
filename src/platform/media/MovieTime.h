#pragma once

#include <cmath>
#include <cstdint>

/// A time of the movie library: a count of units at a time scale (units per second) and flags.
/// Times compare by value over scale, so 0/1 equals 0/600.
struct MovieTime {
    /// The scale movies get when their container names none.
    static constexpr std::int32_t DefaultTimeScale = 600;

    std::int64_t value = 0;
    std::int32_t timeScale = 1;
    std::uint32_t flags = 0;

    static constexpr MovieTime make(std::int64_t value, std::int32_t timeScale) noexcept { return {value, timeScale, 0}; }
    /// The time nearest to the seconds at the scale.
    static MovieTime fromSeconds(double seconds, std::int32_t timeScale) noexcept
    {
        return {std::llround(seconds * double(timeScale)), timeScale, 0};
    }

    double seconds() const noexcept { return timeScale == 0 ? 0 : double(value) / double(timeScale); }
    /// The same time counted at another scale, rounded to the nearest unit.
    MovieTime rescaled(std::int32_t scale) const noexcept
    {
        if (scale == timeScale || timeScale == 0)
            return {value, scale == 0 ? timeScale : scale, flags};
        return {std::llround(double(value) * double(scale) / double(timeScale)), scale, flags};
    }

    /// −1, 0 or 1: this time before, at or after the other, compared exactly by cross-multiplying.
    int compare(const MovieTime& other) const noexcept
    {
        const __int128 left = __int128(value) * other.timeScale;
        const __int128 right = __int128(other.value) * timeScale;
        return left < right ? -1 : left > right ? 1 : 0;
    }
    bool operator==(const MovieTime& other) const noexcept { return compare(other) == 0; }
    /// This time less the other, at this time's scale.
    MovieTime operator-(const MovieTime& other) const noexcept
    {
        return {value - other.rescaled(timeScale).value, timeScale, flags};
    }
};

#pragma once

#include "FileReference.h"

#include <QByteArray>

#include <cstdint>

/// One entry of a movie track's data references: where the track's samples lie. The type is the
/// entry's four-character code ("alis" an alias record, "url " a zero-terminated URL string, others
/// as the file holds them); flag 1 says the samples lie in the movie's own file, and the data is
/// then usually empty.
struct MovieDataReference {
    static constexpr OSType AliasType = fourCharCode("alis");
    static constexpr OSType URLType = fourCharCode("url ");
    static constexpr std::uint32_t SelfContainedFlag = 1;

    OSType type = 0;
    /// The 24 bits of flags after the entry's version byte.
    std::uint32_t flags = 0;
    QByteArray data;
    std::uint8_t version = 0;

    bool isSelfContained() const noexcept { return (flags & SelfContainedFlag) != 0; }
    bool operator==(const MovieDataReference&) const = default;
};

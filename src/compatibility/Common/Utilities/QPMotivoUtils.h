#pragma once

#include "Object.h"

#include <QByteArray>

#include <cstdint>

class Movie;

/// A picture standing for a movie: type 6 for a PNG image, 0 for none. (The PICT form, type 9,
/// is never made: posters come back as PNG.)
struct _TTMotivoPlaceholder {
    static constexpr std::int32_t None = 0;
    static constexpr std::int32_t PNG = 6;
    static constexpr std::int32_t PICTFile = 9;

    std::int32_t type = None;
    QByteArray data;
};

/// Class-level helpers over movies.
class QPMotivoUtils {
public:
    /// The contents of the file that the first alias of the bytes' movie refers to, when its
    /// first track with references has an alias to another file first; else empty.
    static QByteArray externalDataFromMovieData(const QByteArray& movieData);
    /// The poster (or, when it is empty, the first frame) as PNG; without a picture the utility
    /// library's "TTMotivoIcon" for a movie with pictures, "TTAudioIcon" for sound only; nothing
    /// for neither.
    static _TTMotivoPlaceholder placeholderFromMovie(Movie* movie);
};

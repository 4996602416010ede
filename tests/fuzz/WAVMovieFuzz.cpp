// The WAVE header reader and the movie wrapper given a file from outside. Every field is read
// inside its chunk and every chunk inside the data, so any bytes give an info or none, and a movie
// or none, without reading outside them or dividing by zero.
//
// A movie that comes out holds a movie record whose sample data is exactly the "data" body.

#include "FuzzSupport.h"

#include "QPMovieDataFromWAVData.h"
#include "QPWAVInfo.h"

#include "MovieAtoms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tolvanefuzz::bytesOf(data, size);
    const Ref<QPWAVInfo> info = QPWAVInfo::initWithWAVData(bytes);
    if (info) {
        TOLVANE_FUZZ_CHECK(qsizetype(info->rawDataSize()) <= bytes.size());
        TOLVANE_FUZZ_CHECK(info->coefSets().size() <= info->coefSetCount());
        (void)info->description();
    }
    const QByteArray movie = QPMovieDataFromWAVData(bytes);
    if (!movie.isEmpty()) {
        TOLVANE_FUZZ_CHECK(info);
        TOLVANE_FUZZ_CHECK(MovieAtoms::hasMovieAtom(movie));
        TOLVANE_FUZZ_CHECK(movie.mid(8, info->rawDataSize()) == info->rawData());
    }
    return 0;
}

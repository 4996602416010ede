#include "KRDMovieData.h"

#include "KREData.h"
#include "KRUAssert.h"
#include "KRUFileDataRepresentation.h"
#include "KRULog.h"

#include "Error.h"
#include "Movie.h"

Ref<Movie> KRDNewMVMovieFromKREData(KREData* data, bool active, Ref<Error>* error)
{
    Q_UNUSED(active);
    if (!data) {
        KRU_CFAIL("Invalid parameters to %s", __PRETTY_FUNCTION__);
        return nullptr;
    }
    OSStatus status = MovieStatus::NoError;
    Ref<Movie> movie;
    if (data->hasNonTemporaryFileStorage()) {
        const Ref<KRUFileDataRepresentation> file = data->fileStorage();
        movie = file ? Movie::openFile(file->path(), &status) : nullptr;
    } else {
        // Stored in a package entry or in memory: the bytes, with the name telling the kind.
        movie = Movie::openData(data->data(), data->displayName(), &status);
    }
    if (!movie) {
        const Ref<Error> failure
            = Error::create(ErrorDomain::OSStatus, status == MovieStatus::NoError ? MovieStatus::NoMovieFound : status);
        KRULog(1, "Got error trying to init MVMovie: %@", failure.get());
        if (error)
            *error = failure;
    }
    return movie;
}

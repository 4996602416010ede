#pragma once

// Movies made from the document's data files.

#include "Object.h"

class Error;
class KREData;
class Movie;

/// The movie in the data file: opened from the file itself when the data lives in a file of its
/// own, otherwise read from the data's bytes. Nothing, with the error stored when a place for it
/// is given, when the library cannot read a movie there. The active flag is kept for callers:
/// movies here do not play.
Ref<Movie> KRDNewMVMovieFromKREData(KREData* data, bool active, Ref<Error>* error);

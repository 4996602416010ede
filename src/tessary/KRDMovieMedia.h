#pragma once

#include "Object.h"

/// The movie of a movie drawable.
class KRDMovieMedia : public Object {
    TV_OBJECT(KRDMovieMedia)
protected:
    KRDMovieMedia() = default;
    ~KRDMovieMedia() override = default;
};

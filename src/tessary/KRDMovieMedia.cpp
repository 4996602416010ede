#include "KRDMovieMedia.h"

TV_DEFINE_CLASS(KRDMovieMedia, Object)

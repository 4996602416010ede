#include "KRDMediaStreamMovieEntryInfo.h"

TV_DEFINE_CLASS(KRDMediaStreamMovieEntryInfo, KRDMediaStreamEntryInfo)

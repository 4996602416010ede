#include "KRDImageMedia.h"

TV_DEFINE_CLASS(KRDImageMedia, Object)

#include "KRDScalarPathSource.h"

TV_DEFINE_CLASS(KRDScalarPathSource, KRDPathSource)

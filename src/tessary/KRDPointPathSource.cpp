#include "KRDPointPathSource.h"

TV_DEFINE_CLASS(KRDPointPathSource, KRDPathSource)

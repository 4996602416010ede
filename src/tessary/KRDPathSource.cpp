#include "KRDPathSource.h"

TV_DEFINE_CLASS(KRDPathSource, Object)

#include "KRDArcPathSource.h"

TV_DEFINE_CLASS(KRDArcPathSource, KRDPathSource)

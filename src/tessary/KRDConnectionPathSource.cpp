#include "KRDConnectionPathSource.h"

TV_DEFINE_CLASS(KRDConnectionPathSource, KRDPathSource)

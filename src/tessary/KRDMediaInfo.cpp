#include "KRDMediaInfo.h"

TV_DEFINE_CLASS(KRDMediaInfo, KRDDrawableInfo)

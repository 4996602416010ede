#include "KRDMediaGridInfo.h"

TV_DEFINE_CLASS(KRDMediaGridInfo, KRDDrawableInfo)

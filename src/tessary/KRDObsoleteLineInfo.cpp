#include "KRDObsoleteLineInfo.h"

TV_DEFINE_CLASS(KRDObsoleteLineInfo, KRDDrawableInfo)

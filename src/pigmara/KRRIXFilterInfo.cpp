#include "KRRIXFilterInfo.h"

TV_DEFINE_CLASS(KRRIXFilterInfo, KRRFilterInfo)

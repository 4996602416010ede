#include "KRDAlignmentGuideInfo.h"

TV_DEFINE_CLASS(KRDAlignmentGuideInfo, Object)

#include "RZSlideshowInfo.h"

TV_DEFINE_CLASS(RZSlideshowInfo, RZBadgeInfo)

#include "RZRSSInfo.h"

TV_DEFINE_CLASS(RZRSSInfo, RZBadgeInfo)

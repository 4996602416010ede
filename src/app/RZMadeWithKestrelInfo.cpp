#include "RZMadeWithKestrelInfo.h"

TV_DEFINE_CLASS(RZMadeWithKestrelInfo, RZBadgeInfo)

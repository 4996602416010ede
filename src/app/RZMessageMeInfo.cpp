#include "RZMessageMeInfo.h"

TV_DEFINE_CLASS(RZMessageMeInfo, RZBadgeInfo)

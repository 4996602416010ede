#include "RZGlintcastSubscribeOfferInfo.h"

TV_DEFINE_CLASS(RZGlintcastSubscribeOfferInfo, RZBadgeInfo)

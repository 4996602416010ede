#include "RZPodcastSubscribeOfferInfo.h"

TV_DEFINE_CLASS(RZPodcastSubscribeOfferInfo, RZBadgeInfo)

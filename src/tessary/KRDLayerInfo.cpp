#include "KRDLayerInfo.h"

TV_DEFINE_CLASS(KRDLayerInfo, Object)

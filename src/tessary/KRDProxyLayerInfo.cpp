#include "KRDProxyLayerInfo.h"

TV_DEFINE_CLASS(KRDProxyLayerInfo, Object)

#include "KRDPageInfo.h"

TV_DEFINE_CLASS(KRDPageInfo, Object)

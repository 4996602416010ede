#include "KRDConnectionInfo.h"

TV_DEFINE_CLASS(KRDConnectionInfo, Object)

#include "KRDMediaStreamEntryInfo.h"

TV_DEFINE_CLASS(KRDMediaStreamEntryInfo, Object)
